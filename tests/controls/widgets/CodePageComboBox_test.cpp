/*
 * Tests the code page picker: a fixed list of fourteen codes with UTF-8 preselected, setters that
 * ignore codes without an item, name and ISO charset text forms, optional Auto Detect and Keep
 * items placed first, captions from DisplayNameFunc applied only at RefreshItems, and that only
 * user picks fire selection and then change.
 */
#include "CodePageComboBox.h"

#include "QorTextFiles.h"
#include "ComboBoxItems.h"
#include "QtBridge.h"

#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(CodePageComboBox, NewPickerOffersFourteenEncodingsWithUtf8Selected)
{
    TCodePageComboBox box;
    EXPECT_FALSE(box.isEditable());
    const TIntArray expectedCodes = {0,    88591, 88592, 1,    1250, 1251,  1252,
                                     1253, 65000, 65001, 1200, 1201, 12000, 12001};
    // ItemCodes lists the codes in item order, so index 4 holds 1250 and index 9 holds 65001.
    EXPECT_EQ(box.ItemCodes(), expectedCodes);
    ASSERT_EQ(box.count(), 14);
    EXPECT_EQ(box.maxVisibleItems(), 14);
    EXPECT_EQ(box.GetCodePage(), 65001);
    EXPECT_EQ(box.currentText(), "UTF-8");
    const std::vector<std::string> captions = ItemTexts(box);
    EXPECT_EQ(captions[3], "WIN CODEPAGE (ANSI)");
    EXPECT_EQ(captions[6], "WIN-1252 (Western European)");
    // The default captions shorten WINDOWS to WIN, as "WIN-1252" shows, and none may keep the long
    // word.
    for (const std::string& caption : captions)
        EXPECT_EQ(caption.find("WINDOWS"), std::string::npos) << caption;
}

TEST(CodePageComboBox, CodesWithoutAnItemAreIgnored)
{
    TCodePageComboBox box;
    const struct {
        int32_t code, expected;
        const char* shown;
    } steps[] = {
        {65002, 65001, "UTF-8"}, // UTF-8 with mark is never offered
        {64999, 65001, "UTF-8"}, // nor UTF-7 ANSI
        {2, 65001, "UTF-8"},     // auto detect is not shown
        {1252, 1252, "WIN-1252 (Western European)"},
        {12345, 1252, "WIN-1252 (Western European)"},
    };
    // Steps carry over, so the unknown 12345 after 1252 keeps 1252.
    for (const auto& s : steps) {
        box.SetCodePage(s.code);
        EXPECT_EQ(box.GetCodePage(), s.expected) << s.code;
        EXPECT_EQ(QStringToUtf8(box.currentText()), s.shown) << s.code;
    }
}

TEST(CodePageComboBox, TextFormsReadAndWriteTheCode)
{
    TCodePageComboBox box;
    EXPECT_EQ(box.GetCodePageAsIsoString(), EncodingToCharsetName(65001));
    EXPECT_EQ(box.GetCodePageAsString(), "UTF-8");
    box.SetCodePageAsString("WINDOWS-1251");
    EXPECT_EQ(box.GetCodePage(), 1251);
    box.SetCodePageAsIsoString("utf-8");
    EXPECT_EQ(box.GetCodePage(), 65001);
    EXPECT_EQ(box.currentText(), "UTF-8");
    box.SetCodePageAsIsoString("iso-8859-2");
    EXPECT_EQ(box.GetCodePage(), 88592);
}

TEST(CodePageComboBox, SpecialItemsComeFirst)
{
    TCodePageComboBox box;
    box.SetShowItemKeep(true);
    box.SetShowItemAutoDetect(true);
    ASSERT_EQ(box.count(), 16);
    EXPECT_EQ(box.itemText(0), "Auto Detect");
    EXPECT_EQ(box.itemText(1), "Keep");
    EXPECT_EQ(box.currentText(), "UTF-8");
    // The value survives the item being hidden and selects it when shown again.
    box.SetCodePage(2);
    EXPECT_EQ(box.currentIndex(), 0);
    box.SetShowItemAutoDetect(false);
    EXPECT_EQ(box.GetCodePage(), 2);
    // Hiding the item keeps the stored code 2 but leaves no item selected, so the index is -1.
    EXPECT_EQ(box.currentIndex(), -1);
    box.SetShowItemAutoDetect(true);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.currentText(), "Auto Detect");
}

TEST(CodePageComboBox, NewCaptionsOnlyAtRefreshAndThePositionStays)
{
    TCodePageComboBox box;
    box.SetCodePage(1250);
    box.DisplayNameFunc = [](int32_t ACode, bool ALong) {
        return "Windows page " + std::to_string(ACode) + (ALong ? " long" : "");
    };
    EXPECT_EQ(box.currentText(), "WIN-1250 (Central European)");
    // DisplayNameFunc is read only here, so the caption above still shows the default; the index
    // stays 4 because the same codes are rebuilt.
    box.RefreshItems();
    EXPECT_EQ(box.currentIndex(), 4);
    // The long form is asked for; "WINDOWS" is replaced with case.
    EXPECT_EQ(box.currentText(), "Windows page 1250 long");
    EXPECT_EQ(box.GetCodePage(), 1250);
    // An emptied function falls back to the default names.
    box.DisplayNameFunc = nullptr;
    box.RefreshItems();
    EXPECT_EQ(box.currentText(), "WIN-1250 (Central European)");
}

TEST(CodePageComboBox, UserPickFiresSelectionThenChangeAndSettersFireNothing)
{
    TCodePageComboBox box;
    std::vector<std::string> log;
    box.OnSelectionChange = [&](QObject* ASender, int32_t ACode) {
        EXPECT_EQ(ASender, &box);
        log.push_back("selection " + std::to_string(ACode));
    };
    box.OnChange = [&](QObject*) { log.push_back("change"); };
    box.SetCodePage(1252);
    box.SetCodePageAsIsoString("utf-16le");
    box.SetShowItemKeep(true);
    box.RefreshItems();
    EXPECT_TRUE(log.empty());

    box.show();
    box.setFocus();
    box.SetCodePage(65001);
    // Keep was turned on earlier but sits before the codes, so Down from 65001 still reaches the
    // next code, 1200.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.GetCodePage(), 1200);
    EXPECT_EQ(log, (std::vector<std::string>{"selection 1200", "change"}));

    log.clear();
    box.showPopup();
    // In the open popup two Ups from 1200 pass 65001 to reach 65000, and Return commits the pick.
    QTest::keyClick(box.view(), Qt::Key_Up);
    QTest::keyClick(box.view(), Qt::Key_Up);
    QTest::keyClick(box.view(), Qt::Key_Return);
    EXPECT_EQ(box.GetCodePage(), 65000);
    EXPECT_EQ(log, (std::vector<std::string>{"selection 65000", "change"}));
}

} // namespace
