#include "QorSettingsObjectWindow.h"

#include "LanguageStrings.h"
#include "PickerSettings.h"
#include "QorTextFiles.h"
#include "ScriptedDialogs.h"
#include "SettingsTestSupport.h"
#include "TestSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using settingstest::SettingsFolders;

template <class T = QWidget> T* Child(TSettingsWindow& AWindow, const QString& AName)
{
    return AWindow.Window() ? AWindow.Window()->findChild<T*>(AName) : nullptr;
}

QStringList TabNames(TSettingsWindow& AWindow)
{
    QStringList names;
    QTabWidget* pc = AWindow.Window()->pc;
    for (int i = 0; i < pc->count(); ++i)
        names << pc->widget(i)->objectName();
    return names;
}

QStringList RadioNames(QWidget* ATab)
{
    QStringList names;
    for (QRadioButton* radio : ATab->findChildren<QRadioButton*>())
        names << radio->objectName();
    return names;
}

std::string ReadFile(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SettingsWindowTest : public SettingsFolders {
protected:
    void SetUp() override
    {
        SettingsFolders::SetUp();
        FSettings.ProgName = "Tinkola";
        FSettings.Languages = TLanguageSet::All();
    }
    void TearDown() override
    {
        FWindow.reset();
        SettingsFolders::TearDown();
    }
    TSettingsWindow& Window()
    {
        if (!FWindow)
            FWindow = std::make_unique<TSettingsWindow>(FSettings);
        return *FWindow;
    }

    TSettingsObj FSettings;
    std::unique_ptr<TSettingsWindow> FWindow;
};

// ---- structure ----

TEST_F(SettingsWindowTest, NoProgramPagesGiveLanguageAndSaveTabs)
{
    Window().ShowSettingsWindow(0);
    EXPECT_EQ(TabNames(Window()), (QStringList{"tab_lang", "tab_save"}));
    EXPECT_EQ(Window().Window()->windowTitle(), "Settings");
    EXPECT_EQ(Window().Window()->pc->objectName(), "pc");
}

TEST_F(SettingsWindowTest, MissingPageKeepsTheFirstTab)
{
    Window().ShowSettingsWindow(kSettingsPageSystemIntegration);
    EXPECT_EQ(Window().Window()->pc->currentIndex(), 0);
    EXPECT_EQ(Child(Window(), "tab_systemintegration"), nullptr);
}

TEST_F(SettingsWindowTest, LanguageRadiosFollowTheLanguageOrder)
{
    FSettings.Languages.Exclude(langSR);
    Window().ShowSettingsWindow(kSettingsPageLanguage);
    QStringList expected;
    for (int n : {0, 1, 2, 4, 6, 9, 8, 12, 3, 7, 13, 10, 5})
        expected << "rb_language_" + QString::number(n);
    EXPECT_EQ(RadioNames(Child(Window(), "tab_lang")), expected);
    EXPECT_TRUE(Child<QRadioButton>(Window(), "rb_language_0")->isChecked());
}

TEST_F(SettingsWindowTest, CodePageTabOffersFourteenCodes)
{
    FSettings.TabCodePage = true;
    Window().ShowSettingsWindow(kSettingsPageCodePage);
    QWidget* tab = Child(Window(), "tab_codepage");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(TabNames(Window()).first(), "tab_codepage");
    TIntArray codes;
    GetEncodingList(codes);
    QStringList expected;
    for (int32_t code : codes)
        if (code != 65002 && code != 64999)
            expected << "rb_codepage_" + QString::number(code);
    EXPECT_EQ(expected.size(), 14);
    EXPECT_EQ(RadioNames(tab), expected);
    EXPECT_TRUE(Child<QRadioButton>(Window(), "rb_codepage_65001")->isChecked());
}

} // namespace
