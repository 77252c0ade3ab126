/*
 * Tests how TZebProgObj picks its start language and what a language switch changes.
 * StartLanguageOf is checked through a table of stored code, locale, fallback and offered
 * languages. The LanguageSwitch fixture gives the program a main window, all languages and a
 * locale source fed from FLocale. It then checks the precedence of the lang.cfg files over the
 * locale. It also checks that a switch relabels labels, menus, Qt's own dialogs, layout direction
 * and window title, and that OnLanguageChange comes last.
 */
#include "ZebProgObj.h"

#include "LanguageStrings.h"
#include "QorSettingsObjectWindow.h"
#include "SettingsTestSupport.h"
#include "Translations.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTest>
#include <QTranslator>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using settingstest::SettingsFolders;

TEST(StartLanguage, StoredCodesAndLocales)
{
    const TLanguageSet all = TLanguageSet::All();
    struct Case {
        const char* stored;
        const char* locale;
        const char* fallback;
        TLanguageSet offered;
        int32_t expected;
    };
    // A stored code matches whole and ignores case and a trailing CR, so "PTBR\r" gives 3 like
    // "ptbr". A code that is not offered, or that is unknown like "pt", gives 0 without the locale
    // being consulted. A locale is read by its language part, ignoring case and any
    // ".codeset@modifier". Only pt_BR uses the country; pt_PT gives 0. An empty locale falls back
    // to the fallback code ("nl" gives 8), while "C" and the three-letter "daa" give 0.
    const Case cases[] = {
        // A stored code is compared whole.
        {"fr", "de_DE", "de", all, 6},
        {"ptbr", "", "", all, 3},
        {"PTBR\r", "", "", all, 3},
        {"ptbr", "", "", {langEN, langDE}, 0},
        {"zhsimp", "", "", all, 5},
        {"pt", "de_DE", "de", all, 0}, // not a code the language page writes; the locale is not asked
        {"frde", "", "", all, 0},
        // Locales by their language part; the country selects nothing but Brazil.
        {"", "es_AR", "es", {langEN, langES, langAR}, 4},
        {"", "es_AR", "es", {langEN, langAR}, 0},
        {"", "en_DK", "en", all, 0},
        {"", "de_IT", "de", all, 1},
        {"", "de_AT.UTF-8@euro", "de", all, 1},
        {"", "pt_PT", "pt", all, 0},
        {"", "pt_BR", "pt", all, 3},
        {"", "PT_br.utf8", "", all, 3},
        {"", "pt_BR", "pt", {langEN, langDE}, 0},
        {"", "zh_CN", "zh", all, 5},
        {"", "sr_RS", "sr", all, 11},
        {"", "sr_RS", "sr", {langEN, langDE}, 0},
        {"", "ar_EG", "ar", all, 13},
        {"", "ja_JP", "ja", {langEN, langJA}, 10},
        {"", "", "nl", all, 8},
        {"", "C", "", all, 0},
        {"", "", "", all, 0},
        {"", "daa_DK", "daa", all, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartLanguageOf(c.stored, c.locale, c.fallback, c.offered), c.expected)
            << "'" << c.stored << "' '" << c.locale << "'";
}

class LanguageSwitch : public SettingsFolders {
protected:
    void SetUp() override
    {
        SettingsFolders::SetUp();
        RegisterTranslations();
        FProg = std::make_unique<TZebProgObj>(&FForm);
        FProg->SetProgName("Tinkola");
        FProg->SetLanguages(TLanguageSet::All());
        FProg->ProgID = "XJ";
        // Keeps the results independent of the machine's locale. The fallback is the part before
        // '_', so "de_DE" gives "de"; with no '_', find returns npos and substr keeps the whole
        // string.
        FProg->LocaleCodesSource = [this](std::string& ALocale, std::string& AFallback) {
            ALocale = FLocale;
            AFallback = FLocale.substr(0, FLocale.find('_'));
        };
    }
    void TearDown() override
    {
        FProg.reset();
        // The layout direction and the language table are shared by the whole application, so they
        // are reset here to keep them from leaking into the next test.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        SetLanguage(0);
        SettingsFolders::TearDown();
    }

    // Declared before FProg, so it outlives the program object even without the explicit reset in
    // TearDown.
    QMainWindow FForm;
    std::unique_ptr<TZebProgObj> FProg;
    std::string FLocale = "de_DE";
};

TEST_F(LanguageSwitch, ProgramFolderFileOverPerUserFileOverLocale)
{
    // With no lang.cfg anywhere, the locale de_DE decides (1). The per-user file then wins with es
    // (4), and the program folder file beats both with fr (6).
    EXPECT_EQ(FProg->ChooseStartLanguage(), 1) << "locale";
    std::filesystem::create_directories(UserFolder());
    tktest::WriteFileBytes(UserFolder() + "lang.cfg", "lang=es\r\n");
    EXPECT_EQ(FProg->ChooseStartLanguage(), 4) << "per-user file";
    tktest::WriteFileBytes(ProgramFolder() + "lang.cfg", "lang=fr\r\n");
    EXPECT_EQ(FProg->ChooseStartLanguage(), 6) << "program folder file";

    // The chosen language reaches the program, its settings object, its info dialog and the shared
    // LanguageStrings table alike.
    FProg->DetectStartLanguage();
    EXPECT_EQ(FProg->GetLanguage(), 6);
    EXPECT_EQ(FProg->Settings().GetLanguage(), 6);
    EXPECT_EQ(FProg->InfoDialog().GetLanguage(), 6);
    EXPECT_EQ(LanguageStrings[11], "Paramètres");
}

TEST_F(LanguageSwitch, GermanRelabelsLinksMenusAndLabels)
{
    // Parented to FForm, which therefore owns and deletes it.
    auto* label = new QLabel(&FForm);
    FProg->RegisterDonateLabel(label);
    FProg->AddSettingsPage(14, "general");
    FProg->AddSettingsPage(465, "clipboard");
    FProg->BuildMenus();
    FProg->SetLanguage(0);
    EXPECT_EQ(label->text().toStdString(), "www.vendaromedia.example/donate - Thank you");

    FProg->SetLanguage(1);
    EXPECT_EQ(label->text().toStdString(), "de.vendaromedia.example/spenden - Danke");
    EXPECT_EQ(FForm.findChild<QAction*>("m_settings_tab0")->text(), "Allgemein");
    EXPECT_EQ(FForm.findChild<QAction*>("m_settings_tab1")->text(), "Zwischenablage");
    EXPECT_EQ(FForm.findChild<QMenu*>("m_settings")->title(), "Einstellungen");
    // A doubled "&&" in a menu title displays as a single ampersand.
    EXPECT_EQ(FForm.findChild<QMenu*>("m_info")->title(), "Info && Hilfe") << "the menu shows one ampersand";
    EXPECT_EQ(FProg->Settings().ProgURLRef, "&rf=xjewde210413");
    EXPECT_EQ(FProg->InfoDialog().ProgURLRef, "&rf=xjhwde210413");
}

// Qt's own dialogs and menus speak the program's language, checked against
// Qt's translation files themselves.
TEST_F(LanguageSwitch, QtsOwnDialogsAndMenusFollowTheLanguage)
{
    const auto labelTexts = [](const QWidget& AWidget) {
        QStringList texts;
        for (const QLabel* label : AWidget.findChildren<QLabel*>())
            texts << label->text();
        return texts;
    };
    const auto undoCaption = [] {
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        // Takes the caption of the line edit's first context-menu action and cuts off the shortcut
        // that follows the tab.
        return menu->actions().value(0) ? menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0) : QString();
    };
    struct Case {
        int32_t Language;
        const char* File; // empty: Qt's English
    };
    const Case cases[] = {{1, "qtbase_de"}, {13, "qtbase_ar"}, {3, "qtbase_pt_BR"}, {5, "qtbase_zh_CN"}, {0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        QTranslator reference;
        // English cases load no reference, so the expected text is the untranslated source text.
        if (*c.File) {
            ASSERT_TRUE(reference.load(QString::fromLatin1(c.File), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                << c.File << " is missing: install qt6-translations-l10n";
        }
        const auto expected = [&](const char* AContext, const char* AText) {
            const QString translated = *c.File ? reference.translate(AContext, AText) : QString();
            // Falls back to the source text when the reference has no translation for it.
            return translated.isEmpty() ? QString::fromLatin1(AText) : translated;
        };
        FProg->SetLanguage(c.Language);
        QColorDialog dialog;
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QString basic = expected("QColorDialog", "&Basic colors");
        if (*c.File) {
            // Makes sure the reference really translates, so that the label check cannot pass on
            // English text alone.
            EXPECT_NE(basic, QStringLiteral("&Basic colors"));
        }
        EXPECT_TRUE(labelTexts(dialog).contains(basic)) << labelTexts(dialog).join(" | ").toStdString();
        EXPECT_EQ(undoCaption(), expected("QLineEdit", "&Undo"));
    }
    // A dialog open during a switch follows it.
    FProg->SetLanguage(1);
    QColorDialog open;
    open.setOption(QColorDialog::DontUseNativeDialog);
    open.show();
    // The dialog is already open when the language switches back to English.
    FProg->SetLanguage(0);
    // Qt posts the change to every window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return labelTexts(open).contains(QStringLiteral("&Basic colors")); }, 20000));
}

TEST_F(LanguageSwitch, ArabicTurnsTheLayoutRightToLeftAndBack)
{
    FProg->SetLanguage(13);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(FForm.layoutDirection(), Qt::RightToLeft);
    // Any language other than Arabic, here 4, turns both the application and the window back to
    // left-to-right.
    FProg->SetLanguage(4);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(FForm.layoutDirection(), Qt::LeftToRight);
}

TEST_F(LanguageSwitch, TheWindowTitleFollowsTheGermanName)
{
    FProg->SetLanguage(1);
    EXPECT_EQ(FForm.windowTitle(), "") << "without a German name the title is left to the start";
    FProg->ProgNameDE = "Tinkola DE";
    FProg->SetLanguage(1);
    EXPECT_EQ(FForm.windowTitle(), "Tinkola DE");
    FProg->SetLanguage(0);
    EXPECT_EQ(FForm.windowTitle(), "Tinkola");
}

TEST_F(LanguageSwitch, ThePickedLanguageReachesTheProgramAfterEverythingElse)
{
    FProg->BuildMenus();
    std::string seen;
    FProg->OnLanguageChange = [&](int32_t ALanguage) {
        seen = std::to_string(ALanguage) + " " + FForm.findChild<QMenu*>("m_settings")->title().toStdString();
    };
    // As the settings window's language page does it.
    FProg->Settings().SetLanguage(6);
    FProg->Settings().OnLanguageChange(6);
    EXPECT_EQ(seen, "6 Paramètres");
    EXPECT_EQ(FProg->GetLanguage(), 6);
}

} // namespace
