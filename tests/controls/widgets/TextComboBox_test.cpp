/*
 * Checks TTextComboBox, whose raw text holds placeholders such as <space>, <tab> or <empty>.
 * GetTextReplaced decodes them into the real characters, and EncodeText writes them in the current
 * language's words. Decoding accepts the placeholders of every language in any letter case and
 * leaves other bytes as they are, while the Replace switches turn single kinds off. SetLanguage
 * rewrites both the edit text and the items into the new language, and can also rewrite decimal
 * separators. Setters fire no event, and user input raises OnSelectionChange before OnChange.
 */
#include "TextComboBox.h"

#include "QorRegional.h"
#include "QtBridge.h"
#include "TypeAndLeave.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TextComboBox, DecodesPlaceholdersOfEveryLanguageIgnoringCase)
{
    TTextComboBox box;
    const struct {
        std::string raw, replaced;
    } cases[] = {
        {"a<space>b", "a b"},
        {"a<LineBreak>b", "a\r\nb"},
        {"<ZEILENUMBRUCH><salto-de-linea><Saut-De-Ligne>", "\r\n\r\n\r\n"},
        {"<leerzeichen><espace><ESPACIO>", "   "},
        {"x<tab>y<TAB>", "x\ty\t"},
        {"<empty>", ""},
        {"<leer>x<vide><vacio>", "x"},
        {"no placeholder", "no placeholder"},
        {"<unknown>", "<unknown>"},
        // Text in other scripts around the placeholders keeps its bytes: the
        // dotless i and the Kelvin sign change length when upper-cased as UTF-8.
        {"\xC4\xB1<space>\xE2\x84\xAA", "\xC4\xB1 \xE2\x84\xAA"},
        {"\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A<linebreak>\xE4\xB8\xAD", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\r\n\xE4\xB8\xAD"},
        {"\xC3\x9F<Space>\xC3\x9F", "\xC3\x9F \xC3\x9F"},
    };
    for (const auto& c : cases) {
        box.SetTextRaw(c.raw);
        // The raw text reads back exactly as it was set, and only GetTextReplaced decodes it.
        EXPECT_EQ(box.GetTextRaw(), c.raw);
        // Unknown placeholders stay as they are, and <empty> vanishes even next to other text.
        EXPECT_EQ(box.GetTextReplaced(), c.replaced) << c.raw;
    }
}

// Each switch is cleared in turn and stays off, so the later checks run with several switches off.
TEST(TextComboBox, SwitchesTurnSingleReplacementsOff)
{
    TTextComboBox box;
    box.ReplaceTab = false;
    // With ReplaceTab off, the placeholder stays text and a real tab is not encoded.
    EXPECT_EQ(box.DecodeText("a<tab>b"), "a<tab>b");
    EXPECT_EQ(box.EncodeText("a\tb"), "a\tb");
    box.ReplaceSpace = false;
    EXPECT_EQ(box.DecodeText("a<space>b"), "a<space>b");
    box.ReplaceLinebreak = false;
    EXPECT_EQ(box.EncodeText("a\r\nb"), "a\r\nb");
    box.ReplaceEmpty = false;
    // With ReplaceEmpty off, an empty text encodes to empty instead of a placeholder.
    EXPECT_EQ(box.EncodeText(""), "");
}

TEST(TextComboBox, EncodesForTheCurrentLanguage)
{
    TTextComboBox box;
    const struct {
        int32_t language;
        std::string empty, text;
    } cases[] = {
        {0, "<empty>", "a<space>b<linebreak>c<tab>d\re\nf"},
        {1, "<leer>", "a<leerzeichen>b<zeilenumbruch>c<tab>d\re\nf"},
        {4, "<vacio>", "a<espacio>b<salto-de-linea>c<tab>d\re\nf"},
        {6, "<vide>", "a<espace>b<saut-de-ligne>c<tab>d\re\nf"},
        {9, "<empty>", "a<space>b<linebreak>c<tab>d\re\nf"},
    };
    for (const auto& c : cases) {
        box.SetLanguage(c.language);
        // An empty text encodes to the language's empty placeholder. Language 9 gets the same
        // words as language 0.
        EXPECT_EQ(box.EncodeText(""), c.empty) << c.language;
        // A lone CR or LF stays.
        EXPECT_EQ(box.EncodeText("a b\r\nc\td\re\nf"), c.text) << c.language;
    }
}

TEST(TextComboBox, LanguageSwitchRewritesTextAndItems)
{
    TTextComboBox box;
    box.addItem("a<space>b");
    box.addItem("plain text");
    box.SetLanguage(1);
    // Text set after the switch is stored as given, mixed case included.
    box.SetTextRaw("x<LineBreak>y");
    EXPECT_EQ(box.GetTextReplaced(), "x\r\ny");
    // Setting the same language again still rewrites the text, so the mixed-case <LineBreak>
    // becomes the language's lower-case word.
    box.SetLanguage(1);
    EXPECT_EQ(box.GetTextRaw(), "x<zeilenumbruch>y");
    box.SetLanguage(4);
    // Item 0 went through language 1 and is now in language 4. Item 1 has no placeholder and stays
    // unchanged.
    EXPECT_EQ(QStringToUtf8(box.itemText(0)), "a<espacio>b");
    EXPECT_EQ(QStringToUtf8(box.itemText(1)), "plain text");
    box.SetLanguage(0);
    EXPECT_EQ(QStringToUtf8(box.itemText(0)), "a<space>b");
    EXPECT_EQ(box.GetTextRaw(), "x<linebreak>y");
    // An empty text holds no placeholder and stays empty.
    box.SetTextRaw("");
    box.SetLanguage(1);
    EXPECT_EQ(box.GetTextRaw(), "");
}

TEST(TextComboBox, TypedTextSurvivesRewritingTheSelectedItem)
{
    TTextComboBox box;
    box.addItem("a<space>b");
    box.setCurrentIndex(0);
    // The edit text now differs from the selected item, and rewriting the item must not overwrite
    // it.
    box.SetTextRaw("typed<space>text");
    box.SetLanguage(6);
    EXPECT_EQ(box.GetTextRaw(), "typed<espace>text");
    EXPECT_EQ(QStringToUtf8(box.itemText(0)), "a<espace>b");
}

TEST(TextComboBox, DecimalSeparatorFollowsTheLanguage)
{
    // The decimal separator is ";", so the third step can only come from the system settings.
    SetRegionalSettings({";", " "});
    TTextComboBox box;
    // Turns on separator rewriting in SetLanguage for the items.
    box.ReplaceDecimalSeparatorForLanguage = true;
    box.addItem("1.5");
    box.addItem("2,5");
    const struct {
        int32_t language;
        std::string first, second;
    } steps[] = {
        {1, "1,5", "2,5"}, // German: "." becomes ","
        {0, "1.5", "2.5"}, // English: "," becomes "."
        {4, "1;5", "2;5"}, // others: the system's separator
    };
    for (const auto& s : steps) {
        box.SetLanguage(s.language);
        EXPECT_EQ(QStringToUtf8(box.itemText(0)), s.first) << s.language;
        EXPECT_EQ(QStringToUtf8(box.itemText(1)), s.second) << s.language;
    }
    // Restores the regional settings for the tests that follow.
    ResetRegionalSettings();
}

TEST(TextComboBox, UserInputFiresSelectionThenChangeAndSettersFireNothing)
{
    TTextComboBox box;
    box.addItem("one<space>item");
    box.addItem("two");
    std::vector<std::string> log;
    box.OnSelectionChange = [&](QObject* ASender, const std::string& ARaw, const std::string& AReplaced) {
        EXPECT_EQ(ASender, &box);
        log.push_back("selection " + ARaw + "|" + AReplaced);
    };
    box.OnChange = [&](QObject*) { log.push_back("change"); };
    box.SetTextRaw("code<tab>");
    box.SetLanguage(1);
    box.setCurrentIndex(1);
    // Setting the text, the language and the index from code logged nothing.
    EXPECT_TRUE(log.empty());

    box.show();
    box.setFocus();
    // Clearing by code before typing adds nothing to the log either.
    box.lineEdit()->clear();
    QTest::keyClicks(box.lineEdit(), "a<space>");
    // Each of the eight typed characters fires one selection and then one change, which gives 16
    // entries.
    ASSERT_EQ(log.size(), 16u);
    // The last pair reports the raw text and its decoded form, which ends in a real space.
    EXPECT_EQ(log[14], "selection a<space>|a ");
    EXPECT_EQ(log[15], "change");

    log.clear();
    // An index set by code logs nothing, and Key_Up then moves the selection to item 0.
    box.setCurrentIndex(1);
    QTest::keyClick(&box, Qt::Key_Up);
    ASSERT_EQ(log.size(), 2u);
    // Item 0 was rewritten into language 1 earlier, so its raw text carries that language's word.
    EXPECT_EQ(log[0], "selection one<leerzeichen>item|one item");
}

TEST(TextComboBox, TypedPrefixOfAnItemIsNotCompleted)
{
    TTypingWindow<TTextComboBox> w;
    w.box->addItems({"10", "20"});
    std::string reported;
    w.box->OnSelectionChange = [&](QObject*, const std::string& ATextRaw, const std::string&) { reported = ATextRaw; };
    w.Show();
    // Typing "1" and leaving with Tab must not complete the text to the item "10".
    w.TypeAndLeave("1");
    EXPECT_EQ(w.Shown(), "1");
    EXPECT_EQ(reported, "1");
    EXPECT_EQ(w.box->GetTextRaw(), "1");
    // The focus moved on, so the Tab really left the box.
    EXPECT_TRUE(w.next->hasFocus());
}

} // namespace
