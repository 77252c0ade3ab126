/*
 * Tests TIDComboBox, a combo box whose records each hold a caption text id, a fixed caption, a
 * string id and an integer id. Adding a record leaves the Qt item text empty. The tests therefore
 * read captions through GetCaptionAt and GetCaptionTextIdAt, or fill item texts with setItemText
 * the way an owner would. Selecting by either id moves currentIndex, and an unknown id leaves the
 * selection as it was. Only a pick by the user fires OnSelectionChange and then OnChange; the
 * setters fire neither.
 */
#include "IDComboBox.h"

#include "LanguageStrings.h"
#include "QtBridge.h"
#include "TypeAndLeave.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(IDComboBox, NewBoxIsEmptyAndEditable)
{
    TIDComboBox box;
    // With nothing selected, the integer id reads -1 and the string id reads empty; captions asked
    // for at any index of an empty box read -1 and "".
    EXPECT_EQ(box.GetSelectedIntId(), -1);
    EXPECT_EQ(box.GetSelectedStrId(), "");
    EXPECT_EQ(box.Count(), 0);
    EXPECT_TRUE(box.GetAllowEditing());
    EXPECT_TRUE(box.isEditable());
    EXPECT_EQ(box.maxVisibleItems(), 8);
    box.SetAllowEditing(false);
    EXPECT_FALSE(box.GetAllowEditing());
    EXPECT_EQ(box.GetCaptionTextIdAt(0), -1);
    EXPECT_EQ(box.GetCaptionAt(0), "");
}

TEST(IDComboBox, RecordsAndSelectionByIds)
{
    TIDComboBox box;
    // AddItem and AddItemByTextId return the index of the new record, so three adds give 0, 1 and
    // 2.
    EXPECT_EQ(box.AddItem(-1, "Fixed", "fixed", 10), 0);
    EXPECT_EQ(box.AddItemByTextId(5, "dup", 20), 1);
    // A record may repeat the string id "dup"; FindStrId then returns the first match, and the
    // comparison is case-sensitive.
    EXPECT_EQ(box.AddItem(7, "ignored", "dup", 30), 2);
    EXPECT_EQ(box.Count(), 3);
    EXPECT_EQ(box.count(), 3);
    // Added items have empty texts and select nothing.
    EXPECT_EQ(box.itemText(0), "");
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.GetSelectedIntId(), -1);

    EXPECT_EQ(box.GetCaptionTextIdAt(0), -1);
    EXPECT_EQ(box.GetCaptionTextIdAt(1), 5);
    // Indexes past either end read -1 for the text id and "" for the caption instead of failing.
    EXPECT_EQ(box.GetCaptionTextIdAt(box.Count()), -1);
    EXPECT_EQ(box.GetCaptionTextIdAt(-1), -1);
    EXPECT_EQ(box.GetCaptionAt(0), "Fixed");
    EXPECT_EQ(box.GetCaptionAt(1), "");
    EXPECT_EQ(box.GetCaptionAt(3), "");
    EXPECT_EQ(box.FindStrId("dup"), 1);
    EXPECT_EQ(box.FindStrId("DUP"), -1);
    EXPECT_EQ(box.FindIntId(30), 2);
    EXPECT_EQ(box.FindIntId(99), -1);

    // Each step selects by string id when intId is 0 and by integer id otherwise. The steps share
    // one box, so every step starts from the previous selection; for example, 99 after 30 keeps
    // index 2.
    const struct {
        const char* strId;
        int32_t intId; // 0: select by string id
        int index;
        const char* selectedStr;
        int32_t selectedInt;
    } steps[] = {
        {"dup", 0, 1, "dup", 20},     // the first of two equal string ids
        {"nothing", 0, 1, "dup", 20}, // unknown: nothing changes
        {"", 30, 2, "dup", 30},       {"", 99, 2, "dup", 30}, {"fixed", 0, 0, "fixed", 10},
    };
    for (const auto& s : steps) {
        if (s.intId == 0)
            box.SetSelectedStrId(s.strId);
        else
            box.SetSelectedIntId(s.intId);
        EXPECT_EQ(box.currentIndex(), s.index) << s.strId << s.intId;
        EXPECT_EQ(box.GetSelectedStrId(), s.selectedStr) << s.strId << s.intId;
        EXPECT_EQ(box.GetSelectedIntId(), s.selectedInt) << s.strId << s.intId;
    }
}

TEST(IDComboBox, OwnerCaptionsFromTheLanguageTable)
{
    SetLanguage(0);
    TIDComboBox box;
    box.AddItemByTextId(1, "info", 1);
    box.AddItem(-1, "Fixed caption", "fixed", 2);
    // As an owner would, this uses the language string when the text id is 0 or more, and the
    // record's fixed caption otherwise.
    for (int32_t i = 0; i < box.Count(); ++i) {
        const int32_t textId = box.GetCaptionTextIdAt(i);
        box.setItemText(i, Utf8ToQString(textId >= 0 ? LanguageStrings[textId] : box.GetCaptionAt(i)));
    }
    EXPECT_EQ(QStringToUtf8(box.itemText(0)), LanguageStrings[1]);
    EXPECT_EQ(box.itemText(1), "Fixed caption");
}

TEST(IDComboBox, UserPickFiresSelectionThenChangeAndSettersFireNothing)
{
    TIDComboBox box;
    box.SetAllowEditing(false);
    box.AddItem(-1, "One", "one", 1);
    box.AddItem(-1, "Two", "two", 2);
    box.setItemText(0, "One");
    box.setItemText(1, "Two");
    std::vector<std::string> log;
    box.OnSelectionChange = [&](QObject* ASender, const std::string& AStrId, int32_t AIntId) {
        EXPECT_EQ(ASender, &box);
        log.push_back("selection " + AStrId + " " + std::to_string(AIntId));
    };
    box.OnChange = [&](QObject*) { log.push_back("change"); };
    // Selecting through the setters must leave the log empty.
    box.SetSelectedIntId(2);
    box.SetSelectedStrId("one");
    EXPECT_TRUE(log.empty());
    // The box has to be shown and focused before key clicks reach it.
    box.show();
    box.setFocus();
    // Key_Down moves from index 0 ("one") to index 1, so OnSelectionChange reports "two" 2 before
    // OnChange.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.GetSelectedStrId(), "two");
    EXPECT_EQ(box.GetSelectedIntId(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"selection two 2", "change"}));
}

TEST(IDComboBox, TypedPrefixOfACaptionIsNotCompleted)
{
    TTypingWindow<TIDComboBox> w;
    w.box->AddItem(-1, "Two", "two", 2);
    w.box->setItemText(0, "Two");
    // Turning editing off and back on must not bring back completion: typing "T" stays "T" and
    // does not select the record captioned "Two".
    w.box->SetAllowEditing(false);
    w.box->SetAllowEditing(true);
    w.Show();
    w.TypeAndLeave("T");
    EXPECT_EQ(w.Shown(), "T");
    EXPECT_EQ(w.box->GetSelectedIntId(), -1);
}

} // namespace
