#pragma once
// The picker window as the tests start it: no command line, no splash
// screen, no warning about an unextracted program, a quit that ends nothing;
// with AEnglishLocale the system's locale codes are en_US and en.

#include "ZebProgObj.h"
#include "u_prog.h"

#include <memory>
#include <string>

namespace pickertest {

inline void SetUpTestProgram(Tprog& AProg, bool AEnglishLocale = false)
{
    TZebProgObj& sp = AProg.Program();
    sp.CommandLineSource = [] { return TStrArray(); };
    if (AEnglishLocale)
        sp.LocaleCodesSource = [](std::string& ALocale, std::string& AFallback) {
            ALocale = "en_US";
            AFallback = "en";
        };
    sp.ShowWarningIfAppIsNotExtracted = false;
    sp.SplashScreenAutoShow = false;
    sp.ApplicationQuit = [] {};
}

inline std::unique_ptr<Tprog> NewTestPicker(bool AEnglishLocale = false)
{
    return std::make_unique<Tprog>(nullptr,
                                   [AEnglishLocale](Tprog& AProg) { SetUpTestProgram(AProg, AEnglishLocale); });
}

} // namespace pickertest
