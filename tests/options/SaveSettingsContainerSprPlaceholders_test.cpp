/*
 * Tests TranslatePlaceholders, which rewrites the %...% placeholders and the <...> keep marker of
 * a pattern into the forms of a language number. Each case's output is checked against a table.
 * The results show that every foreign form goes to the English one first and is then shown in the
 * target language. Languages without forms of their own show English, and matching is plain and
 * case-sensitive. A second test checks that any translation goes back to the original through
 * language 0, and that translating a shown text again into its own language leaves it unchanged.
 */
#include "SaveSettingsContainerSprPlaceholders.h"

#include <gtest/gtest.h>

namespace {

// One table row: the input pattern, the target language number and the text expected back.
struct PlaceholderCase {
    const char* text;
    int32_t language;
    const char* shown;
};

TEST(TranslatePlaceholders, FormsOfEachLanguage)
{
    // The first case checks that an empty text stays empty in any language. Placeholders the
    // language does not rename, such as %num% or %name%, pass through unchanged, while numbered
    // ones such as %folder1% keep their digit after the new stem.
    const PlaceholderCase cases[] = {
        {"", 1, ""},
        {"%folder%/new", 1, "%ordner%/neu"},
        {"<keep>", 1, "<beibehalten>"},
        {"%ordner%/neu", 6, "%dossier%/nouveau"},
        {"<beibehalten>", 6, "<conserver>"},
        {"%dossier%/nouveau", 0, "%folder%/new"},
        {"<conserver>", 0, "<keep>"},
        {"%carpeta%/nuevo", 4, "%carpeta%/nuevo"},
        {"%folder1%-%num%", 1, "%ordner1%-%num%"},
        {"%folder1%-%num%", 4, "%carpeta1%-%num%"},
        {"%folder2%", 6, "%dossier2%"},
        // Every foreign form goes to English first.
        {"%jjjj%-%mm%-%tt%", 4, "%yyyy%-%mm%-%dd%"},
        {"%yyyy%-%mm%-%tt%", 0, "%yyyy%-%mm%-%dd%"},
        {"%yyyy%-%mm%-%tt%", 1, "%jjjj%-%mm%-%tt%"},
        {"%yy%%d%%dd%", 1, "%jj%%t%%tt%"},
        {"%jj%%t%", 6, "%yy%%d%"},
        {"%name%-%0num%-%hh%%ii%%ss%-%abs%", 1, "%name%-%0num%-%hh%%ii%%ss%-%abs%"},
        // Languages without forms of their own show the English ones.
        {"%ordner%/neu-%tt%", 2, "%folder%/new-%dd%"},
        {"<preservar>", 13, "<keep>"},
        // A text without "%" only has its keep marker brought over.
        {"<preservar>/out", 1, "<beibehalten>/out"},
        {"<keep>/%folder%", 4, "<preservar>/%carpeta%"},
        // Plain and case-sensitive; a backslash is an ordinary character.
        {"%Folder%/New", 1, "%Folder%/New"},
        {"%ordner%\\neu", 0, "%folder%\\neu"},
        {"/home/u/%folder%/new/x", 6, "/home/u/%dossier%/nouveau/x"},
    };
    // The message names the input and the language, so a failing row can be found in the table.
    for (const PlaceholderCase& c : cases)
        EXPECT_EQ(TranslatePlaceholders(c.text, c.language), c.shown) << c.text << " in " << c.language;
}

// Checks that each translation can be reversed and that translating twice gives the same result.
TEST(TranslatePlaceholders, RoundTripsThroughEveryLanguage)
{
    const char* texts[] = {"%folder%/new", "%folder%/%yyyy%-%mm%-%dd%", "<keep>", "%folder3%/%name%-%yy%%d%"};
    for (const char* text : texts) {
        // Only languages 1, 4 and 6 are tried; the earlier test shows them with forms of their
        // own, so each one really changes the text.
        for (const int32_t language : {1, 4, 6}) {
            const std::string shown = TranslatePlaceholders(text, language);
            // Going back through language 0 must rebuild the exact original. For example,
            // "%folder%/%yyyy%-%mm%-%dd%" via 1 becomes "%ordner%/%jjjj%-%mm%-%tt%" and returns
            // unchanged.
            EXPECT_EQ(TranslatePlaceholders(shown, 0), text) << text << " via " << language;
            // The shown text is already in the target form, so a second translation into the same
            // language must be a no-op.
            EXPECT_EQ(TranslatePlaceholders(shown, language), shown) << text << " in " << language;
        }
    }
}

} // namespace
