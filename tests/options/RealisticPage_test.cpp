// A program's options page used as its user uses it: clicks and keys in a
// shown window, OK, a restart on the saved file, Reset, language switches and
// a hand-edited settings file.
#include "RealisticPage.h"

#include "ClickBox.h"
#include "OptionsTestSupport.h"

#include "AdvancedComboBox.h"
#include "CheckBoxML.h"
#include "IDComboBox.h"
#include "LanguageStrings.h"
#include "MultiLabel.h"
#include "NumberComboBox.h"
#include "QorDocINI.h"
#include "QtBridge.h"
#include "TestSupport.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace optionstest;

namespace {

constexpr int32_t kGerman = 1;

class RealisticPageTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTranslations(); }
    void SetUp() override { SetLanguage(0); }
    void TearDown() override
    {
        FHost.Stop();
        SetLanguage(0);
    }

    const RealisticPage& Ids() const { return FHost.Ids(); }
    const TSettingsContainerControl& At(int32_t AIndex) const { return FHost.At(AIndex); }
    QAbstractButton* Button(int32_t AIndex) const { return qobject_cast<QAbstractButton*>(FHost.ControlOf(AIndex)); }
    std::string Saved(const std::string& ASection, const std::string& AKey) const
    {
        TDocINI document;
        document.SetText(FHost.SavedText());
        return document.ReadString(ASection, AKey, "<none>");
    }
    // Types into an edit as a user does: select all, then the keys.
    void TypeInto(int32_t AIndex, const std::string& AText)
    {
        auto* edit = qobject_cast<QLineEdit*>(FHost.ControlOf(AIndex));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, Utf8ToQString(AText));
    }
    // Picks an entry of a drop-down list with the keys.
    void PickWithKeys(int32_t AIndex, int ASteps)
    {
        QWidget* combo = FHost.ControlOf(AIndex);
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        for (int i = 0; i < ASteps; ++i)
            QTest::keyClick(combo, ASteps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }

    tktest::TempDir FFolder;
    RealisticHost FHost{FFolder.str()};
};

TEST_F(RealisticPageTest, ChoicesComeBackAfterOkAndRestart)
{
    FHost.Start();
    TypeInto(Ids().Author, "Ada");
    ClickBox(FHost.ControlOf(Ids().Preview));
    ClickBox(FHost.ControlOf(Ids().ModeSlow));
    ClickBox(FHost.ControlOf(Ids().OrderDate));
    PickWithKeys(Ids().Confirm, 1);
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(Saved("general", "author"), "Ada");
    EXPECT_EQ(Saved("choices", "preview"), "0");
    EXPECT_EQ(Saved("choices", "mode"), "slow");
    EXPECT_EQ(Saved("choices", "order"), "date");

    FHost.Restart();
    EXPECT_EQ(qobject_cast<QLineEdit*>(FHost.ControlOf(Ids().Author))->text(), "Ada");
    EXPECT_FALSE(Button(Ids().Preview)->isChecked());
    EXPECT_TRUE(Button(Ids().ModeSlow)->isChecked());
    EXPECT_TRUE(Button(Ids().OrderDate)->isChecked());
    EXPECT_EQ(At(Ids().Mode).ValueText, "slow");
    EXPECT_EQ(At(Ids().Confirm).ValueText, Saved("choices", "confirm"));
}

} // namespace
