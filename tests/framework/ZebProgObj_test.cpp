/*
 * Exercises the program object TZebProgObj with GoogleTest and QtTest. It checks how program texts
 * become string and caption ids, how version texts are derived from a compilation date, and the
 * object's defaults. It also checks how setters and the shared identity reach the settings object
 * and the info dialog, how settings events and donate-label clicks are relayed, and how window
 * geometry is saved, loaded and fitted to the screen. The window-size fixture builds on
 * SettingsFolders, fixes the screen size through ScreenSizeSource and records load and save events
 * in order, so a test can check both the written file text and the event sequence. The declaration
 * tests feed the same picker list to the program object's adders and to a plain settings object,
 * then compare the two.
 */
#include "ZebProgObj.h"

#include "LanguageStrings.h"
#include "PickerSettings.h"
#include "QorBasic.h"
#include "QorSettingsObjectWindow.h"
#include "SettingsTestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace {

using settingstest::SettingsFolders;

// ---------------------------------------------------------------------------
// Program text numbers and version texts
// ---------------------------------------------------------------------------

TEST(ProgText, NumbersAndOtherValues)
{
    // One table row holds a program text and the string id it should give, where -1 means no id;
    // the caption id is checked as derived from the string id.
    struct Case {
        const char* what;
        TProgText value;
        int32_t stringID;
    };
    // Worked numbers: 80 gives string id 80 and caption id 879. Halves round to the even
    // neighbour, so 4.5 gives 4 and 5.5 gives 6. int32 max is refused because adding 799 would
    // pass 32 bits, while max minus 799 is the largest value still accepted.
    const Case cases[] = {
        {"int", 80, 80},
        {"short", static_cast<short>(3), 3},
        {"unsigned char", static_cast<unsigned char>(200), 200},
        {"int64", int64_t{31}, 31},
        {"uint64", uint64_t{7}, 7},
        {"negative", -5, -5},
        {"double", 12.0, 12},
        {"float", 2.0f, 2},
        {"half to even down", 4.5, 4},
        {"half to even up", 5.5, 6},
        {"text", "80", -1},
        {"std::string", std::string("x"), -1},
        {"nothing", TProgText(), -1},
        {"not a number", std::nan(""), -1},
        {"infinite", std::numeric_limits<double>::infinity(), -1},
        {"int64 past 32 bits", int64_t{1} << 40, -1},
        {"caption id past 32 bits", std::numeric_limits<int32_t>::max(), -1},
        {"largest with a caption id", std::numeric_limits<int32_t>::max() - 799, std::numeric_limits<int32_t>::max() - 799},
        {"uint64 past 32 bits", std::numeric_limits<uint64_t>::max(), -1},
    };
    // Each case is checked through both static functions of the class.
    for (const Case& c : cases) {
        EXPECT_EQ(TZebProgObj::ProgStringID(c.value), c.stringID) << c.what;
        // The caption id is the string id plus 799, and -1 stays -1.
        EXPECT_EQ(TZebProgObj::ProgCaptionID(c.value), c.stringID == -1 ? -1 : 799 + c.stringID) << c.what;
    }
    // A bool would silently be a number in C++; it is refused.
    static_assert(!std::is_constructible_v<TProgText, bool>);
    // The same holds for char, so a character literal cannot pass as a small number.
    static_assert(!std::is_constructible_v<TProgText, char>);
}

// Only ten-character numeric dates are rearranged into version texts; other inputs keep their text
// as the version.
TEST(ProgVersionTexts, DatesOfEveryForm)
{
    struct Case {
        const char* date;
        const char* year;
        const char* version;
        const char* yymmdd;
    };
    // Per the rows, "2021/04/13" gives year 2021, version 21.4.13 with leading zeros dropped, and
    // 210413. "April 2021" also has ten characters but is not rewritten, though its year is still
    // found.
    const Case cases[] = {
        {"2021/04/13", "2021", "21.4.13", "210413"},
        {"13.04.2021", "2021", "21.4.13", "210413"},
        {"1999-12-01", "1999", "99.12.1", "991201"},
        {"2021/4/13", "2021", "2021/4/13", "2021/4/13"}, // 9 characters: used as it stands
        {"21/04", "", "21/04", "21/04"},                 // 5 characters: no year either
        {"210413", "2104", "210413", "210413"},          // the first four characters read as a year
        {"April 2021", "2021", "April 2021", "April 2021"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // ProgVersionTextsOf is a free function; the object's getters below are checked against
        // the same results for the object's own date.
        const TProgVersionTexts texts = ProgVersionTextsOf(c.date);
        EXPECT_EQ(texts.CompilationYear, c.year) << c.date;
        EXPECT_EQ(texts.Version, c.version) << c.date;
        EXPECT_EQ(texts.VersionAsYYMMDD, c.yymmdd) << c.date;
    }
    // A default-built object carries the compilation date 2021/04/13, so each derived text is
    // fixed here.
    TZebProgObj prog;
    EXPECT_EQ(prog.GetProgCompilationDate(), "2021/04/13");
    EXPECT_EQ(prog.GetProgVersion(), "21.4.13");
    EXPECT_EQ(prog.GetProgVersionAsYYMMDD(), "210413");
    EXPECT_EQ(prog.GetProgCompilationYear(), "2021");
}

// ---------------------------------------------------------------------------
// Defaults and setters
// ---------------------------------------------------------------------------

TEST(ZebProgObj, Defaults)
{
    TZebProgObj prog;
    // Each row compares strings, so bools are turned into "0" or "1" first and all rows can share
    // one type.
    const auto b = [](bool AValue) { return BoolToStr01(AValue); };
    struct Row {
        const char* property;
        std::string value;
        std::string expected;
    };
    // Per the rows, EN and DE are on and FR is off, the code page is 65001 without BOM, there is
    // no owner form or main menu, and the picture and list members start empty.
    const Row rows[] = {
        {"ProgID", prog.ProgID, "XX"},
        {"ProgName", prog.GetProgName(), "ProgName"},
        {"ProgNameDE", prog.ProgNameDE, ""},
        {"ProgWebsiteEN", prog.ProgWebsiteEN, "www.vendaromedia.example/prog"},
        {"ProgWebsiteDE", prog.ProgWebsiteDE, "de.vendaromedia.example/prog"},
        {"ProgWebsiteES", prog.ProgWebsiteES, "es.vendaromedia.example/prog"},
        {"ProgWebsiteFR", prog.ProgWebsiteFR, "fr.vendaromedia.example/prog"},
        {"ProgYear", prog.ProgYear, "2008"},
        {"ProgFileExtSettings", prog.GetProgFileExtSettings(), "cfg"},
        {"Language", std::to_string(prog.GetLanguage()), "0"},
        {"Languages has EN", b(prog.GetLanguages().Contains(langEN)), "1"},
        {"Languages has DE", b(prog.GetLanguages().Contains(langDE)), "1"},
        {"Languages has FR", b(prog.GetLanguages().Contains(langFR)), "0"},
        {"CodePage", std::to_string(prog.GetCodePage()), "65001"},
        {"CodePageWriteBOM", b(prog.GetCodePageWriteBOM()), "0"},
        {"ShowWarningIfAppIsNotExtracted", b(prog.ShowWarningIfAppIsNotExtracted), "1"},
        {"SplashScreenAutoShow", b(prog.SplashScreenAutoShow), "1"},
        {"SplashScreenDuration", std::to_string(prog.SplashScreenDuration), "2500"},
        {"ColorLinks", std::to_string(prog.ColorLinks), std::to_string(0xB57254)},
        {"AllowMultipleInstances", b(prog.AllowMultipleInstances), "1"},
        {"EnableParameterHide", b(prog.EnableParameterHide), "0"},
        {"EnableParameterTray", b(prog.GetEnableParameterTray()), "0"},
        {"EnableBatchProcessor", b(prog.EnableBatchProcessor), "0"},
        {"EnableAutoMaximizeIfProgIsTooBigForScreen", b(prog.EnableAutoMaximizeIfProgIsTooBigForScreen), "1"},
        {"BatchMode", b(prog.BatchMode), "0"},
        {"InstanceWillBeClosed", b(prog.InstanceWillBeClosed), "0"},
        {"SettingsTabCodePage", b(prog.GetSettingsTabCodePage()), "0"},
        {"SettingsTabLanguage", b(prog.GetSettingsTabLanguage()), "1"},
        {"SettingsTabSaveSettings", b(prog.GetSettingsTabSaveSettings()), "1"},
        {"SettingsTabAutoStart", b(prog.SettingsTabAutoStart), "0"},
        {"SettingsTabContextMenu", b(prog.SettingsTabContextMenu), "0"},
        {"SettingsTabFileAssociations", b(prog.SettingsTabFileAssociations), "1"},
        {"SettingsTabProgramShortCut", b(prog.SettingsTabProgramShortCut), "0"},
        {"SettingsSaveToAppDir", b(prog.GetSettingsSaveToAppDir()), "0"},
        {"SettingsAutoSaveOnExit", b(prog.GetSettingsAutoSaveOnExit()), "0"},
        {"SettingsSaveWindowSize", b(prog.GetSettingsSaveWindowSize()), "1"},
        {"FileExtensions", std::to_string(prog.GetFileExtensions().size()), "0"},
        {"FileExtensionSettings", b(prog.GetFileExtensionSettings()), "1"},
        {"MenuSettings", b(prog.MenuSettings), "1"},
        {"MenuSettingsShowReset", b(prog.MenuSettingsShowReset), "1"},
        {"MenuSoftware", b(prog.MenuSoftware), "1"},
        {"MenuInfo", b(prog.MenuInfo), "1"},
        {"TrayMinimizeToTrayIcon", b(prog.TrayMinimizeToTrayIcon), "0"},
        {"TrayCloseToTrayIcon", b(prog.TrayCloseToTrayIcon), "0"},
        {"TrayIconAlwaysVisible", b(prog.TrayIconAlwaysVisible), "0"},
        {"InfoThanks", std::to_string(prog.GetInfoThanks().size()), "0"},
        {"pictures empty", b(prog.GetImgSplashScreenEN().isNull() && prog.GetImgSplashScreenDE().isNull() &&
                             prog.GetImgHeaderEN().isNull() && prog.GetImgHeaderDE().isNull()),
         "1"},
        {"OwnerForm", b(prog.OwnerForm() == nullptr), "1"},
        {"MainMenu", b(prog.MainMenu() == nullptr), "1"},
        {"BatchFileList", b(prog.BatchFileList == nullptr), "1"},
        {"BatchSaveBlock", b(prog.BatchSaveBlock == nullptr), "1"},
        {"DonateLabels", std::to_string(prog.DonateLabels().size()), "0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value, row.expected) << row.property;

    // BatchKeys is an ordered key/value store read by index; both the key order and the value
    // order are checked, so moving a default key fails this test.
    TStrArray keys, values;
    for (int32_t i = 0; i < prog.BatchKeys.Count(); ++i) {
        keys.push_back(prog.BatchKeys.GetKey(i));
        values.push_back(prog.BatchKeys.GetValueAt(i));
    }
    EXPECT_EQ(keys, (TStrArray{"save", "save-folder", "save-name", "save-ext", "save-format", "search-subdirs",
                               "filter-ext", "filter-name", "filter-name-matchcase", "filter-name-regex",
                               "filter-hiddenfiles", "filter-onlytextfiles", "openfile", "delfile"}));
    // Most save keys default to "keep", search-subdirs to "1" and the switches to "0".
    EXPECT_EQ(values, (TStrArray{"", "keep", "keep", "keep", "keep", "1", "", "", "0", "0", "0", "0", "0", "0"}));
}

TEST(ZebProgObj, ConstructorFillsTheTextTableWithEnglish)
{
    // Emptying the global text table first proves that the constructor itself fills it; entries 11
    // and 675 are samples.
    LanguageStrings.SetLength(0);
    TZebProgObj prog;
    EXPECT_EQ(LanguageStrings[11], "Settings");
    EXPECT_EQ(LanguageStrings[675], "Thank you");
}

TEST(ZebProgObj, SettersReachTheSettingsObjectAndTheInfoDialog)
{
    TZebProgObj prog;
    // The reference is taken before the setters run, so the checks below prove the setters write
    // into this same settings object.
    TSettingsObj& s = prog.Settings();
    prog.SetProgName("Tinkola");
    prog.SetProgFileExtSettings("xjs");
    prog.SetLanguages(TLanguageSet::All());
    prog.SetSettingsTabCodePage(true);
    prog.SetSettingsTabLanguage(false);
    prog.SetSettingsTabSaveSettings(false);
    prog.SetEnableParameterTray(true);
    prog.SetFileExtensionSettings(false);
    prog.SetSettingsAutoSaveOnExit(true);
    prog.SetSettingsSaveToAppDir(true);
    prog.SetSettingsSaveWindowSize(false);
    prog.SetFileExtensions({"png|Picture", "txt|Text"});
    prog.SetInfoThanks({"Translators", "Testers"});

    EXPECT_EQ(s.ProgName, "Tinkola");
    EXPECT_EQ(s.GetProgFileExtSettings(), "xjs");
    // The start file name follows the settings extension: "xjs" gives "start.xjs".
    EXPECT_EQ(s.GetStartFileName(), "start.xjs");
    EXPECT_EQ(s.Languages, TLanguageSet::All());
    EXPECT_TRUE(s.TabCodePage);
    EXPECT_FALSE(s.TabLanguage);
    EXPECT_FALSE(s.TabSaveSettings);
    EXPECT_TRUE(s.EnableParameterTray);
    EXPECT_FALSE(s.FileExtensionSettings);
    EXPECT_TRUE(s.GetAutoSaveOnExit());
    EXPECT_TRUE(s.GetSaveToAppDir());
    EXPECT_FALSE(s.GetSaveWindowSize());
    EXPECT_EQ(s.FileExtensions, (TStrArray{"png|Picture", "txt|Text"}));
    // Thanks texts go to the info dialog, not to the settings object.
    EXPECT_EQ(prog.InfoDialog().InfoThanks, (TStrArray{"Translators", "Testers"}));

    // The settings window changes the save switches: the program object follows
    // in its fields, and its own setters then see no difference.
    s.SetAutoSaveOnExit(false);
    s.SetSaveWindowSize(true);
    EXPECT_FALSE(prog.GetSettingsAutoSaveOnExit());
    EXPECT_TRUE(prog.GetSettingsSaveWindowSize());
}

// The identity is held once: what either object writes, the other reads at
// once, before and without any start step that could copy it over.
TEST(ZebProgObj, IdentityIsSharedWithTheSettingsObject)
{
    TZebProgObj prog;
    TSettingsObj& s = prog.Settings();
    // ProgID reads "XX" through the settings object straight after construction.
    EXPECT_EQ(s.ProgID, "XX");
    EXPECT_EQ(s.ProgWebsiteFR, prog.ProgWebsiteFR);
    EXPECT_EQ(s.ProgVersionAsYYMMDD, prog.GetProgVersionAsYYMMDD());
    // Writes go both ways: the program side sets ProgID and ProgNameDE, and the settings side sets
    // the website, the name and the language set.
    prog.ProgID = "TK";
    prog.ProgNameDE = "Tinkola DE";
    s.ProgWebsiteEN = "www.vendaromedia.example/tinkola";
    s.ProgName = "Tinkola";
    s.Languages = TLanguageSet{langEN, langFR};
    EXPECT_EQ(s.ProgID, "TK");
    EXPECT_EQ(s.ProgNameDE, "Tinkola DE");
    EXPECT_EQ(prog.ProgWebsiteEN, "www.vendaromedia.example/tinkola");
    EXPECT_EQ(prog.GetProgName(), "Tinkola");
    EXPECT_TRUE(prog.GetLanguages().Contains(langFR));
    EXPECT_FALSE(prog.GetLanguages().Contains(langDE));
}

TEST(ZebProgObj, InfoHelpTextsKeepTheNumbersInOrder)
{
    TZebProgObj prog;
    // Each number n becomes caption id 799 + n, so 80, 81 and 82 give 879, 880 and 881.
    prog.SetInfoHelpTexts(80, 81, 82);
    EXPECT_EQ(prog.InfoDialog().HelpTexts, (TIntArray{879, 880, 881}));
    // A text that is no number is dropped while the others keep their order: 82 and 80 give 881
    // and 879.
    prog.SetInfoHelpTexts(82, "middle", 80);
    EXPECT_EQ(prog.InfoDialog().HelpTexts, (TIntArray{881, 879}));
    // With no numbers at all, the list ends up empty instead of keeping the previous one.
    prog.SetInfoHelpTexts("a", TProgText(), "c");
    EXPECT_TRUE(prog.InfoDialog().HelpTexts.empty());
}

TEST(ZebProgObj, HeaderPictureByLanguage)
{
    TZebProgObj prog;
    QImage english(4, 3, QImage::Format_RGB32), german(5, 2, QImage::Format_RGB32);
    // Asks the info dialog's header handler for a language's picture and returns its size; a null
    // image has size 0x0.
    const auto fetch = [&](int32_t ALanguage) {
        QImage header;
        prog.InfoDialog().OnFetchHeaderImage(ALanguage, header);
        return header.size();
    };
    // Per the messages, language 1 is German; with no picture set, the header stays null.
    EXPECT_EQ(fetch(1), QSize(0, 0)) << "no picture leaves the header empty";
    prog.SetImgHeaderEN(english);
    EXPECT_EQ(fetch(1), QSize(4, 3)) << "German without a German picture shows the English one";
    prog.SetImgHeaderDE(german);
    EXPECT_EQ(fetch(1), QSize(5, 2));
    // Languages 0 and 6 get the English picture even after a German one is set.
    EXPECT_EQ(fetch(0), QSize(4, 3));
    EXPECT_EQ(fetch(6), QSize(4, 3));
}

// ---------------------------------------------------------------------------
// Event relays
// ---------------------------------------------------------------------------

TEST(ZebProgObj, RelaysTheSettingsEvents)
{
    TZebProgObj prog;
    TSettingsObj& s = prog.Settings();
    // Each handler records its arguments as text, so the order and the values of the relayed calls
    // can be compared at once.
    std::vector<std::string> events;
    prog.OnLanguageChange = [&](int32_t ALanguage) {
        // The second number is the program object's language at the time of the call, which proves
        // it is already updated when the handler runs.
        events.push_back("language " + std::to_string(ALanguage) + " " + std::to_string(prog.GetLanguage()));
    };
    prog.OnCodePageChange = [&](int32_t ACodePage, bool ABOM) {
        events.push_back("codepage " + std::to_string(ACodePage) + " " + BoolToStr01(ABOM));
    };
    prog.OnSettingsCustomInputChange = [&](int32_t AID, const std::string& AText, int32_t AValue) {
        events.push_back("change " + std::to_string(AID) + " " + AText + " " + std::to_string(AValue));
    };
    prog.OnSettingsButtonClick = [&](int32_t AID) { events.push_back("button " + std::to_string(AID)); };
    // The reset handler checks that it receives the very settings object that was reset.
    prog.OnSettingsReset = [&](TSettingsObj& ASender) { events.push_back(&ASender == &s ? "reset" : "reset?"); };

    // The calls are fired on the settings object, and the program object relays them to its own
    // handlers.
    s.OnLanguageChange(1);
    s.OnCodePageChange(1252, true);
    s.OnCustomControlChange(4, "clickholdrelease", 0);
    s.OnButtonClick(9);
    s.ResetToDefaults();
    EXPECT_EQ(events, (std::vector<std::string>{"language 1 1", "codepage 1252 1", "change 4 clickholdrelease 0",
                                                "button 9", "reset"}));
    // Besides being relayed, the code page change is stored in the program object.
    EXPECT_EQ(prog.GetCodePage(), 1252);
    EXPECT_TRUE(prog.GetCodePageWriteBOM());
    EXPECT_EQ(s.GetLanguage(), 1);
    s.OnLanguageChange(0);
}

TEST(ZebProgObj, AThrowingLanguageEventStaysInside)
{
    TZebProgObj prog;
    // A handler that throws a standard exception, and later one that throws a plain int, must both
    // be contained by the relay.
    prog.OnLanguageChange = [](int32_t) { throw std::runtime_error("relabel failed"); };
    EXPECT_NO_THROW(prog.Settings().OnLanguageChange(0));
    prog.OnCodePageChange = [](int32_t, bool) { throw 1; };
    EXPECT_NO_THROW(prog.Settings().OnCodePageChange(65001, false));
}

// ---------------------------------------------------------------------------
// Donate labels
// ---------------------------------------------------------------------------

TEST(ZebProgObj, DonateLabelOpensTheDonationPage)
{
    QWidget form;
    // The form is both the label's parent and the program object's owner, so the label is
    // destroyed with the form.
    TZebProgObj prog(&form);
    prog.ProgID = "XJ";
    std::vector<std::string> opened;
    // The opener is replaced so that a click records the address instead of opening it.
    prog.URLOpener = [&](const std::string& AURL) { opened.push_back(AURL); };
    auto* label = new QLabel(&form);
    label->resize(200, 20);
    // A null label is ignored; only the real one is counted.
    prog.RegisterDonateLabel(nullptr);
    prog.RegisterDonateLabel(label);
    ASSERT_EQ(prog.DonateLabels().size(), 1u);
    // Registering a label gives it a pointing-hand cursor.
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);

    // Setting the language writes the label text: a donation address followed by that language's
    // thank-you text.
    prog.SetLanguage(0);
    EXPECT_EQ(label->text().toStdString(), "www.vendaromedia.example/donate - Thank you");
    form.show();
    // The form is shown so the clicks reach the label; only the left click opens the page.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.vendaromedia.example/donate&rf=xjswen210413"}));

    // An opener that throws ends the click, not the program.
    prog.URLOpener = [](const std::string&) { throw std::runtime_error("no browser"); };
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
}

// ---------------------------------------------------------------------------
// Window size
// ---------------------------------------------------------------------------

class WindowSize : public SettingsFolders {
protected:
    // Each test gets settings folders from SettingsFolders and a fresh program object owned by a
    // plain form at 30,40 with size 300x200.
    void SetUp() override
    {
        SettingsFolders::SetUp();
        FProg = std::make_unique<TZebProgObj>(&FForm);
        FProg->SetProgName("Tinkola");
        FProg->SetProgFileExtSettings("xjs");
        // Fixes the screen size used for the off-screen positions at 1280x1024, whatever the real
        // screen is.
        FProg->ScreenSizeSource = [] { return QSize(1280, 1024); };
        // All four handlers push into FEvents, so tests can check which events fire and in what
        // order.
        FProg->OnSettingsLoad = [this](TConfigSaver&) { FEvents.push_back("load"); };
        FProg->OnSettingsSave = [this](TConfigSaver&) { FEvents.push_back("save"); };
        FProg->OnWindowSizeLoad = [this](const std::string& ASection, TConfigSaver&) {
            FEvents.push_back("size load " + ASection);
        };
        FProg->OnWindowSizeSave = [this](const std::string& ASection, TConfigSaver&) {
            FEvents.push_back("size save " + ASection);
        };
        FForm.move(30, 40);
        FForm.resize(300, 200);
    }
    void TearDown() override
    {
        // The program object is destroyed before the folders are torn down and before FForm, its
        // owner.
        FProg.reset();
        SettingsFolders::TearDown();
    }

    std::string Saved()
    {
        // Saves through the settings object and returns the raw bytes, so tests can search for
        // exact CRLF section text.
        EXPECT_TRUE(FProg->Settings().SaveSettings(2, FFile, false));
        return tktest::ReadFileBytes(FFile);
    }
    void Load(const std::string& AText)
    {
        // Writes the given text as the whole settings file, then loads it through the settings
        // object.
        tktest::WriteFileBytes(FFile, AText);
        EXPECT_TRUE(FProg->Settings().LoadSettings(FFile, false));
    }

    QWidget FForm;
    std::unique_ptr<TZebProgObj> FProg;
    std::vector<std::string> FEvents;
    std::string FFile = FCurrent.file("size.xjs");
};

TEST_F(WindowSize, SavedAndLoadedWithTheSettings)
{
    // The section holds maximized, top, left, width and height in this order with CRLF endings;
    // top is y 40 and left is x 30.
    EXPECT_NE(Saved().find("[windowsize]\r\nmaximized=0\r\ntop=40\r\nleft=30\r\nwidth=300\r\nheight=200\r\n"),
              std::string::npos);
    // The window-size event fires before the general save event, and the same order holds for
    // loading below.
    EXPECT_EQ(FEvents, (std::vector<std::string>{"size save windowsize", "save"}));

    FEvents.clear();
    // Loading moves and resizes the form with the file's values.
    Load("[windowsize]\r\nmaximized=0\r\ntop=100\r\nleft=120\r\nwidth=640\r\nheight=480\r\n");
    EXPECT_EQ(FForm.pos(), QPoint(120, 100));
    EXPECT_EQ(FForm.size(), QSize(640, 480));
    EXPECT_EQ(FEvents, (std::vector<std::string>{"size load windowsize", "load"}));
}

// Positions past the screen's end are ignored; what is loaded is then fitted
// onto the screen's available area, as at start: a size larger than the
// screen shrinks to it, and a place partly off it moves in.
TEST_F(WindowSize, PositionsOffTheScreenAreIgnoredAndTheWindowIsFitted)
{
    // The expected geometry comes from the form's real screen, because loaded values are fitted to
    // its available area.
    const QRect available = FForm.screen()->availableGeometry();
    // 1000 + 50 is not less than 1024; 1230 + 50 is not less than 1280.
    Load("[windowsize]\r\ntop=1000\r\nleft=1230\r\nwidth=1500\r\nheight=1100\r\n");
    // The size is clamped to the available area; the position is ignored, so the window only has
    // to land inside that area.
    EXPECT_EQ(FForm.size(), QSize(1500, 1100).boundedTo(available.size()));
    EXPECT_TRUE(available.contains(FForm.geometry())) << FForm.geometry().x() << "," << FForm.geometry().y();
    // Top -300 lies above the area, so the window moves down to the area's top edge while left 20
    // and the size stay.
    Load("[windowsize]\r\ntop=-300\r\nleft=20\r\nwidth=300\r\nheight=200\r\n");
    EXPECT_EQ(FForm.geometry(), QRect(20, available.top(), 300, 200));
    // A height of 100000 shrinks to the available height, and top -5000 moves to the area's top.
    Load("[windowsize]\r\ntop=-5000\r\nleft=20\r\nwidth=300\r\nheight=100000\r\n");
    EXPECT_EQ(FForm.geometry(), QRect(20, available.top(), 300, available.height()));
}

TEST_F(WindowSize, MaximizedAppliesNothingElse)
{
    // With maximized=1 the window is maximised and the stored size is not applied, so it stays
    // 300x200.
    Load("[windowsize]\r\nmaximized=1\r\ntop=10\r\nleft=10\r\nwidth=500\r\nheight=500\r\n");
    EXPECT_TRUE(FForm.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(FForm.size(), QSize(300, 200));
}

// The user's maximise is kept, also for a window whose normal size fills
// the screen's available area (the start's own maximise of a window too
// large is not the user's: see ProgObjStart).
TEST_F(WindowSize, UsersMaximiseIsKeptWhateverTheWindowsSize)
{
    // The form must be shown, and events processed, before isMaximized reports the new state.
    FForm.show();
    FForm.showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(FForm.isMaximized());
    EXPECT_NE(Saved().find("[windowsize]\r\nmaximized=1\r\n"), std::string::npos);

    FForm.showNormal();
    QCoreApplication::processEvents();
    const QRect available = FForm.screen()->availableGeometry();
    // In the second case the normal geometry already equals the available area before the
    // maximise, and the file must still record maximized=1.
    FForm.setGeometry(available);
    FForm.showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(FForm.isMaximized());
    const std::string text = Saved();
    EXPECT_NE(text.find("[windowsize]\r\nmaximized=1\r\n"), std::string::npos) << text;
    FForm.hide();
}

TEST_F(WindowSize, SwitchedOffNoSectionAndNoEvents)
{
    // With the switch off, the saved file has no window-size section, a loaded one is ignored and
    // only the general events fire.
    FProg->SetSettingsSaveWindowSize(false);
    const std::string text = Saved();
    EXPECT_EQ(text.find("[windowsize]"), std::string::npos);
    Load("[windowsize]\r\ntop=100\r\nleft=120\r\nwidth=640\r\nheight=480\r\n");
    // The form keeps its position from SetUp, 30,40.
    EXPECT_EQ(FForm.pos(), QPoint(30, 40));
    EXPECT_EQ(FEvents, (std::vector<std::string>{"save", "load"}));
}

TEST_F(WindowSize, ALoadedFileDecidesWhetherTheSizeIsKept)
{
    // A file saved with "keep the window size" off turns it off for this run too.
    Load("[settings]\r\nwindowsize=0\r\n[windowsize]\r\ntop=100\r\nleft=120\r\nwidth=640\r\nheight=480\r\n");
    // The windowsize=0 switch takes effect in time to skip the size section of the same file, so
    // the form neither moves nor resizes.
    EXPECT_FALSE(FProg->GetSettingsSaveWindowSize());
    EXPECT_EQ(FForm.pos(), QPoint(30, 40));
    EXPECT_EQ(FForm.size(), QSize(300, 200));
    EXPECT_EQ(Saved().find("[windowsize]"), std::string::npos);
    // The load comes first here because Saved() runs after Load(); no size event fires in either.
    EXPECT_EQ(FEvents, (std::vector<std::string>{"load", "save"}));

    // And one saved with it on turns it back on.
    FEvents.clear();
    Load("[settings]\r\nwindowsize=1\r\n[windowsize]\r\ntop=100\r\nleft=120\r\nwidth=640\r\nheight=480\r\n");
    EXPECT_TRUE(FProg->GetSettingsSaveWindowSize());
    EXPECT_EQ(FForm.size(), QSize(640, 480));
    // Once the switch is on again, the size event fires and 640x480 is applied.
    EXPECT_EQ(FEvents, (std::vector<std::string>{"size load windowsize", "load"}));
}

TEST(ZebProgObjWithoutWindow, WindowSizeIsSkipped)
{
    // The object is built with no owner form, so there is no window to measure or move.
    TZebProgObj prog;
    bool fired = false;
    prog.OnWindowSizeSave = [&](const std::string&, TConfigSaver&) { fired = true; };
    TConfigSaver document;
    // Both calls return without firing the handler or writing a section.
    prog.SaveWindowSize(document);
    prog.LoadWindowSize(document);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(document.SectionExists("windowsize"));
}

// ---------------------------------------------------------------------------
// Settings declarations
// ---------------------------------------------------------------------------

// The settings object's adders on top of the program object, recording every id handed out.
struct TProgDeclarer {
    // Prog receives all calls, and IDs collects each returned id in call order.
    TZebProgObj& Prog;
    TIntArray IDs;

    int32_t Keep(int32_t AID)
    {
        IDs.push_back(AID);
        return AID;
    }
    // Caption ids from 799 up are program texts; the adders below route them to the Prog variants
    // with 799 taken off, so 879 reaches them as 80.
    static bool IsProg(int32_t ACaptionID) { return ACaptionID >= 799; }

    int32_t AddPage(int32_t ACaptionID, const std::string& AName) { return Prog.AddSettingsPage(ACaptionID, AName); }
    int32_t AddLabel(int32_t APage, int32_t ACaptionID, bool AHeading, bool ABeside, int32_t ALeft, int32_t AWidth)
    {
        return Keep(IsProg(ACaptionID)
                        ? Prog.AddSettingsLabelProg(APage, ACaptionID - 799, AHeading, ABeside, ALeft, AWidth)
                        : Prog.AddSettingsLabel(APage, ACaptionID, AHeading, ABeside, ALeft, AWidth));
    }
    int32_t AddCheckBox(int32_t APage, int32_t ACaptionID, bool ARadio, const std::string& AKey, bool ADefault,
                        bool ABeside, int32_t ALeft)
    {
        return Keep(IsProg(ACaptionID)
                        ? Prog.AddSettingsCheckBoxProg(APage, ACaptionID - 799, ARadio, AKey, ADefault, ABeside, ALeft)
                        : Prog.AddSettingsCheckBox(APage, ACaptionID, ARadio, AKey, ADefault, ABeside, ALeft));
    }
    int32_t AddComboBox(int32_t APage, int32_t ACaptionID, bool AKind9, const std::string& AKey,
                        const TStrArray& AItems, const std::string& ADefault, bool ABeside, int32_t ALeft,
                        int32_t AWidth)
    {
        return Keep(IsProg(ACaptionID) ? Prog.AddSettingsComboBoxProg(APage, ACaptionID - 799, AKind9, AKey, AItems,
                                                                      ADefault, ABeside, ALeft, AWidth)
                                       : Prog.AddSettingsComboBox(APage, ACaptionID, AKind9, AKey, AItems, ADefault,
                                                                  ABeside, ALeft, AWidth));
    }
    int32_t AddRadioGroup(int32_t APage, const std::string& AKey, int32_t ADefault)
    {
        return Keep(Prog.AddSettingsRadioGroup(APage, AKey, ADefault));
    }
    int32_t AddRadioButton(int32_t APage, int32_t AGroup, int32_t AValue, const std::string& AValueText,
                           int32_t ACaptionID, bool ABeside, int32_t ALeft, int32_t AWidth)
    {
        // The program object's radio button adder takes no width, so the picker list must pass 0.
        EXPECT_EQ(AWidth, 0);
        // Radio captions are taken as program texts without the IsProg check, so 799 is always
        // subtracted.
        return Keep(Prog.AddSettingsRadioButton(APage, AGroup, AValue, AValueText, ACaptionID - 799, ABeside, ALeft));
    }
    int32_t AddEdit(int32_t APage, const std::string& AKey, const std::string& ADefault, bool ABeside, int32_t ALeft,
                    int32_t AWidth)
    {
        return Keep(Prog.AddSettingsEdit(APage, AKey, ADefault, ABeside, ALeft, AWidth, 12345));
    }
    int32_t AddResetButton(int32_t APage, int32_t ACaptionID, const TIntArray& AIDs, bool ABeside, int32_t ALeft)
    {
        return Keep(Prog.AddSettingsResetButton(APage, ACaptionID, AIDs, ABeside, ALeft));
    }
    int32_t AddSaveSettingsCheckBox(int32_t ACaptionID, const std::string& AKey, bool ADefault)
    {
        // The save check box also takes its caption as a program text with 799 removed.
        return Keep(Prog.AddSaveSettingsCheckBox(ACaptionID - 799, AKey, ADefault));
    }
};

TEST(ZebProgObjDeclarations, ThePickersListGivesConsecutiveIdsAndTheSameRegistry)
{
    TZebProgObj prog;
    TProgDeclarer declarer{prog, {}};
    // The same picker list is declared here through the adapter and below on a plain settings
    // object; the returned ids and the item lists must match.
    const pickersettings::TPickerIDs ids = pickersettings::DeclarePickerSettings(declarer, 1);
    TIntArray consecutive(declarer.IDs.size());
    for (size_t i = 0; i < consecutive.size(); ++i)
        consecutive[i] = static_cast<int32_t>(i);
    // Ids start at 0 and grow by one per declared item, with no gaps.
    EXPECT_EQ(declarer.IDs, consecutive);

    TSettingsObj reference;
    const pickersettings::TPickerIDs referenceIDs = pickersettings::DeclarePickerSettings(reference, 1);
    EXPECT_EQ(ids.TinkMode, referenceIDs.TinkMode);
    EXPECT_EQ(ids.ColorList, referenceIDs.ColorList);
    EXPECT_EQ(ids.UnitEdits, referenceIDs.UnitEdits);
    const auto& items = prog.Settings().Items();
    ASSERT_EQ(items.size(), reference.Items().size());
    for (size_t i = 0; i < items.size(); ++i) {
        const TSettingsObjItem& a = items[i];
        const TSettingsObjItem& b = reference.Items()[i];
        // std::tie compares all listed fields of an item in one expression, and a failure names
        // the item's index.
        EXPECT_EQ(std::tie(a.Page, a.Kind, a.CaptionID, a.Key, a.Store, a.Text, a.DefaultText, a.Value, a.Group,
                           a.ValueText, a.Left, a.Width, a.BesidePrevious, a.Items, a.Children),
                  std::tie(b.Page, b.Kind, b.CaptionID, b.Key, b.Store, b.Text, b.DefaultText, b.Value, b.Group,
                           b.ValueText, b.Left, b.Width, b.BesidePrevious, b.Items, b.Children))
            << "item " << i;
    }
    // The program object's getters read the declared items: mode 1, the first unit edit "#", and
    // the color list off.
    EXPECT_EQ(prog.GetSettingInt(ids.TinkMode, -1), 1);
    EXPECT_EQ(prog.GetSettingString(ids.UnitEdits[0], "?"), "#");
    EXPECT_FALSE(prog.GetSettingBool(ids.ColorList, true));
}

TEST(ZebProgObjDeclarations, ProgramTextsThatAreNoNumbers)
{
    TZebProgObj prog;
    // Pages are numbered from 0, and 14 is a caption id.
    const int32_t page = prog.AddSettingsPage(14, "general");
    EXPECT_EQ(page, 0);
    // The label, check box and radio button adders reject a text caption with -1 and add no item.
    EXPECT_EQ(prog.AddSettingsLabelProg(page, "heading", true, false, 0, 0), -1);
    EXPECT_EQ(prog.AddSettingsCheckBoxProg(page, "x", false, "a", true, false, 0), -1);
    const int32_t group = prog.AddSettingsRadioGroup(page, "mode", 0);
    EXPECT_EQ(group, 0) << "the refused label and check box took no id";
    EXPECT_EQ(prog.AddSettingsRadioButton(page, group, 1, "one", "one", false, 0), -1);

    // A combo box takes the text caption anyway: it is added with caption id -1, and AKind9 true
    // makes it ctComboBoxTextRight.
    const int32_t combo = prog.AddSettingsComboBoxProg(page, "caption", true, "c", {"a", "b"}, "a", false, 0, 0);
    EXPECT_EQ(combo, 1);
    EXPECT_EQ(prog.Settings().Items()[1].CaptionID, -1);
    EXPECT_EQ(prog.Settings().Items()[1].Kind, ctComboBoxTextRight);
    // The save check box also accepts a text caption, stores caption id -1 and is placed on the
    // save page.
    const int32_t save = prog.AddSaveSettingsCheckBox(std::string("caption"), "keep", true);
    EXPECT_EQ(save, 2);
    EXPECT_EQ(prog.Settings().Items()[2].CaptionID, -1);
    EXPECT_EQ(prog.Settings().Items()[2].Page, kSettingsPageSave);

    // 4.5 rounds to the even 4, so the caption id becomes 803.
    const int32_t rounded = prog.AddSettingsCheckBoxProg(page, 4.5, false, "r", false, false, 0);
    EXPECT_EQ(prog.Settings().Items()[static_cast<size_t>(rounded)].CaptionID, 799 + 4);
}

TEST(ZebProgObjDeclarations, ReadingValues)
{
    TZebProgObj prog;
    const int32_t page = prog.AddSettingsPage(14, "general");
    struct Case {
        const char* text;
        int32_t value;
        int32_t expectedInt;
        bool expectedBool;
    };
    // Each row gives an edit text, the integer Value set on the item after adding it, and what the
    // int and bool getters should return.
    const Case cases[] = {
        {" 12 ", 12, 12, false},
        {"2,5", 0, 2, false}, // halves go to the even neighbour
        {"3.5", 0, 4, false},
        {"abc", 7, 7, false}, // no number: the item's integer value
        {"1", 1, 1, true},
        {"2", 2, 2, false}, // only 1 is True
    };
    for (const Case& c : cases) {
        // The default text becomes the edit's text; each row adds a new item under the same key
        // "k".
        const int32_t id = prog.AddSettingsEdit(page, "k", c.text, false, 0, 0);
        prog.Settings().Item(id)->Value = c.value;
        // -9 is a fallback that no row expects, so a getter that fell back would fail.
        EXPECT_EQ(prog.GetSettingInt(id, -9), c.expectedInt) << c.text;
        // The fallback passed is the opposite of the expected value, for the same reason.
        EXPECT_EQ(prog.GetSettingBool(id, !c.expectedBool), c.expectedBool) << c.text;
        EXPECT_EQ(prog.GetSettingString(id, "?"), c.text);
    }
    // -1 and ItemCount() lie just outside the valid ids, so each getter returns the fallback it
    // was given.
    for (int32_t id : {-1, prog.Settings().ItemCount()}) {
        EXPECT_EQ(prog.GetSettingString(id, "default"), "default");
        EXPECT_EQ(prog.GetSettingInt(id, 42), 42);
        EXPECT_TRUE(prog.GetSettingBool(id, true));
    }
    const int32_t reset = prog.AddSettingsResetButton(page, 184, {3, 4, 7}, false, 14);
    // A reset button's text value is its id list joined with commas; an empty list gives an empty
    // string.
    EXPECT_EQ(prog.GetSettingString(reset, "?"), "3,4,7");
    EXPECT_EQ(prog.GetSettingString(prog.AddSettingsResetButton(page, 184, {}, false, 14), "?"), "");
}

TEST_F(SettingsFolders, ProgramObjectSettingsFiles)
{
    TZebProgObj prog;
    prog.SetProgName("Tinkola");
    // With the default switch the path is in the user folder; once save-to-app-dir is on, it moves
    // to the program folder.
    EXPECT_EQ(prog.GetSettingsFilePath("colors.txt"), UserFolder() + "colors.txt");
    prog.SetSettingsSaveToAppDir(true);
    EXPECT_EQ(prog.GetSettingsFilePath("colors.txt"), ProgramFolder() + "colors.txt");
    // Without the existence check both candidates come back, user folder first.
    EXPECT_EQ(prog.FindSettingsFiles("colors.txt", false),
              (TStrArray{UserFolder() + "colors.txt", ProgramFolder() + "colors.txt"}));
    tktest::WriteFileBytes(ProgramFolder() + "colors.txt", "#FFFFFF\r\n");
    // With the check, only the program folder's copy exists, so just that path is returned.
    EXPECT_EQ(prog.FindSettingsFiles("colors.txt", true), (TStrArray{ProgramFolder() + "colors.txt"}));
}

} // namespace
