#include "TestPicker.h"
#include "u_prog.h"
#include "PickerControls.h"
#include "ProgWidgets.h"

#include "QorRegional.h"
#include "ScreenSourceDouble.h"
#include "TestSupport.h"
#include "ZebProgObj.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

using tktest::TempDir;
using tktest::WriteFileBytes;

// Declarations the window's own settings code makes; here only what a test needs.
struct TestSettings {
    bool addClick = true;
};

// A main window with its program object kept off the real command line, the
// splash and the quit; one monitor unless said otherwise.
std::unique_ptr<Tprog> NewWindow(int AMonitors = 1, TestSettings ASettings = {})
{
    tktest::ScopedScreenSource screen(AMonitors);
    auto prog = pickertest::NewTestPicker();
    // The window declares every setting itself; the test sets the one it varies.
    if (TSettingsObjItem* item = prog->Program().Settings().Item(prog->State().SettingIDs.AddClick)) {
        item->Value = ASettings.addClick ? 1 : 0;
        item->Text = ASettings.addClick ? "1" : "0";
    }
    // As the default settings leave it: duplicates allowed.
    Find<TAdvancedColorListBox>(*prog, "ColorList")->SetAllowDuplicates(true);
    return prog;
}

std::string Text(QWidget* AField)
{
    if (auto* spin = qobject_cast<TValueSpinEdit*>(AField))
        return spin->Text();
    return qobject_cast<QLineEdit*>(AField)->text().toStdString();
}

// Every field of the window, by row, as the rows show them.
std::vector<std::string> AllTexts(Tprog& AProg)
{
    std::vector<std::string> texts{Text(Find<QLineEdit>(AProg, "e_hex"))};
    for (TSpinEdit* f :
         {Find<TSpinEdit>(AProg, "e_rgb_r"), Find<TSpinEdit>(AProg, "e_rgb_g"), Find<TSpinEdit>(AProg, "e_rgb_b")})
        texts.push_back(f->Text());
    for (TFloatSpinEdit* f : AProg.DecimalFields())
        texts.push_back(f->Text());
    texts.push_back(Find<TSpinEdit>(AProg, "e_tcolor")->Text());
    return texts;
}

// The objectNames of the fields, in the order AllTexts gives their texts.
std::vector<std::string> AllNames(Tprog& AProg)
{
    std::vector<std::string> names{Find<QLineEdit>(AProg, "e_hex")->objectName().toStdString()};
    for (TSpinEdit* f :
         {Find<TSpinEdit>(AProg, "e_rgb_r"), Find<TSpinEdit>(AProg, "e_rgb_g"), Find<TSpinEdit>(AProg, "e_rgb_b")})
        names.push_back(f->objectName().toStdString());
    for (TFloatSpinEdit* f : AProg.DecimalFields())
        names.push_back(f->objectName().toStdString());
    names.push_back(Find<TSpinEdit>(AProg, "e_tcolor")->objectName().toStdString());
    return names;
}

// The row a field belongs to: its name up to the last "_" ("e_rgb_rp" -> "e_rgb"),
// with the RGB % and xyz rows told apart from RGB and XYZ; e_hex and e_tcolor
// are rows of their own.
std::string RowOf(const std::string& AName)
{
    if (AName == "e_hex" || AName == "e_tcolor")
        return AName;
    std::string row = AName.substr(0, AName.rfind('_'));
    if (row == "e_rgb" && AName.size() == 8)
        return "e_rgbp";
    if (row == "e_xyz" && AName.size() == 8)
        return "e_xyzk";
    return row;
}

std::vector<TColor> ListColors(const Tprog& AProg)
{
    std::vector<TColor> colors;
    for (int32_t i = 0; i < Find<TAdvancedColorListBox>(AProg, "ColorList")->Count(); ++i)
        colors.push_back(Find<TAdvancedColorListBox>(AProg, "ColorList")->GetItemColor(i));
    return colors;
}

// --- Start-up ---

TEST(ProgStartUp, WhiteInEveryFieldWhiteThenBlackInTheList)
{
    SetRegionalSettings({".", ","});
    auto prog = NewWindow();
    const std::vector<std::string> white = {
        "#FFFFFF", "255", "255", "255",
        // RGB %, CMYK, CMY, HSV
        "100.00", "100.00", "100.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
        "100.00",
        // XYZ: X and Z of white lie beyond the fields' limits and show them.
        "95.05", "100.00", "108.88",
        // xyz
        "0.31", "0.33", "0.36",
        // TColor
        "16777215"};
    EXPECT_EQ(AllTexts(*prog), white);
    EXPECT_EQ(Find<TShape>(*prog, "farbfeld")->BrushColor(), kColorWhite);
    EXPECT_EQ(ListColors(*prog), (std::vector<TColor>{kColorWhite, kColorBlack}));
    EXPECT_EQ(prog->State().LastAddedColor, kColorBlack);
    // Shown, the list has the swatch's white selected, not the black added last.
    prog->show();
    EXPECT_EQ(Find<TAdvancedColorListBox>(*prog, "ColorList")->ItemIndex(), 0);
    EXPECT_FALSE(prog->State().Picking);
    EXPECT_FALSE(prog->State().Updating);
    EXPECT_EQ(prog->InitialDir(), "");
    EXPECT_EQ(Find<TAdvancedColorListBox>(*prog, "ColorList")->ItemHeight(),
              QFontMetrics(QApplication::font()).height() + 6);
    ResetRegionalSettings();
}

TEST(ProgStartUp, MonitorCountChoosesTheDefaultPickMode)
{
    for (auto [monitors, mode] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{3, 0}}) {
        auto prog = NewWindow(monitors);
        EXPECT_EQ(prog->State().DefaultPickMode, mode) << monitors;
    }
}

TEST(ProgStartUp, ComponentsCarryTheirNames)
{
    auto prog = NewWindow();
    for (const char* name : {"pa_top", "gb_tinkola", "farbfeld", "bt_tinkola", "ColorDialogShow", "gb_farbliste",
                             "ColorList", "gb_systeme", "pa_xyzk", "e_xyz_zk", "copy_xyzk", "la_donate"})
        EXPECT_NE(prog->findChild<QWidget*>(name), nullptr) << name;
    for (const char* name : {"m_colload", "m_close", "m_onl_cl24", "m_onl8", "pm_colorlist_remove_all"})
        EXPECT_NE(prog->findChild<QAction*>(name), nullptr) << name;
    EXPECT_EQ(prog->findChild<QAction*>("m_close")->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(Find<TFloatSpinEdit>(*prog, "e_xyz_xk")->isEnabled());
    // Never below the design's minimum; above it where the font's values need more.
    EXPECT_GE(prog->minimumWidth(), 330);
    EXPECT_GE(prog->minimumHeight(), 450);
}

TEST(ProgStartUp, SplashAndHeaderShowTheDrawnPictures)
{
    auto prog = NewWindow();
    const std::pair<const QImage&, const char*> pictures[] = {
        {prog->Program().GetImgSplashScreenEN(), "splash_en.png"},
        {prog->Program().GetImgHeaderEN(), "header_en.png"},
    };
    for (const auto& [shown, file] : pictures) {
        // The PNG the drawing script wrote with the raw pixels, read by Qt's own reader.
        const QImage drawn(QStringLiteral(TK_PICTURES_DIR "/") + QLatin1String(file));
        ASSERT_FALSE(drawn.isNull()) << file;
        ASSERT_FALSE(shown.isNull()) << file;
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32))
            << file;
    }
}

// --- Typing in the fields ---

struct FieldCase {
    const char* field;
    TColor start;
    const char* typed;   // "." stands for the regional decimal separator
    int64_t expected;    // the colour the other rows and the swatch show; -1: nothing changes
};

const FieldCase kFieldCases[] = {
    {"e_hex", kColorWhite, "ff8000", 0x0080FF},
    {"e_hex", kColorWhite, "#FF#80#00", 0x0080FF},
    {"e_hex", kColorWhite, "#FF80", -1},
    {"e_hex", kColorWhite, "#GG8000", -1},
    {"e_hex", kColorWhite, "#FF8000AA", -1},
    {"e_rgb_r", kColorBlack, "300", 44},
    {"e_rgb_g", kColorBlack, "-1", 0xFF00},
    {"e_rgb_b", kColorBlack, "", -1},
    {"e_rgb_rp", kColorBlack, "50", 128},
    {"e_rgb_rp", kColorBlack, "120", 50},
    {"e_rgb_gp", kColorBlack, "1.5", 0x0400},
    {"e_cmyk_c", kColorWhite, "100", 0xFFFF00},
    {"e_cmyk_c", kColorWhite, "101", -1},
    {"e_cmyk_k", kColorWhite, "50.5", 0x7E7E7E},
    {"e_cmy_m", kColorWhite, "100", 0xFF00FF},
    {"e_cmy_m", kColorWhite, "-0.5", -1},
    // 76.5 on paper, a hair above or below it in binary: the even neighbour.
    {"e_cmy_c", kColorWhite, "70", 0xFFFF4C},
    {"e_rgb_rp", kColorBlack, "30", 0x4C},
    {"e_hsv_h", 0x00FF00, "30", 0x0080FF},
    {"e_hsv_h", 0x00FF00, "360", 0x0000FF},
    {"e_hsv_h", 0x00FF00, "361", -1},
    {"e_hsv_s", 0x00FF00, "50", 0x80FF80},
    {"e_tcolor", kColorWhite, "16777216", kColorBlack},
    {"e_tcolor", kColorWhite, "33023", 0x0080FF},
    {"e_tcolor", kColorWhite, "1e3", -1},
    {"e_xyz_x", kColorBlack, "95.047", -2},
    {"e_xyz_x", kColorBlack, "95.048", -1},
    {"e_xyz_z", kColorBlack, "108.883", -2},
    {"e_xyz_y", kColorBlack, "abc", -1},
};

// The swatch paints a one-pixel outline in its pen colour around its brush
// colour, at every size down to a single pixel.
TEST(ProgFields, SwatchPaintsItsOutlineAroundItsFill)
{
    const QColor pen(0x12, 0x34, 0x56), brush(0xC8, 0x32, 0x14);
    for (const QSize size : {QSize(1, 1), QSize(2, 2), QSize(3, 3), QSize(2, 5), QSize(17, 9)}) {
        TShape shape;
        shape.SetPenColor(0x563412);
        shape.SetBrushColor(0x1432C8);
        shape.resize(size);
        const QImage image = shape.grab().toImage();
        ASSERT_EQ(image.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const bool edge = x == 0 || y == 0 || x == size.width() - 1 || y == size.height() - 1;
                EXPECT_EQ(image.pixelColor(x, y), edge ? pen : brush)
                    << size.width() << "x" << size.height() << " at " << x << "," << y;
            }
    }
}

TEST(ProgFields, TypingARowUpdatesEveryOtherRowAndTheSwatch)
{
    auto prog = NewWindow();
    prog->show();
    for (const char* separator : {".", ","}) {
        SetRegionalSettings({separator, separator[0] == '.' ? "," : "."});
        for (const FieldCase& c : kFieldCases) {
            std::string typed = c.typed;
            if (std::string(c.field) != "e_hex" && std::string(c.field) != "e_tcolor")
                for (char& ch : typed)
                    if (ch == '.')
                        ch = separator[0];
            SCOPED_TRACE(std::string(c.field) + " " + typed + " " + separator);
            prog->SetColorAll(c.start);
            Find<TShape>(*prog, "farbfeld")->SetBrushColor(c.start);
            const std::vector<std::string> before = AllTexts(*prog);
            auto* field = prog->findChild<QWidget*>(c.field);
            ASSERT_NE(field, nullptr);
            QLineEdit* edit = qobject_cast<QLineEdit*>(field);
            if (!edit)
                edit = static_cast<TValueSpinEdit*>(field)->lineEdit();
            field->setFocus();
            // All but the last character go in quietly, so the handler runs
            // once, on the whole text; the last one is typed.
            prog->State().Updating = true;
            edit->setText(QString::fromStdString(typed.empty() ? "5" : typed.substr(0, typed.size() - 1)));
            prog->State().Updating = false;
            if (typed.empty())
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, QString::fromStdString(typed.substr(typed.size() - 1)));
            EXPECT_EQ(Text(field), typed);

            std::vector<std::string> after = AllTexts(*prog);
            if (c.expected == -1) {
                // Only the edited field differs.
                for (size_t i = 0; i < after.size(); ++i) {
                    if (after[i] != before[i]) {
                        EXPECT_EQ(after[i], typed) << "row text " << i;
                    }
                }
                EXPECT_EQ(Find<TShape>(*prog, "farbfeld")->BrushColor(), c.start);
                continue;
            }
            const TColor shown = Find<TShape>(*prog, "farbfeld")->BrushColor();
            if (c.expected >= 0) {
                EXPECT_EQ(shown, static_cast<TColor>(c.expected));
            } else {
                EXPECT_NE(shown, c.start);
            }
            // Every other row shows the swatch's colour; the edited row keeps what was typed.
            Tprog reference(nullptr, [](Tprog& AProg) {
                AProg.Program().CommandLineSource = [] { return TStrArray(); };
                AProg.Program().SplashScreenAutoShow = false;
                AProg.Program().ShowWarningIfAppIsNotExtracted = false;
            });
            reference.SetColorAll(shown);
            const std::vector<std::string> expected = AllTexts(reference);
            const std::vector<std::string> names = AllNames(*prog);
            for (size_t i = 0; i < names.size(); ++i) {
                if (names[i] == c.field)
                    EXPECT_EQ(after[i], typed);
                else if (RowOf(names[i]) == RowOf(c.field))
                    EXPECT_EQ(after[i], before[i]) << names[i];
                else
                    EXPECT_EQ(after[i], expected[i]) << names[i];
            }
        }
    }
    ResetRegionalSettings();
}

// A separator that is not the regional one stays in the field and makes no
// number: "5,5" where the separator is "." is never read as 55 %.
TEST(ProgFields, AForeignSeparatorIsRefusedNotDropped)
{
    auto prog = NewWindow();
    prog->show();
    struct Case {
        const char* Separator;
        const char* Typed;
        int Red; // what the swatch shows afterwards
    };
    const Case cases[] = {
        {".", "5,5", 13},  // 5 %: the comma and what follows are no number
        {",", "5,5", 14},  // 5.5 %
        {",", "5.5", 13},
        {".", "5.5", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Separator) + " " + c.Typed);
        SetRegionalSettings({c.Separator, c.Separator[0] == '.' ? "," : "."});
        prog->SetColorAll(kColorBlack);
        Find<TShape>(*prog, "farbfeld")->SetBrushColor(kColorBlack);
        auto* field = Find<TFloatSpinEdit>(*prog, "e_rgb_rp");
        field->setFocus();
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(c.Typed));
        EXPECT_EQ(field->Text(), c.Typed);
        EXPECT_EQ(Find<TShape>(*prog, "farbfeld")->BrushColor() & 0xFF, static_cast<TColor>(c.Red));
    }
    ResetRegionalSettings();
}

TEST(ProgFields, HSVAgreesWithPythonColorsys)
{
    ASSERT_TRUE(tktest::ToolInstalled("python3"));
    SetRegionalSettings({".", ","});
    auto prog = NewWindow();
    const TColor colours[] = {0x0080FF, 0x123456, 0xFEDCBA, 0x808080, 0x00FF7F, 0x3C14DC};
    for (TColor c : colours) {
        prog->SetColorAll(c);
        const TRGBBytes rgb = ColorToRGBBytes(c);
        const std::string script = "import colorsys;h,s,v=colorsys.rgb_to_hsv(" + std::to_string(rgb.R) + "/255," +
                                   std::to_string(rgb.G) + "/255," + std::to_string(rgb.B) +
                                   "/255);print('%.6f %.6f %.6f'%(h*360,s*100,v*100))";
        const std::string out = tktest::RunCommand("python3 -c " + tktest::ShellQuote(script));
        double h = 0, s = 0, v = 0;
        ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf %lf", &h, &s, &v), 3) << out;
        EXPECT_NEAR(std::stod(Find<TFloatSpinEdit>(*prog, "e_hsv_h")->Text()), h, 0.0051) << c;
        EXPECT_NEAR(std::stod(Find<TFloatSpinEdit>(*prog, "e_hsv_s")->Text()), s, 0.0051) << c;
        EXPECT_NEAR(std::stod(Find<TFloatSpinEdit>(*prog, "e_hsv_v")->Text()), v, 0.0051) << c;
    }
    // And back: typed HSV rows against colorsys.hsv_to_rgb, rounded half to
    // even. Hues every 2 degrees put many channels exactly on a half (30
    // degrees: green 127.5); colorsys's float noise below 1e-9 is dropped
    // before rounding, so those go to the even neighbour.
    std::vector<std::array<std::string, 3>> typed = {
        {"45", "80", "90"}, {"200", "40", "70"}, {"359.5", "12.5", "99"}, {"30", "50", "50"}};
    for (const char* sv : {"100", "50"})
        for (int h = 0; h <= 360; h += 2)
            typed.push_back({std::to_string(h), sv, sv == std::string("100") ? "100" : "75"});
    std::string script = "import colorsys\nfor h,s,v in [";
    for (const auto& t : typed)
        script += "(" + t[0] + "," + t[1] + "," + t[2] + "),";
    script += "]:\n r,g,b=colorsys.hsv_to_rgb(h/360,s/100,v/100)\n"
              " print(*(round(round(x*255,9)) for x in (r,g,b)))\n";
    std::istringstream reference(tktest::RunCommand("python3 -c " + tktest::ShellQuote(script)));
    for (const auto& t : typed) {
        int r = -1, g = -1, b = -1;
        ASSERT_TRUE(reference >> r >> g >> b) << t[0];
        prog->State().Updating = true;
        Find<TFloatSpinEdit>(*prog, "e_hsv_h")->SetText(t[0]);
        Find<TFloatSpinEdit>(*prog, "e_hsv_s")->SetText(t[1]);
        Find<TFloatSpinEdit>(*prog, "e_hsv_v")->SetText("");
        prog->State().Updating = false;
        Find<TFloatSpinEdit>(*prog, "e_hsv_v")->SetText(t[2]);
        EXPECT_EQ(Find<TShape>(*prog, "farbfeld")->BrushColor(), static_cast<TColor>(r | (g << 8) | (b << 16)))
            << t[0] << " " << t[1] << " " << t[2];
    }
    ResetRegionalSettings();
}

TEST(ProgFields, CtrlCCopiesTheWholeFieldAndCAloneDoesNot)
{
    auto prog = NewWindow();
    prog->show();
    struct Case {
        Qt::KeyboardModifiers shift;
        bool copies;
    };
    for (const Case& c : {Case{Qt::ControlModifier, true}, Case{Qt::ControlModifier | Qt::ShiftModifier, true},
                          Case{Qt::NoModifier, false}, Case{Qt::AltModifier, false}}) {
        prog->SetColorAll(0x0080FF);
        QApplication::clipboard()->setText("before");
        Find<TSpinEdit>(*prog, "e_rgb_g")->setFocus();
        // A part of the text selected: the edit's own copy follows ours and
        // puts the selection on the clipboard, as the platform's would.
        Find<TSpinEdit>(*prog, "e_rgb_g")->lineEdit()->deselect();
        QTest::keyClick(Find<TSpinEdit>(*prog, "e_rgb_g"), Qt::Key_C, c.shift);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.copies ? "128" : "before") << c.shift;
        EXPECT_EQ(Find<TSpinEdit>(*prog, "e_rgb_g")->Text(), "128");
    }
    // The HEX field is no spin field.
    QApplication::clipboard()->setText("before");
    int key = 67;
    prog->CopySpinEditValueToClipboard(Find<QLineEdit>(*prog, "e_hex"), key, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before");
    EXPECT_EQ(key, 67);
}

TEST(ProgFields, SwatchClickAddsTheShownColourOnce)
{
    for (bool addClick : {true, false}) {
        auto prog = NewWindow(1, TestSettings{addClick});
        prog->show();
        Find<TShape>(*prog, "farbfeld")->SetBrushColor(0x123456);
        QTest::mouseClick(Find<TShape>(*prog, "farbfeld"), Qt::LeftButton);
        QTest::mouseClick(Find<TShape>(*prog, "farbfeld"), Qt::RightButton);
        if (addClick) {
            EXPECT_EQ(ListColors(*prog), (std::vector<TColor>{kColorWhite, kColorBlack, 0x123456}));
            EXPECT_EQ(prog->State().LastAddedColor, 0x123456u);
        } else {
            EXPECT_EQ(ListColors(*prog), (std::vector<TColor>{kColorWhite, kColorBlack}));
        }
        // White shown while black was added last: white joins again (duplicates allowed).
        Find<TShape>(*prog, "farbfeld")->SetBrushColor(kColorWhite);
        prog->AddColorToList(kColorBlack);
        QTest::mouseClick(Find<TShape>(*prog, "farbfeld"), Qt::LeftButton);
        EXPECT_EQ(ListColors(*prog).back(), addClick ? kColorWhite : kColorBlack);
    }
}

TEST(ProgFields, RefusedColourStillBecomesTheLastAdded)
{
    auto prog = NewWindow();
    Find<TAdvancedColorListBox>(*prog, "ColorList")->SetAllowDuplicates(false);
    prog->AddColorToList(0x222222);
    prog->AddColorToList(kColorWhite);
    EXPECT_EQ(ListColors(*prog), (std::vector<TColor>{kColorWhite, kColorBlack, 0x222222}));
    EXPECT_EQ(prog->State().LastAddedColor, kColorWhite);
}

TEST(ProgFields, RandomColourGoesToListFieldsAndSwatch)
{
    auto prog = NewWindow();
    for (int i = 0; i < 20; ++i) {
        prog->AddRandomColor();
        const TColor c = Find<TShape>(*prog, "farbfeld")->BrushColor();
        EXPECT_LE(c, 0xFFFFFFu);
        EXPECT_EQ(ListColors(*prog).back(), c);
        EXPECT_EQ(prog->State().LastAddedColor, c);
        EXPECT_EQ(Find<QLineEdit>(*prog, "e_hex")->text().toStdString(), "#" + ColorToHex(c));
    }
}

// --- Dropping files ---

void Drop(Tprog& AProg, QWidget* ATarget, const QList<QUrl>& AURLs)
{
    QMimeData data;
    data.setUrls(AURLs);
    QWindow* window = AProg.windowHandle();
    const QPointF at = ATarget->mapTo(&AProg, ATarget->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

TEST(ProgDrops, FilesLoadInOrderAndOthersAreSkipped)
{
    TempDir dir;
    WriteFileBytes(dir.file("a.txt"), "#111111\r\n");
    WriteFileBytes(dir.file("b.txt"), "#222222\n#333333");
    WriteFileBytes(dir.file("c.txt"), "#444444");
    std::filesystem::create_directory(dir.file("folder.txt"));
    ASSERT_EQ(mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    // 17 MiB, sparse: a colour at its start is never read.
    WriteFileBytes(dir.file("huge.txt"), "#555555\r\n");
    std::filesystem::resize_file(dir.file("huge.txt"), 17 * 1024 * 1024);

    auto prog = NewWindow();
    prog->FormDropFiles(prog.get(), {dir.file("b.txt"), dir.file("folder.txt"), dir.file("pipe.txt"),
                                     dir.file("huge.txt"), dir.file("missing.txt"), dir.file("a.txt")});
    EXPECT_EQ(ListColors(*prog),
              (std::vector<TColor>{kColorWhite, kColorBlack, 0x222222, 0x333333, 0x111111}));
}

TEST(ProgDrops, DropsOnFieldsAndTheListReachTheWindow)
{
    TempDir dir;
    WriteFileBytes(dir.file("a.txt"), "#111111\r\n");
    WriteFileBytes(dir.file("b.txt"), "#222222\r\n");
    auto prog = NewWindow();
    prog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prog.get()));
    const QList<QUrl> urls = {QUrl::fromLocalFile(QString::fromStdString(dir.file("a.txt"))),
                              QUrl("https://www.vendaromedia.example/colors.txt"),
                              QUrl::fromLocalFile(QString::fromStdString(dir.file("b.txt")))};
    std::vector<TColor> expected = {kColorWhite, kColorBlack};
    for (QWidget* target : std::initializer_list<QWidget*>{
             Find<QLineEdit>(*prog, "e_hex"), Find<TSpinEdit>(*prog, "e_rgb_g"),
             Find<TAdvancedColorListBox>(*prog, "ColorList"), Find<TShape>(*prog, "farbfeld")}) {
        const std::string hexBefore = Find<QLineEdit>(*prog, "e_hex")->text().toStdString();
        Drop(*prog, target, urls);
        expected.push_back(0x111111);
        expected.push_back(0x222222);
        EXPECT_EQ(ListColors(*prog), expected) << target->objectName().toStdString();
        // No field took the drop as text.
        EXPECT_EQ(Find<QLineEdit>(*prog, "e_hex")->text().toStdString(), hexBefore);
    }
}

} // namespace
