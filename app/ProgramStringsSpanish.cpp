// Spanish program texts, written over the English ones.
//
// One row {n, "text"} per translated program text, in ascending order; the
// entry is the filler's base + n. Recurring terms follow the glossary of the
// library texts (translations/glossary/).
//
// clang-format off
#include "ProgramStrings.h"

namespace {

const TProgramStringRow kRows[] = {
    {0, "Tinkora"},
};

} // namespace

void SetProgramStringsES(int32_t ABase) { WriteProgramStringRows(ABase, kRows); }
