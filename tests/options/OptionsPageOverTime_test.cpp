// An options page and its output block used over time in a shown window:
// hand-edited settings files loaded on a restart, numbers typed beyond a
// box's range, lone radios stored as chosen together, a format the block
// does not offer, and tabs closed, reopened, switched and reset, with the
// width of what they show checked each time.

#include "RealisticPage.h"

#include "ClickBox.h"
#include "DateTimeEdit.h"
#include "MultiLabel.h"
#include "NumberComboBox.h"
#include "OptionsTestSupport.h"
#include "QtBridge.h"
#include "RadioButtonML.h"
#include "TestSupport.h"
#include "Translations.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using namespace optionstest;

namespace {

// Language index used beside 0, so each language-dependent test runs once in each of two
// languages; SetUp and TearDown put the language back to 0.
constexpr int32_t kGerman = 1;

// The realistic page plus the items these tests need.
struct MoreIds {
    RealisticPage Real;
    int32_t Steps25 = 0;  // CaptionedNumber 0..500 step 25, pick only, default 100
    int32_t Typed = 0;    // Number 1..10, typing allowed, default 5
    int32_t Box = 0;      // CheckPanel on "choices" with two lone radios inside
    // Ids of the two lone radios inside Box, both with Placement 1; BoxB is chosen by default (1)
    // and BoxA is not (0).
    int32_t BoxA = 0, BoxB = 0;
    int32_t Minutes = 0;  // TwoLabelEdit without a caption id: "Duration: [ ] Seconds"
};

// Host over the realistic page that adds the items of MoreIds in Declare and can read back or
// hand-edit the settings file it keeps in its folder.
class Host : public RealisticHost {
public:
    explicit Host(std::string AFolder) : RealisticHost(std::move(AFolder), spImgDefNew, true) {}

    std::string Saved(const std::string& ASection, const std::string& AKey)
    {
        std::unique_ptr<TDocINI> document = TDocINI::CreateFromFile(SettingsFile());
        return document ? document->ReadString(ASection, AKey, "<none>") : "<no file>";
    }

    // A hand edit of the saved file: the key's line gets AValue.
    void EditSaved(const std::string& AKey, const std::string& AValue)
    {
        std::string text = SavedText();
        const std::string start = AKey + "=";
        // Searching for a newline before the key matches only a line that starts with it, so a
        // longer key ending in the same text is not hit; rfind takes the last such line.
        size_t at = text.rfind("\n" + start);
        // A fatal failure here returns only from this helper, and the caller goes on to restart on
        // the unedited file.
        ASSERT_NE(at, std::string::npos) << AKey;
        // Steps past the newline so the replacement starts at the key and the newline itself is
        // kept.
        at += 1;
        // The line's own ending is kept: "num20=100\r\n" edited to "37" becomes "num20=37\r\n"; on
        // a last line without an ending, end is npos and replace clamps to the string's end.
        const size_t end = text.find_first_of("\r\n", at);
        text.replace(at, end - at, start + AValue);
        WriteSettingsFile(text);
    }

    const MoreIds& More() const { return FMore; }

protected:
    RealisticPage Declare(TSettingsContainerSpr& APage) override
    {
        using K = TSettingsContainerItemKind;
        FMore.Real = DeclareRealisticPage(APage);
        // Builds each extra item from RealItem, lets AFill set its fields, and returns the index
        // AddItem gives, which becomes the id kept in FMore.
        auto add = [&](int32_t ATab, K AKind, const std::string& AKey, auto AFill) {
            TSettingsContainerControl item = RealItem(ATab, AKind, AKey, -1);
            AFill(item);
            return APage.AddItem(item);
        };
        const int32_t numbers = FMore.Real.TabNumbers;
        FMore.Steps25 = add(numbers, K::CaptionedNumber, "num20", [](auto& I) {
            I.IntList = {0, 500, 25};
            I.DefaultInt = 100;
            I.DefaultText = "100";
        });
        FMore.Typed = add(numbers, K::Number, "typed", [](auto& I) {
            I.IntList = {1, 10, 1};
            I.DefaultInt = 5;
            I.DefaultText = "5";
            I.AllowEditing = true;
        });
        const int32_t choices = FMore.Real.TabChoices;
        FMore.Box = add(choices, K::CheckPanel, "box", [](auto& I) { I.NewGroup = true; });
        FMore.BoxA = add(choices, K::LoneRadio, "box_a", [](auto& I) { I.Placement = 1; I.DefaultText = "0"; });
        FMore.BoxB = add(choices, K::LoneRadio, "box_b", [](auto& I) {
            I.Placement = 1;
            I.DefaultInt = 1;
            I.DefaultText = "1";
        });
        // IntList carries two text ids, which the label shows as its left part with a colon and
        // its right part; the caption string is not an id.
        FMore.Minutes = add(FMore.Real.TabGeneral, K::TwoLabelEdit, "minutes", [](auto& I) {
            I.IntList = {realtext::Duration, realtext::Seconds};
            I.Caption = "minutes";
        });
        return FMore.Real;
    }

private:
    MoreIds FMore;
};

class OptionsPageOverTime : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTranslations(); }
    void SetUp() override { ::SetLanguage(0); }
    // Stop runs here, so the host is stopped even when an ASSERT ended the test early.
    void TearDown() override
    {
        FHost.Stop();
        ::SetLanguage(0);
    }

    const MoreIds& Ids() const { return FHost.More(); }
    TSettingsContainerSpr& Page() { return FHost.Page(); }

    // Clicks the header only when the tab is closed, because a click on an open tab closes it
    // again.
    void OpenTab(int32_t ATab)
    {
        if (!Page().Tabs[static_cast<size_t>(ATab)]->Open)
            QTest::mouseClick(Page().TabWidgetsOf(ATab).HeaderButton, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(Page().Tabs[static_cast<size_t>(ATab)]->Open);
    }

    // Starts, saves the file as the program does, and restarts on it after AEdit.
    template <typename Edit> void RestartAfterHandEdit(Edit AEdit)
    {
        FHost.Start();
        ASSERT_TRUE(FHost.Ok());
        AEdit();
        FHost.Restart();
    }

    // Declared before FHost so the folder exists and its path is ready when FHost is constructed,
    // and it outlives FHost on destruction.
    tktest::TempDir FFolder;
    Host FHost{FFolder.str()};
};

// ---- numbers ----

TEST_F(OptionsPageOverTime, AHandEditedNumberIsWhatTheBoxShowsAndWhatIsSavedAgain)
{
    // Values snap to the nearest step and clamp to 0..500: 37 is 1.48 steps and gives 25, 38 is
    // 1.52 steps and gives 50, -7 gives 0, 9999 gives 500; "x" is no number and falls back to the
    // default 100.
    const struct {
        const char* Stored;
        const char* Kept; // what the pick-only box 0..500 step 25 shows, holds and saves
    } cases[] = {
        {"37", "25"}, {"38", "50"}, {"490", "500"}, {"-7", "0"}, {"9999", "500"}, {"150", "150"}, {"x", "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        // Without this, each case would start from the file the previous case saved, not from a
        // freshly written one.
        std::filesystem::remove(FHost.SettingsFile());
        RestartAfterHandEdit([&] { FHost.EditSaved("num20", c.Stored); });
        OpenTab(Ids().Real.TabNumbers);
        auto* box = qobject_cast<TNumberComboBox*>(FHost.ControlOf(Ids().Steps25));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(QStringToUtf8(box->currentText()), c.Kept);
        EXPECT_EQ(FHost.At(Ids().Steps25).ValueText, c.Kept);
        EXPECT_EQ(std::to_string(FHost.At(Ids().Steps25).ValueInt), c.Kept);
        // Ok comes before Saved because Saved reads the file, so the kept value is checked as
        // written.
        ASSERT_TRUE(FHost.Ok());
        EXPECT_EQ(FHost.Saved("numbers", "num20"), c.Kept);
    }
}

TEST_F(OptionsPageOverTime, ANumberTypedBeyondTheRangeIsShownReportedAndSavedAsKept)
{
    FHost.Start();
    OpenTab(Ids().Real.TabNumbers);
    auto* box = qobject_cast<TNumberComboBox*>(FHost.ControlOf(Ids().Typed));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lineEdit(), nullptr);
    const struct {
        const char* Typed;
        const char* Kept;
    } cases[] = {{"50", "10"}, {"7", "7"}, {"abc", "7"}, {"0", "1"}, {"", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Cleared so only the reports caused by this case are checked.
        FHost.Events.clear();
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        // Select-all and Delete empty the field so the typed text is not merged with the value
        // already there.
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(box->lineEdit(), c.Typed);
        // Tab moves the focus away, which is what makes the box commit the typed text.
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(QStringToUtf8(box->currentText()), c.Kept) << "the box shows what the record took";
        EXPECT_EQ(FHost.At(Ids().Typed).ValueText, c.Kept);
        // Every report tells what the record held at that moment.
        for (const auto& event : FHost.Events)
            if (event.Index == Ids().Typed) {
                int32_t number = 0;
                ASSERT_TRUE(TryStrToInt(event.Text, number)) << event.Text;
                EXPECT_GE(number, 1);
                EXPECT_LE(number, 10);
            }
        if (std::string(c.Typed) == "50") {
            ASSERT_FALSE(FHost.Events.empty());
            // Typing "50" may report passing values, but the last report must be the clamped 10.
            EXPECT_EQ(FHost.Events.back().Text, "10");
        }
    }
    ASSERT_TRUE(FHost.Ok());
    // The last case left 1, which is saved and shown again after the restart.
    EXPECT_EQ(FHost.Saved("numbers", "typed"), "1");
    FHost.Restart();
    EXPECT_EQ(FHost.ControlOf(Ids().Typed)->property("currentText").toString(), QStringLiteral("1"));
}

// ---- lone radios ----

TEST_F(OptionsPageOverTime, LoneRadiosStoredAsChosenTogetherSettleAsAClickDoes)
{
    // All four keys are set to 1, so each pair of lone radios starts out chosen together.
    RestartAfterHandEdit([&] {
        for (const char* key : {"lone_a", "lone_b", "box_a", "box_b"})
            FHost.EditSaved(key, "1");
    });
    const RealisticPage& real = Ids().Real;
    const struct {
        int32_t A, B;
        const char* KeyA;
        const char* KeyB;
    } sets[] = {{real.LoneA, real.LoneB, "lone_a", "lone_b"}, {Ids().BoxA, Ids().BoxB, "box_a", "box_b"}};
    for (const auto& set : sets) {
        SCOPED_TRACE(set.KeyA);
        // The last of the set is chosen, on the page and in the records.
        auto* a = qobject_cast<TRadioButtonML*>(FHost.ControlOf(set.A));
        auto* b = qobject_cast<TRadioButtonML*>(FHost.ControlOf(set.B));
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(a->isChecked());
        EXPECT_TRUE(b->isChecked());
        EXPECT_EQ(FHost.At(set.A).ValueText, "0");
        EXPECT_EQ(FHost.At(set.B).ValueText, "1");
    }
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(FHost.Saved("choices", "lone_a"), "0");
    EXPECT_EQ(FHost.Saved("choices", "box_a"), "0");
    EXPECT_EQ(FHost.Saved("choices", "box_b"), "1");

    // The user chooses A in the panel; a restart keeps it, alone.
    auto* panel = qobject_cast<QWidget*>(FHost.ControlOf(Ids().Box));
    ASSERT_NE(panel, nullptr);
    // A click on A must clear B in the records, not only on the page.
    ClickBox(FHost.ControlOf(Ids().BoxA));
    EXPECT_EQ(FHost.At(Ids().BoxA).ValueText, "1");
    EXPECT_EQ(FHost.At(Ids().BoxB).ValueText, "0");
    ASSERT_TRUE(FHost.Ok());
    FHost.Restart();
    EXPECT_TRUE(qobject_cast<TRadioButtonML*>(FHost.ControlOf(Ids().BoxA))->isChecked());
    EXPECT_FALSE(qobject_cast<TRadioButtonML*>(FHost.ControlOf(Ids().BoxB))->isChecked());
    EXPECT_EQ(FHost.At(Ids().BoxB).ValueText, "0");
}

// ---- the output block ----

TEST_F(OptionsPageOverTime, AFormatThePickOnlyBlockDoesNotOfferBecomesOneItOffers)
{
    const struct {
        const char* Stored;
        const char* Kept;
    } cases[] = {{"exe", "JPG"}, {"png", "PNG"}, {"Bmp", "BMP"}, {"PNG", "PNG"}, {"", "JPG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        std::filesystem::remove(FHost.SettingsFile());
        RestartAfterHandEdit([&] { FHost.EditSaved("format", c.Stored); });
        TSaveSettingsContainerSpr& block = FHost.Block();
        // The box must be pick-only, otherwise a stored format could simply be shown as typed.
        ASSERT_FALSE(block.FormatBox()->isEditable());
        EXPECT_EQ(QStringToUtf8(block.FormatBox()->currentText()), c.Kept);
        EXPECT_EQ(QStringToUtf8(block.ValFormat()), c.Kept);
        ASSERT_TRUE(FHost.Ok());
        EXPECT_EQ(FHost.Saved("output", "format"), c.Kept);
    }
}

TEST_F(OptionsPageOverTime, AProfileChosenLaterShowsItsPatternsInTheLanguageInUse)
{
    for (const int32_t language : {0, kGerman}) {
        SCOPED_TRACE(language);
        // Starts on one profile and switches to spImgDefNew afterwards, so the name patterns come
        // from the later choice.
        FHost.Start(language, spImgDefFromFile);
        TSaveSettingsContainerSpr& block = FHost.Block();
        block.SetStorageProfile(spImgDefNew);
        const QString shown = TSaveSettingsContainerSpr::TranslatePlaceholders(QStringLiteral("%yyyy%-%mm%-%dd%"),
                                                                                 language);
        EXPECT_EQ(block.NameBox()->currentText(), shown);
        EXPECT_EQ(block.NameBox()->itemText(0), shown);
        ASSERT_TRUE(FHost.Ok());
        // The saved name goes through the same translation as the shown text before the two are
        // compared.
        EXPECT_EQ(TSaveSettingsContainerSpr::TranslatePlaceholders(Utf8ToQString(FHost.Saved("output", "name")),
                                                                   language),
                  shown);
    }
}

// ---- captions and dates ----

TEST_F(OptionsPageOverTime, ATwoPartLabelWithoutACaptionIdShowsItsColonAndUnit)
{
    for (const int32_t language : {0, kGerman}) {
        SCOPED_TRACE(language);
        FHost.Start(language);
        auto* label = dynamic_cast<TMultiLabel*>(Page().CaptionControlOf(Ids().Minutes));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->CaptionLeft(), LanguageStrings[realtext::Duration] + ":");
        EXPECT_EQ(label->CaptionRight(), LanguageStrings[realtext::Seconds]);
        // Guards against both sides being empty, which would make the equality above pass
        // trivially.
        EXPECT_FALSE(label->CaptionRight().empty());
    }
}

TEST_F(OptionsPageOverTime, ADateTypedOverTheShownOneThatEndsAsNoDateChangesNothing)
{
    FHost.Start();
    OpenTab(Ids().Real.TabNumbers);
    const int32_t until = Ids().Real.Until;
    auto* edit = qobject_cast<TDateTimeEdit*>(FHost.ControlOf(until));
    ASSERT_NE(edit, nullptr);
    const QString shown = edit->text();
    const std::string value = FHost.At(until).ValueText;
    FHost.Events.clear();
    // Typed from the start of the field over what it shows, as a user who
    // clicks into it does: the first digits read as a day for a moment.
    edit->setFocus();
    // Typing starts at position 0 over the shown text without selecting it, so partial input is
    // read along the way.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "2027-03-15 08:30");
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), shown) << "the field shows the date it had";
    EXPECT_EQ(FHost.At(until).ValueText, value);
    // Reports are optional, but if any came, the last must restore the earlier value.
    if (!FHost.Events.empty()) {
        EXPECT_EQ(FHost.Events.back().Text, value) << "a change on the way is taken back aloud";
    }
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(FHost.Saved("numbers", "until"), value);
}

// ---- tabs keep their width ----

TEST_F(OptionsPageOverTime, ATabKeepsItsWidthWhenReopenedSwitchedAndReset)
{
    FHost.Start(0, spImgDefNew, 760);
    const int32_t tab = Ids().Real.TabNumbers;
    OpenTab(tab);
    QWidget* content = Page().TabWidgetsOf(tab).ContentPanel;
    QWidget* lineBreak = FHost.ControlOf(Ids().Real.LineBreak);
    ASSERT_TRUE(content && lineBreak);
    const int width = content->width();
    const int controlWidth = lineBreak->width();
    // Only a content wider than 600 makes the reference widths below mean anything.
    ASSERT_GT(width, 600);
    auto expectWidths = [&](const char* AAfter) {
        // Events are processed first so any pending layout runs before the widths are compared.
        QApplication::processEvents();
        EXPECT_EQ(content->width(), width) << AAfter;
        EXPECT_EQ(lineBreak->width(), controlWidth) << AAfter;
    };
    // Closed and opened with the header button.
    QWidget* button = Page().TabWidgetsOf(tab).HeaderButton;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_FALSE(Page().Tabs[static_cast<size_t>(tab)]->Open);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(Page().Tabs[static_cast<size_t>(tab)]->Open);
    expectWidths("closed and reopened");
    // Switched off and on with the header check box, which opens the tab too.
    auto* check = qobject_cast<QCheckBox*>(Page().TabWidgetsOf(tab).HeaderControl);
    ASSERT_NE(check, nullptr);
    // The first click switches the tab off and the second switches it on, which also opens it.
    ClickBox(check);
    ClickBox(check);
    ASSERT_TRUE(Page().Tabs[static_cast<size_t>(tab)]->Open);
    expectWidths("switched off and on");
    // Reset closes it (its default); opened again it has its width.
    FHost.Reset();
    OpenTab(tab);
    expectWidths("reset and opened");
    // Opened by Reset: a tab open by default.
    const int32_t lists = Ids().Real.TabLists;
    QWidget* listContent = Page().TabWidgetsOf(lists).ContentPanel;
    const int listWidth = listContent->width();
    // This tab is open by default: a click closes it, and Reset must reopen it at its earlier
    // width.
    QTest::mouseClick(Page().TabWidgetsOf(lists).HeaderButton, Qt::LeftButton);
    ASSERT_FALSE(Page().Tabs[static_cast<size_t>(lists)]->Open);
    FHost.Reset();
    ASSERT_TRUE(Page().Tabs[static_cast<size_t>(lists)]->Open);
    QApplication::processEvents();
    EXPECT_EQ(listContent->width(), listWidth);
}

} // namespace
