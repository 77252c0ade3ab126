/*
 * Tests how TZebProgObj builds its main menu bar on a window and fills it, and how it turns
 * addresses into links that it opens. The Menus fixture ties a fresh program object to its own
 * QMainWindow and registers two settings pages. Each test calls BuildMenus and often SetLanguage,
 * then inspects the actions found by object name under the window. The link tests need no window:
 * they call GetLink, CompleteURL, BuildReferrer and OpenURL directly. An injected URLOpener
 * records addresses instead of launching anything, except in the last test, which clears the
 * search path so that no browser can be found.
 */
#include "ZebProgObj.h"

#include "QorSettingsObjectWindow.h"
#include "ScriptedDialogs.h"
#include "SettingsTestSupport.h"

#include "DialogRunner.h"

#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

using settingstest::SettingsFolders;

// Name and tag of one menu action, so a whole menu can be compared with a single EXPECT_EQ. The
// defaulted == compares both fields.
struct TItem {
    std::string Name;
    int32_t Tag;
    bool operator==(const TItem&) const = default;
};

// Lets gtest print a failing item as Name:Tag instead of raw bytes.
std::ostream& operator<<(std::ostream& AOut, const TItem& AItem) { return AOut << AItem.Name << ":" << AItem.Tag; }

// Collects the actions in menu order. An action without a "tag" property gives an invalid
// QVariant, whose toInt is 0, so separators read as tag 0.
std::vector<TItem> ItemsOf(const QMenu* AMenu)
{
    std::vector<TItem> items;
    for (const QAction* action : AMenu->actions())
        items.push_back({action->objectName().toStdString(), action->property("tag").toInt()});
    return items;
}

// Top-level menus are identified by the object name of their menuAction, which is why the tests
// that pre-fill the bar name that action.
QStringList BarMenus(const QMenuBar* ABar)
{
    QStringList names;
    for (const QAction* action : ABar->actions())
        names << action->objectName();
    return names;
}

// Each test gets a new window and program. The URLOpener appends to FOpened instead of opening a
// browser.
class Menus : public SettingsFolders {
protected:
    void SetUp() override
    {
        // The base set-up runs before the program object is created. TearDown reverses this order,
        // so the program is destroyed before the base fixture tears down.
        SettingsFolders::SetUp();
        FProg = std::make_unique<TZebProgObj>(&FForm);
        FProg->SetProgName("Tinkola");
        FProg->SetProgFileExtSettings("xjs");
        FProg->ProgID = "XJ";
        // Captures this, so FOpened collects every opened address in call order for later
        // comparison.
        FProg->URLOpener = [this](const std::string& AURL) { FOpened.push_back(AURL); };
        // Pages added in this order become m_settings_tab0 and m_settings_tab1. Their menu tags
        // are the indexes 0 and 1, not these page numbers.
        FProg->AddSettingsPage(14, "general");
        FProg->AddSettingsPage(465, "clipboard");
        FProg->SettingsTabAutoStart = true;
    }
    void TearDown() override
    {
        // Destroys the program while FForm is still alive and before the base tear-down runs.
        FProg.reset();
        SettingsFolders::TearDown();
    }
    // Gives the program addresses in four languages, so one entry of the software menu matches its
    // own page.
    void UsePickerPages()
    {
        FProg->ProgWebsiteEN = "www.vendaromedia.example/tinkola";
        FProg->ProgWebsiteDE = "de.vendaromedia.example/tinkola";
        FProg->ProgWebsiteES = "es.vendaromedia.example/tinkola";
        FProg->ProgWebsiteFR = "fr.vendaromedia.example/tinkola";
    }
    // findChild searches the whole tree under the form and returns null when nothing is found. The
    // tests dereference the result directly, so a missing name crashes the test instead of failing
    // it.
    QMenu* Menu(const char* AName) { return FForm.findChild<QMenu*>(AName); }
    QAction* Item(const char* AName) { return FForm.findChild<QAction*>(AName); }

    // Declared before FProg, so FProg is destroyed first even without TearDown.
    QMainWindow FForm;
    std::unique_ptr<TZebProgObj> FProg;
    std::vector<std::string> FOpened;
};

TEST_F(Menus, TheThreeMenusWithTheirItems)
{
    FProg->BuildMenus();
    // Captions are set by SetLanguage, so the texts below are checked in language 0.
    FProg->SetLanguage(0);
    ASSERT_NE(FProg->MainMenu(), nullptr);
    EXPECT_EQ(FProg->MainMenu()->objectName(), "MainMenu");
    EXPECT_EQ(BarMenus(FProg->MainMenu()), (QStringList{"m_settings", "m_software", "m_info"}));

    // With the default switches there are ten items: two page items, then three groups separated
    // by dividers.
    EXPECT_EQ(ItemsOf(Menu("m_settings")), (std::vector<TItem>{{"m_settings_tab0", 0},
                                                               {"m_settings_tab1", 1},
                                                               {"m_settings_divider1", 0},
                                                               {"m_settings_systemintegeration", 7003},
                                                               {"m_settings_fileassociations", 7003},
                                                               {"m_settings_divider2", 0},
                                                               {"m_settings_language", 7001},
                                                               {"m_settings_divider3", 0},
                                                               {"m_settings_reset", 0},
                                                               {"m_settings_save", 7002}}));
    EXPECT_EQ(Item("m_settings_tab0")->text(), "General");
    EXPECT_EQ(Item("m_settings_save")->text(), "Save or Load Settings...");
    EXPECT_TRUE(Item("m_settings_divider2")->isSeparator());
    // Each divider's text is empty, so the separator draws nothing even in styles that show
    // separator text.
    EXPECT_TRUE(Item("m_settings_divider2")->text().isEmpty()) << "a separator draws its text in some styles";

    const std::vector<TItem> software = ItemsOf(Menu("m_software"));
    // 23 entries: the first 19 (indexes 0 to 18) precede m_software19, which is followed by a
    // separator and two further entries.
    ASSERT_EQ(software.size(), 23u);
    EXPECT_EQ(software[19], (TItem{"m_software19", 5002}));
    EXPECT_TRUE(Item("m_software20")->isSeparator());
    EXPECT_TRUE(Item("m_software20")->text().isEmpty());
    EXPECT_EQ(Item("m_software21")->text(),
              "www.vendaromedia.example/individual - Individual Software Solutions for every Purpose");

    std::vector<TItem> info = ItemsOf(Menu("m_info"));
    ASSERT_EQ(info.size(), 14u);
    // The first six info items carry tags 5000 to 5005, in the same order as their names.
    for (int32_t i = 0; i <= 5; ++i)
        EXPECT_EQ(info[static_cast<size_t>(i)], (TItem{"m_info" + std::to_string(i), 5000 + i}));
    // In Qt, "&&" in a title stands for one literal ampersand and is not a mnemonic.
    EXPECT_EQ(Menu("m_info")->title(), "Info && Help");
    EXPECT_EQ(Item("m_info0")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(Item("m_info7")->text(), "www.vendaromedia.example/prog - Website of this software");
    EXPECT_EQ(Item("m_info11")->text(),
              "en.answers.vendaromedia.example/programs - Forum and tutorials for this software");
}

TEST_F(Menus, SettingsItemsFollowTheSwitches)
{
    FProg->SetSettingsTabCodePage(true);
    FProg->SettingsTabContextMenu = true;
    FProg->SetSettingsTabLanguage(false);
    FProg->SetSettingsTabSaveSettings(false);
    FProg->MenuSettingsShowReset = false;
    FProg->BuildMenus();
    // Switching off language, saving and reset removes those items together with every divider.
    // The context-menu switch renames the association item.
    EXPECT_EQ(ItemsOf(Menu("m_settings")), (std::vector<TItem>{{"m_settings_tab0", 0},
                                                               {"m_settings_tab1", 1},
                                                               {"m_settings_codepage", 7000},
                                                               {"m_settings_systemintegeration", 7003},
                                                               {"m_settings_filefolderassociations", 7003}}));
}

// Building again must not add a second bar, duplicate menus, or repeat the ten settings items.
TEST_F(Menus, BuildingTwiceAddsNothing)
{
    FProg->BuildMenus();
    FProg->BuildMenus();
    EXPECT_EQ(BarMenus(FProg->MainMenu()), (QStringList{"m_settings", "m_software", "m_info"}));
    EXPECT_EQ(Menu("m_settings")->actions().size(), 10);
    EXPECT_EQ(FForm.findChildren<QMenuBar*>().size(), 1);
}

TEST_F(Menus, AnExistingMenuBarKeepsItsMenusFirst)
{
    QMenu* file = FForm.menuBar()->addMenu("File");
    file->menuAction()->setObjectName("m_file");
    FProg->BuildMenus();
    // The program uses the window's existing bar as its main menu and appends its own menus after
    // the menus already there.
    EXPECT_EQ(FProg->MainMenu(), FForm.menuBar());
    EXPECT_EQ(BarMenus(FForm.menuBar()), (QStringList{"m_file", "m_settings", "m_software", "m_info"}));
}

// The window's own m_settings menu is named on the QMenu itself, so Menu() finds it and it is
// filled where it stands.
TEST_F(Menus, TheWindowsOwnSettingsMenuIsFilledInPlace)
{
    QMenu* settings = FForm.menuBar()->addMenu("Settings");
    settings->setObjectName("m_settings");
    QMenu* view = FForm.menuBar()->addMenu("View");
    view->menuAction()->setObjectName("m_view");
    FProg->BuildMenus();
    EXPECT_EQ(settings->actions().size(), 10);
    EXPECT_EQ(FForm.menuBar()->actions().first(), settings->menuAction());
    // Settings, View, software and info: four actions, so the settings menu was not appended
    // again.
    EXPECT_EQ(FForm.menuBar()->actions().size(), 4) << "not appended a second time";

    // A menu that already has items is left alone.
    QMainWindow other;
    // A second program built on a separate window, so the fixture's program is not involved.
    TZebProgObj prog(&other);
    QMenu* own = other.menuBar()->addMenu("Settings");
    own->setObjectName("m_settings");
    own->addAction("Mine");
    prog.BuildMenus();
    // Only the user's own action is present; no program items were added.
    EXPECT_EQ(own->actions().size(), 1);
}

TEST_F(Menus, SwitchedOffMenusAndNoWindow)
{
    FProg->MenuSettings = false;
    FProg->MenuSoftware = false;
    FProg->BuildMenus();
    // With two menus switched off, only the info menu remains on the bar.
    EXPECT_EQ(BarMenus(FProg->MainMenu()), (QStringList{"m_info"}));

    // With no window, building menus and profiles must simply do nothing, and MainMenu stays null.
    TZebProgObj windowless;
    windowless.BuildMenus();
    windowless.BuildProfilesMenu();
    EXPECT_EQ(windowless.MainMenu(), nullptr);
}

// In each of languages 0, 1, 4 and 6, exactly one of the first 19 entries is hidden: the one whose
// address equals the program's own address in that language.
TEST_F(Menus, TheProgramsOwnEntryIsHiddenByItsAddress)
{
    UsePickerPages();
    FProg->BuildMenus();
    for (int32_t language : {0, 1, 4, 6}) {
        FProg->SetLanguage(language);
        int32_t hidden = 0;
        for (int32_t i = 0; i < 19; ++i)
            if (!Item(("m_software" + std::to_string(i)).c_str())->isVisible())
                ++hidden;
        EXPECT_EQ(hidden, 1) << "language " << language;
        EXPECT_FALSE(Item("m_software0")->isVisible()) << "language " << language;
    }
    // The loop ended in language 6, so captions are in French here.
    EXPECT_EQ(Item("m_software1")->text(),
              "fr.vendaromedia.example/textbrise - Rechercher et remplacer du texte dans de nombreux fichiers à la "
              "fois");

    // Clearing only the German address: language 1 hides nothing, while language 0 still hides
    // entry 0.
    FProg->ProgWebsiteDE = "";
    FProg->SetLanguage(1);
    EXPECT_TRUE(Item("m_software0")->isVisible()) << "an empty address hides nothing";
    FProg->SetLanguage(0);
    EXPECT_FALSE(Item("m_software0")->isVisible());
}

// Profile items follow the ten settings items, preceded by their own divider.
TEST_F(Menus, ProfileItems)
{
    FProg->BuildMenus();
    FProg->BuildProfilesMenu();
    EXPECT_EQ(Menu("m_settings")->actions().size(), 10) << "no profiles, no divider";

    std::filesystem::create_directories(UserFolder());
    tktest::WriteFileBytes(UserFolder() + "work.xjs", "[general]\r\n");
    tktest::WriteFileBytes(ProgramFolder() + "Evening.xjs", "[general]\r\n");
    tktest::WriteFileBytes(UserFolder() + "start.xjs", "[general]\r\n");
    // The settings are told that the profile files changed before the menu is rebuilt from them.
    FProg->Settings().OnProfilesChange();
    FProg->BuildProfilesMenu();
    std::vector<TItem> items = ItemsOf(Menu("m_settings"));
    // Three files give two profiles, because start.xjs is the start file and is not listed: 10 +
    // divider + 2 = 13.
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[10].Name, "m_settings_profiles_divider");
    EXPECT_EQ(items[11].Name, "m_settings_profiles_0");
    EXPECT_EQ(Item("m_settings_profiles_0")->text(), "Evening");
    EXPECT_EQ(Item("m_settings_profiles_1")->text(), "work");

    int32_t loads = 0;
    FProg->OnSettingsLoad = [&](TConfigSaver&) { ++loads; };
    std::string message;
    // Answers the information box the load shows; otherwise the modal dialog would block
    // trigger().
    tktest::QueueDialogStep([&](QDialog& ADialog) {
        message = ADialog.windowTitle().toStdString();
        ADialog.done(kModalOK);
    });
    // Loads "work", which must call OnSettingsLoad exactly once.
    Item("m_settings_profiles_1")->trigger();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(message, "Information") << "a profile loaded from the menu says so";

    std::filesystem::remove(UserFolder() + "work.xjs");
    std::filesystem::remove(ProgramFolder() + "Evening.xjs");
    // Once the files are gone, rebuilding removes both the profile items and their divider.
    FProg->BuildProfilesMenu();
    EXPECT_EQ(Menu("m_settings")->actions().size(), 10);
}

TEST_F(Menus, ItemsDoWhatTheySay)
{
    FProg->BuildMenus();
    FProg->SetLanguage(0);
    Item("m_settings_tab1")->trigger();
    ASSERT_NE(FProg->SettingsWindow().Window(), nullptr);
    // pc is the settings window's tab widget. The tab1 item opens the page named "tab1".
    EXPECT_EQ(FProg->SettingsWindow().Window()->pc->currentWidget()->objectName(), "tab1");
    Item("m_settings_language")->trigger();
    EXPECT_EQ(FProg->SettingsWindow().Window()->pc->currentWidget()->objectName(), "tab_lang");
    FProg->SettingsWindow().Window()->close();

    // An info item opens the info dialog at the page equal to its tag, here 5000 + 3.
    Item("m_info3")->trigger();
    EXPECT_EQ(FProg->InfoDialog().GetShownPage(), 5003);
    Item("m_software19")->trigger();
    EXPECT_EQ(FProg->InfoDialog().GetShownPage(), 5002);

    int32_t resets = 0;
    FProg->OnSettingsReset = [&](TSettingsObj&) { ++resets; };
    Item("m_settings_reset")->trigger();
    EXPECT_EQ(resets, 1);

    Item("m_software2")->trigger();
    Item("m_info12")->trigger();
    EXPECT_EQ(FOpened, (std::vector<std::string>{"http://www.vendaromedia.example/filenova&rf=xjmwen210413",
                                                 "http://www.vendaromedia.example/donate&rf=xjmwen210413"}));

    // A program event that throws ends the command, not the program.
    FProg->OnSettingsReset = [](TSettingsObj&) { throw std::runtime_error("reset failed"); };
    // The throw must be caught inside the action's handler, so trigger() returns normally.
    EXPECT_NO_THROW(Item("m_settings_reset")->trigger());
}

// ---------------------------------------------------------------------------
// Links
// ---------------------------------------------------------------------------

TEST(ZebProgObjLinks, LinksByLanguage)
{
    // The program has no window; only language and the addresses matter here.
    TZebProgObj prog;
    prog.ProgWebsiteEN = "www.vendaromedia.example/tinkola";
    prog.ProgWebsiteDE = "de.vendaromedia.example/tinkola";
    prog.ProgWebsiteES = "es.vendaromedia.example/tinkola";
    prog.ProgWebsiteFR = "fr.vendaromedia.example/tinkola";
    struct Case {
        int32_t language;
        int32_t index;
        const char* link;
    };
    // Language 7 falls back to the English links, and indexes 11 and -1 give an empty link.
    const Case cases[] = {
        {0, 0, "www.vendaromedia.example/donate"},
        {1, 0, "de.vendaromedia.example/spenden"},
        {4, 0, "es.vendaromedia.example/donar"},
        {6, 0, "fr.vendaromedia.example/donner"},
        {7, 0, "www.vendaromedia.example/donate"},
        {1, 1, "de.vendaromedia.example/tinkola"},
        {4, 2, "es.vendaromedia.example/tinkola-ayuda"},
        {6, 3, "fr.vendaromedia.example/tinkola-fonctions"},
        {1, 4, "de.vendaromedia.example/tinkola-faq"},
        {1, 5, "de.vendaromedia.example/individuell"},
        {4, 6, "es.vendaromedia.example/individual-adaptacion"},
        {6, 7, "fr.vendaromedia.example"},
        {1, 8, "de.studio.vendaromedia.example"},
        {6, 9, "en.answers.vendaromedia.example"},
        {1, 10, "de.answers.vendaromedia.example/programme"},
        {0, 11, ""},
        {0, -1, ""},
    };
    for (const Case& c : cases) {
        prog.SetLanguage(c.language);
        EXPECT_EQ(prog.GetLink(c.index), c.link) << c.language << " " << c.index;
    }
    prog.SetLanguage(0);
    // For language 0, SelectByLanguage returns the first of its four arguments.
    EXPECT_EQ(prog.SelectByLanguage("en", "de", "es", "fr"), "en");
}

TEST(ZebProgObjLinks, EveryAddressIsCompletedWithTheWebScheme)
{
    // Every address the menus can open keeps its host: none gets a second "www.".
    TZebProgObj prog;
    // Language 13 is included alongside 0, 1, 4 and 6.
    for (int32_t language : {0, 1, 4, 6, 13}) {
        prog.SetLanguage(language);
        for (int32_t index = 0; index <= 10; ++index) {
            const std::string link = prog.GetLink(index);
            // CompleteURL only prefixes the scheme here; the host is left unchanged.
            EXPECT_EQ(prog.CompleteURL(link, ""), "http://" + link) << language << " " << index;
        }
        for (const TMakerProgram& program : MakerPrograms()) {
            const std::string address = MakerProgramAddress(program, language);
            // Text from " - " onward is a caption and is cut off before completion.
            EXPECT_EQ(prog.CompleteURL(address + " - x", ""), "http://" + address);
        }
    }
    // The maker program list has 19 entries, and its first entry has the same ID as ProgID.
    EXPECT_EQ(MakerPrograms().size(), 19u);
    EXPECT_STREQ(MakerPrograms()[0].ID, "XJ");
}

TEST(ZebProgObjLinks, ReferrerAndOpenedAddresses)
{
    TZebProgObj prog;
    prog.ProgID = "XJ";
    std::vector<std::string> opened;
    prog.URLOpener = [&](const std::string& AURL) { opened.push_back(AURL); };
    // The suffix depends on both the tag and the language. An unknown language number such as 42
    // still gives a suffix, one that differs from language 0.
    EXPECT_EQ(prog.BuildReferrer("e"), "&rf=xjewen210413");
    prog.SetLanguage(42);
    EXPECT_EQ(prog.BuildReferrer("e"), "&rf=xjewxx210413");
    prog.SetLanguage(3);
    EXPECT_EQ(prog.BuildReferrer("m"), "&rf=xjmwpt210413");
    prog.SetLanguage(0);

    struct Case {
        const char* url;
        const char* tag;
        const char* opened;
    };
    const Case cases[] = {
        {"vendaromedia.com", "s", "http://www.vendaromedia.com/&rf=xjswen210413"},
        {"de.vendaromedia.de", "s", "http://de.vendaromedia.de/&rf=xjswen210413"},
        {"www.vendaromedia.example", "m", "http://www.vendaromedia.example/&rf=xjmwen210413"},
        {"www.vendaromedia.example/tinkola - Website", "m", "http://www.vendaromedia.example/tinkola&rf=xjmwen210413"},
        {"www.vendaro&media.example/tin&kola", "m", "http://www.vendaromedia.example/tinkola&rf=xjmwen210413"},
        {"https://www.VendaroMedia.example/a", "e", "https://www.VendaroMedia.example/a&rf=xjewen210413"},
        {"www.vendaromedia.example/help#colours", "h", "http://www.vendaromedia.example/help#colours"},
        {"www.example.org/vendaro", "m", "http://www.example.org/vendaro"},
        {"other.example/page", "m", "http://www.other.example/page"},
        {"en.vendaromedia.example/x", "", "http://en.vendaromedia.example/x"},
        {"http://www.example.com", "m", "http://www.example.com"},
    };
    for (const Case& c : cases)
        prog.OpenURL(c.url, c.tag);
    ASSERT_EQ(opened.size(), std::size(cases));
    for (size_t i = 0; i < opened.size(); ++i)
        EXPECT_EQ(opened[i], cases[i].opened) << cases[i].url;

    // Menu items open their caption; anything else is ignored.
    opened.clear();
    // OpenMenuItemURL opens the action's caption. A null pointer or an object that is not an
    // action opens nothing.
    QAction item("www.vendaromedia.example/tinkola - Website of this software");
    prog.OpenMenuItemURL(&item);
    prog.OpenMenuItemURL(nullptr);
    QObject other;
    prog.OpenMenuItemURL(&other);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.vendaromedia.example/tinkola&rf=xjmwen210413"}));
}

// With no browser to be found (no xdg-open nor any known browser on the
// path, no BROWSER), a menu item with an address says so and names it.
TEST(ZebProgObjLinks, MenuItemWithoutABrowserSaysThePageCouldNotBeOpened)
{
    // Empties PATH and unsets both browser variables so no browser can be found, keeping the old
    // values to restore afterwards.
    tktest::TempDir emptyBin;
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    const QByteArray defaultBrowser = qgetenv("DEFAULT_BROWSER");
    qputenv("PATH", QByteArray::fromStdString(emptyBin.path().string()));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    {
        QMainWindow form;
        TZebProgObj prog(&form);
        prog.SetProgName("Tinkola");
        prog.ProgID = "XJ";
        prog.BuildMenus();
        prog.SetLanguage(0);
        std::string text, caption;
        tktest::DialogScript script;
        // Captures the text and caption of the message box that reports the page could not be
        // opened.
        script.Then(tktest::KeepMessage(text, &caption));
        form.findChild<QAction*>("m_info12")->trigger();
        EXPECT_EQ(caption, "Tinkola");
        EXPECT_NE(text.find("could not be opened"), std::string::npos) << text;
        EXPECT_NE(text.find("http://www.vendaromedia.example/donate&rf=xjmwen210413"), std::string::npos) << text;
    }
    // PATH is always restored. isNull separates an unset variable from an empty one, so the two
    // browser variables are put back only if they were set before.
    qputenv("PATH", path);
    if (!browser.isNull())
        qputenv("BROWSER", browser);
    if (!defaultBrowser.isNull())
        qputenv("DEFAULT_BROWSER", defaultBrowser);
}

} // namespace
