#include "u_prog.h"

// The window's captions in the current language.

void Tprog::SetLanguage(int32_t) {}
