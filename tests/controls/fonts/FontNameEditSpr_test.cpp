/*
 * Checks the font-name field that pairs a line edit with a "..." button opening a font dialog.
 * Each test either types into the edit, calls SetFontName, or clicks the button while a
 * DialogScript drives the dialog that opens. OnChange firing is recorded by the fixture, so a test
 * can check both the resulting name and how many change notifications were sent.
 */
#include "FontNameEditSpr.h"

#include "FontListBox.h"
#include "ScriptedDialogs.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using tktest::DialogScript;
using tktest::FindDialogWidget;

// Shows the field and records FontName() each time OnChange fires, so a test can compare both the
// number of notifications and the value each one carried.
struct TEditFixture {
    TEditFixture()
    {
        Edit.OnChange = [this](QObject* Sender) {
            // Every notification must name this field as its sender.
            EXPECT_EQ(Sender, &Edit);
            Seen.push_back(Edit.FontName());
        };
        Edit.show();
    }
    TFontNameEditSpr Edit;
    std::vector<std::string> Seen;
};

TEST(FontNameEditSpr, NewFieldIsEmptyAndHundredWide)
{
    TFontNameEditSpr edit;
    EXPECT_EQ(edit.width(), 100);
    EXPECT_EQ(edit.FontName(), "");
    EXPECT_TRUE(edit.Edit()->text().isEmpty());
    EXPECT_EQ(edit.Button()->text(), QStringLiteral("..."));
    EXPECT_EQ(edit.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(edit.AutoSize());
}

TEST(FontNameEditSpr, TypingAndWritingFireOnChange)
{
    TEditFixture f;
    QTest::keyClicks(f.Edit.Edit(), QStringLiteral("Nimbus"));
    // One notification per keystroke, each carrying the partial text typed so far.
    EXPECT_EQ(f.Seen, (std::vector<std::string>{"N", "Ni", "Nim", "Nimb", "Nimbu", "Nimbus"}));
    // The tooltip follows the text, so a long name stays readable when the field is narrow.
    EXPECT_EQ(f.Edit.Edit()->toolTip(), QStringLiteral("Nimbus"));
    f.Seen.clear();
    f.Edit.SetFontName("Nimbus");
    // Writing the name the field already holds sends no notification.
    EXPECT_TRUE(f.Seen.empty());
    f.Edit.SetFontName("DejaVu Serif");
    EXPECT_EQ(f.Seen, std::vector<std::string>{"DejaVu Serif"});
    EXPECT_EQ(f.Edit.Edit()->text(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(f.Edit.Edit()->toolTip(), QStringLiteral("DejaVu Serif"));
}

TEST(FontNameEditSpr, ChoosingInTheDialog)
{
    TEditFixture f;
    f.Edit.SetFontName("Start Face");
    f.Seen.clear();
    std::string picked;
    DialogScript script;
    // The script runs inside the dialog that the button click opens, so these checks see the
    // dialog's widgets while it is still showing.
    script.Then([&](QDialog& d) {
        auto* name = qobject_cast<QLineEdit*>(FindDialogWidget(d, "e_fontname"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Start Face"));
        // The advanced filters are offered.
        EXPECT_TRUE(FindDialogWidget(d, "bt_advanced")->isVisible());
        auto* list = qobject_cast<TFontListBox*>(FindDialogWidget(d, "lb_fonts"));
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->Count(), 0);
        list->grab();
        // Click inside the first row of the list; the dialog's name edit takes the clicked face,
        // and the test reads it back before pressing OK.
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
        picked = QStringToUtf8(name->text());
        QTest::mouseClick(FindDialogWidget(d, "bt_ok"), Qt::LeftButton);
    });
    QTest::mouseClick(f.Edit.Button(), Qt::LeftButton);
    ASSERT_FALSE(picked.empty());
    EXPECT_NE(picked, "Start Face");
    EXPECT_EQ(f.Edit.FontName(), picked);
    // OK with a new name updates the field and sends exactly one notification.
    EXPECT_EQ(f.Seen, std::vector<std::string>{picked});

    // Cancel changes nothing, whatever the dialog's edit held.
    f.Seen.clear();
    script.Then([](QDialog& d) {
        qobject_cast<QLineEdit*>(FindDialogWidget(d, "e_fontname"))->setText(QStringLiteral("Other"));
        QTest::mouseClick(FindDialogWidget(d, "bt_cancel"), Qt::LeftButton);
    });
    QTest::mouseClick(f.Edit.Button(), Qt::LeftButton);
    EXPECT_EQ(f.Edit.FontName(), picked);
    EXPECT_TRUE(f.Seen.empty());

    // OK on the same name is silent.
    script.Then([](QDialog& d) { QTest::mouseClick(FindDialogWidget(d, "bt_ok"), Qt::LeftButton); });
    // The dialog starts from the current name, so pressing OK at once changes nothing and stays
    // silent.
    QTest::mouseClick(f.Edit.Button(), Qt::LeftButton);
    EXPECT_TRUE(f.Seen.empty());
}

} // namespace
