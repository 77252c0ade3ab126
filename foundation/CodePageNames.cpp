// The translated parts come from the language table at the moment they are
// asked for, so a picker relabelled after a language change shows the new texts.

#include "CodePageNames.h"

#include "LanguageStrings.h"
#include "QorTextFiles.h"

namespace {

// The table is empty until a language is loaded; the English text stands in then.
std::string Text(int32_t AId, const char* AEnglish)
{
    std::string text = LanguageStrings[AId];
    return text.empty() ? AEnglish : text;
}

} // namespace

std::string CodePageDisplayName(int32_t ACode, bool ALong)
{
    if (!ALong) {
        if (ACode == kEncodingAutoDetect)
            return "AUTO";
        if (ACode == kEncodingKeep)
            return "KEEP";
        return EncodingToName(ACode, false);
    }
    switch (ACode) {
    case kEncodingAutoDetect:
        return Text(248, "Auto Detect");
    case kEncodingKeep:
        return Text(97, "Keep");
    case kEncodingWindows1250:
        return "WINDOWS-1250 (" + Text(392, "Central European") + ")";
    case kEncodingWindows1251:
        return "WINDOWS-1251 (" + Text(384, "Cyrillic") + ")";
    case kEncodingWindows1252:
        return "WINDOWS-1252 (" + Text(393, "Western European") + ")";
    case kEncodingWindows1253:
        return "WINDOWS-1253 (" + Text(383, "Greek") + ")";
    default:
        return EncodingToName(ACode, true);
    }
}

std::string LineBreakDisplayName(int32_t ACode, bool ALong)
{
    switch (ACode) {
    case kLineBreakAuto:
        return ALong ? Text(248, "Auto Detect") : "AUTO";
    case kLineBreakKeep:
        return ALong ? Text(97, "Keep") : "KEEP";
    case kLineBreakSystem:
        return ALong ? Text(112, "System Line Break") : "SYSTEM";
    case kLineBreakBinary:
        return "BINARY";
    default:
        return LineBreakToName(ACode, ALong);
    }
}
