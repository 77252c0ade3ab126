#pragma once
// The language table as the program fills it: the picker's own texts join
// every fill, through the hook the program installs at start. Also the
// sections a fresh save writes, which several tests compare against, and the
// regional separators the number texts are compared in.

#include "LanguageStrings.h"
#include "ProgramStrings.h"
#include "QorRegional.h"

#include <gtest/gtest.h>
#include <string>

namespace pickertest {

// Installs the program-text hook and refills the table in a language.
inline void UseLanguage(int32_t ALanguage)
{
    InstallProgramStringsHook();
    SetLanguage(ALanguage);
}

// The [general] section of a fresh save, its pick mode as ATinkMode.
inline std::string DefaultGeneralSection(const std::string& ATinkMode)
{
    return "decimalplaces=2\r\nincrement=1,0\r\ncolorlist_format=HEX\r\nadd_click=1\r\nadd_move=0\r\n"
           "add_release=1\r\nadd_onlyifnotinlist=0\r\ntinkmode=" +
        ATinkMode + "\r\nalwaysontop=0\r\n";
}

// The [clipboard] section of a fresh save: every unit's prefix and suffixes.
inline constexpr const char* kDefaultClipboardSection =
    "copyunits=1\r\nhex0=#\r\nhex1=\r\nrgb0=\r\nrgb1= \r\nrgb2= \r\nrgb3=\r\n"
    "rgbp0=\r\nrgbp1=% \r\nrgbp2=% \r\nrgbp3=%\r\n"
    "cmyk0=\r\ncmyk1=% \r\ncmyk2=% \r\ncmyk3=% \r\ncmyk4=%\r\n"
    "cmy0=\r\ncmy1=% \r\ncmy2=% \r\ncmy3=%\r\n"
    "hsv0=\r\nhsv1=° \r\nhsv2=% \r\nhsv3=%\r\n"
    "tcolor0=\r\ntcolor1=\r\n"
    "xyz0=\r\nxyz1=% \r\nxyz2=% \r\nxyz3=%\r\n"
    "xyzs=1\r\nxyzs0=\r\nxyzs1= \r\nxyzs2= \r\nxyzs3=\r\n"
    "yxy=0\r\nyxy0=\r\nyxy1=% \r\nyxy2= \r\nyxy3=\r\n";

// Numbers written with "." as decimal separator and "," between thousands for
// the length of a test, whatever the machine's own.
class DotDecimalsTest : public testing::Test {
protected:
    void SetUp() override { SetRegionalSettings({".", ","}); }
    void TearDown() override { ResetRegionalSettings(); }
};

} // namespace pickertest
