#include "u_prog.h"

// The picker's settings: their declarations and how they apply to the window.

void Tprog::DeclareSettings() {}

void Tprog::ApplySettings() {}
