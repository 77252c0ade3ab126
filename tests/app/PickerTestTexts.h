#pragma once
// The language table as the program fills it: the picker's own texts join
// every fill, through the hook the program installs at start.

#include "LanguageStrings.h"
#include "ProgramStrings.h"

namespace pickertest {

// Installs the program-text hook and refills the table in a language.
inline void UseLanguage(int32_t ALanguage)
{
    InstallProgramStringsHook();
    SetLanguage(ALanguage);
}

} // namespace pickertest
