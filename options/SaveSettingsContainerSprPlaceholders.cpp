/*
 * Rewrites the keep marker and the placeholders of a UTF-8 text into the forms of a language.
 * Every foreign form is first turned into English, and then the English forms are turned into the
 * target language's table, so a text can arrive in any language's forms. Example: "%jjjj%-%t%" for
 * language 6 becomes "%yyyy%-%d%" in the first pass and stays that way, because the French table
 * holds only folder forms.
 */
#include "SaveSettingsContainerSprPlaceholders.h"

#include "QorBasic.h"
#include "QorFileNameCreator.h"

namespace {

struct TPlaceholderReplacement {
    const char* From;
    const char* To;
};

// In this order: the whole new-folder form before the bare folder prefix it starts with.
constexpr TPlaceholderReplacement kToEnglish[] = {
    {"%ordner%/neu", "%folder%/new"}, {"%carpeta%/nuevo", "%folder%/new"}, {"%dossier%/nouveau", "%folder%/new"},
    {"%ordner", "%folder"},           {"%dossier", "%folder"},             {"%carpeta", "%folder"},
    {"%jjjj%", "%yyyy%"},             {"%jj%", "%yy%"},                    {"%tt%", "%dd%"},
    {"%t%", "%d%"},
};

// Each table puts the new-folder form first; otherwise "%folder" would rewrite "%folder%/new" to
// "%ordner%/new".
constexpr TPlaceholderReplacement kToGerman[] = {
    {"%folder%/new", "%ordner%/neu"}, {"%folder", "%ordner"}, {"%yyyy%", "%jjjj%"},
    {"%yy%", "%jj%"},                 {"%dd%", "%tt%"},       {"%d%", "%t%"},
};
constexpr TPlaceholderReplacement kToSpanish[] = {{"%folder%/new", "%carpeta%/nuevo"}, {"%folder", "%carpeta"}};
constexpr TPlaceholderReplacement kToFrench[] = {{"%folder%/new", "%dossier%/nouveau"}, {"%folder", "%dossier"}};

// The pairs are applied one after another, each to the result of the one before.
template <size_t N>
std::string ReplaceAll(std::string AText, const TPlaceholderReplacement (&ATable)[N])
{
    for (const TPlaceholderReplacement& replacement : ATable)
        AText = StringReplaceAll(AText, replacement.From, replacement.To);
    return AText;
}

} // namespace

std::string TranslatePlaceholders(const std::string& AText, int32_t ALanguage)
{
    if (AText.empty())
        return AText;
    std::string text = LocalizeKeepPlaceholder(AText, ALanguage);
    // A text without '%' has no placeholders left to rewrite once the keep marker is done.
    if (text.find('%') == std::string::npos)
        return text;
    text = ReplaceAll(text, kToEnglish);
    // Any language id other than 1, 4 or 6 keeps the English forms.
    switch (ALanguage) {
    case 1: return ReplaceAll(text, kToGerman);
    case 4: return ReplaceAll(text, kToSpanish);
    case 6: return ReplaceAll(text, kToFrench);
    default: return text;
    }
}
