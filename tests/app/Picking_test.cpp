// Picking with the eyedropper: the overlay of the click-move-click mode on
// a picture that stands in for the screen, and the test-geometry seam.

#include "TestPicker.h"
#include "FieldLooks.h"
#include "ScreenSourceDouble.h"
#include "TestGeometry.h"
#include "SpinEdits.h"
#include "ValueLineEdit.h"
#include "ValueRows.h"
#include "TestSupport.h"
#include "u_fullscreen.h"
#include "u_prog.h"
#include "ProgWidgets.h"
#include "QtBridge.h"
#include "ZebProgObj.h"

#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QLineEdit>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

// The window system's entry for mouse events, as the test library uses it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* AWindow, const QPointF& ALocal, const QPointF& AGlobal,
                                      Qt::MouseButtons AState, Qt::MouseButton AButton, QEvent::Type AType,
                                      Qt::KeyboardModifiers AModifiers, int ATimestamp);

namespace {

// A picture of the (offscreen) screen: grey, with a red patch at the top left
// and a blue one further right.
QImage ScreenPicture(QColor APatch1 = QColor(200, 50, 20), QColor APatch2 = QColor(18, 52, 86))
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage picture(screen.size(), QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    QPainter p(&picture);
    p.fillRect(QRect(300, 300, 40, 40), APatch1);
    p.fillRect(QRect(400, 300, 40, 40), APatch2);
    return picture;
}

TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | g << 8 | b << 16); }

TEST(PickingOverlay, CoversTheMonitorNearestToItsDesignedPlace)
{
    const QRect left(0, 0, 1280, 1024), right(1280, 0, 1920, 1080), below(0, 1024, 800, 600);
    struct Case {
        const char* name;
        std::vector<QRect> monitors;
        QRect expected;
    } cases[] = {
        {"one monitor", {left}, left},
        {"designed place mostly on the first", {left, right}, left},
        {"second monitor listed first", {right, left}, left},
        {"no monitor under it: nearest to its centre", {QRect(0, 0, 640, 480), QRect(3000, 0, 800, 600)},
         QRect(0, 0, 640, 480)},
        {"monitor below", {below, QRect(5000, 5000, 10, 10)}, below},
        {"none", {}, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tfullscreen::NearestMonitor(Tfullscreen::kDesignedRect, c.monitors), c.expected) << c.name;
}

class OverlayTest : public testing::Test {
protected:
    void SetUp() override
    {
        Overlay.OnPickStart = [this] { ++Starts; };
        Overlay.OnPickMove = [this](std::optional<TColor> c) { Moves.push_back(c); };
        Overlay.OnPickClick = [this](std::optional<TColor> c) { Clicks.push_back(c); };
        Overlay.OnPickCancel = [this] { ++Cancels; };
        // A test before may have left the cursor where this one moves it
        // first, and a move to where the cursor already is reaches nobody.
        QCursor::setPos(kParked);
        QApplication::processEvents();
    }
    static constexpr QPoint kParked{1, 1};

    void Show()
    {
        Overlay.ShowWithCapture();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Overlay));
    }

    // Puts the cursor at a global point and reports the move there.
    void MoveTo(QPoint AGlobal)
    {
        QCursor::setPos(AGlobal);
        QTest::mouseMove(Overlay.windowHandle(), Overlay.mapFromGlobal(AGlobal));
        QApplication::processEvents();
    }

    void ClickAt(QPoint AGlobal)
    {
        MoveTo(AGlobal);
        QTest::mouseClick(Overlay.windowHandle(), Qt::LeftButton, {}, Overlay.mapFromGlobal(AGlobal));
        QApplication::processEvents();
    }

    tktest::ScopedScreenSource Screen{1, ScreenPicture()};
    Tfullscreen Overlay;
    int Starts = 0, Cancels = 0;
    std::vector<std::optional<TColor>> Moves, Clicks;
};

TEST_F(OverlayTest, MovesReadTheFrozenCaptureAndOnlyTheOverlaySwatchFollows)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(Starts, 1);
    EXPECT_EQ(Overlay.geometry(), QGuiApplication::primaryScreen()->geometry());
    // The screen changes after the capture: the overlay still shows the old one.
    Screen.Source->Picture = ScreenPicture(Qt::green, Qt::yellow);
    Moves.clear();
    MoveTo(QPoint(310, 310));
    ASSERT_FALSE(Moves.empty());
    EXPECT_EQ(Moves.back(), Rgb(200, 50, 20));
    EXPECT_EQ(Overlay.farbfeld()->Color(), Rgb(200, 50, 20));
    MoveTo(QPoint(410, 310));
    EXPECT_EQ(Moves.back(), Rgb(18, 52, 86));
    EXPECT_EQ(Overlay.farbfeld()->Color(), Rgb(18, 52, 86));
    EXPECT_TRUE(Clicks.empty());
    EXPECT_TRUE(Overlay.isVisible());
    EXPECT_EQ(Screen.Source->PixelReads, 0) << "moves must not read the live screen";
}

TEST_F(OverlayTest, APointOutsideTheCaptureGivesNoColour)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    const QRect all = Overlay.geometry();
    EXPECT_EQ(Overlay.CapturedPixel(all.topLeft()), Rgb(128, 128, 128));
    EXPECT_EQ(Overlay.CapturedPixel(all.bottomRight()), Rgb(128, 128, 128));
    EXPECT_EQ(Overlay.CapturedPixel(all.bottomRight() + QPoint(1, 0)), std::nullopt);
    EXPECT_EQ(Overlay.CapturedPixel(all.topLeft() - QPoint(0, 1)), std::nullopt);
}

TEST_F(OverlayTest, AClickTakesTheColourAndHidesTheOverlay)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    ClickAt(QPoint(320, 320));
    ASSERT_EQ(Clicks.size(), 1u);
    EXPECT_EQ(Clicks[0], Rgb(200, 50, 20));
    EXPECT_FALSE(Overlay.isVisible());
    EXPECT_EQ(Cancels, 0) << "a click is no cancel";
}

TEST_F(OverlayTest, TheReleaseOfThePressThatOpenedItDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    MoveTo(QPoint(320, 320));
    QTest::mouseRelease(Overlay.windowHandle(), Qt::LeftButton, {}, QPoint(320, 320));
    QApplication::processEvents();
    EXPECT_TRUE(Clicks.empty());
    EXPECT_TRUE(Overlay.isVisible());
}

TEST_F(OverlayTest, MovesAndClicksOverTheOverlaySwatchReachNoHandler)
{
    QWidget mainSwatch;
    mainSwatch.setGeometry(350, 200, 60, 50);
    mainSwatch.show();
    Overlay.MainSwatch = &mainSwatch;
    ASSERT_NO_FATAL_FAILURE(Show());
    const QRect swatch(Overlay.farbfeld()->mapToGlobal(QPoint(0, 0)), Overlay.farbfeld()->size());
    EXPECT_EQ(swatch, QRect(mainSwatch.mapToGlobal(QPoint(0, 0)), mainSwatch.size()))
        << "the overlay swatch lies over the main swatch";
    Moves.clear();
    ClickAt(swatch.center());
    EXPECT_TRUE(Moves.empty());
    EXPECT_TRUE(Clicks.empty());
    EXPECT_TRUE(Overlay.isVisible());
}

TEST_F(OverlayTest, EscapeOrAnyOtherCloseCancelsWithoutAColour)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    QTest::keyClick(&Overlay, Qt::Key_Escape);
    EXPECT_FALSE(Overlay.isVisible());
    EXPECT_EQ(Cancels, 1);
    EXPECT_TRUE(Clicks.empty());

    ASSERT_NO_FATAL_FAILURE(Show());
    Overlay.close(); // as the window manager's close does
    EXPECT_EQ(Cancels, 2);
}

TEST_F(OverlayTest, AClickWhoseHandlerFailsEndsThePickLikeAnyOtherClose)
{
    Overlay.OnPickClick = [](std::optional<TColor>) { throw std::runtime_error("no room"); };
    ASSERT_NO_FATAL_FAILURE(Show());
    ClickAt(QPoint(320, 320));
    EXPECT_FALSE(Overlay.isVisible());
    EXPECT_EQ(Cancels, 1) << "the picking flags would stay set";
}

TEST_F(OverlayTest, EveryShowTakesAFreshCapture)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    ClickAt(QPoint(320, 320));
    Screen.Source->Picture = ScreenPicture(Qt::green, Qt::yellow);
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(Screen.Source->Captures, 2);
    EXPECT_EQ(Starts, 2);
    ClickAt(QPoint(320, 320));
    ASSERT_EQ(Clicks.size(), 2u);
    EXPECT_EQ(Clicks[1], Rgb(0, 255, 0));
}

TEST_F(OverlayTest, AScaledCaptureIsReadAndDrawnInLogicalPoints)
{
    // A monitor at twice the density: each logical point covers 2x2 pixels of
    // the capture, the first of which is the one read.
    const QSize logical = QGuiApplication::primaryScreen()->geometry().size();
    QImage picture(logical * 2, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    QPainter(&picture).fillRect(QRect(600, 600, 80, 80), QColor(200, 50, 20));
    picture.setPixelColor(620, 620, QColor(18, 52, 86));
    for (QPoint other : {QPoint(621, 620), QPoint(620, 621), QPoint(621, 621)})
        picture.setPixelColor(other, Qt::green);
    picture.setDevicePixelRatio(2);
    Screen.Source->Picture = picture;
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(Overlay.CapturedPixel(QPoint(310, 310)), Rgb(18, 52, 86));
    EXPECT_EQ(Overlay.CapturedPixel(QPoint(305, 305)), Rgb(200, 50, 20));
    EXPECT_EQ(Overlay.CapturedPixel(Overlay.geometry().bottomRight()), Rgb(128, 128, 128));
    EXPECT_EQ(Overlay.CapturedPixel(Overlay.geometry().bottomRight() + QPoint(1, 1)), std::nullopt);
    // Drawn at its logical size: the patch shows where the cursor reads it.
    const QImage shown = Overlay.grab().toImage();
    EXPECT_EQ(shown.pixelColor(QPointF(QPointF(305, 305) * shown.devicePixelRatio()).toPoint()), QColor(200, 50, 20));
}

TEST(QtScreenSource, ReadsOnePixelOfTheScreen)
{
    QWidget window;
    window.setGeometry(200, 150, 60, 40);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(18, 52, 86));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TQtScreenSource source;
    EXPECT_EQ(source.PixelAt(window.mapToGlobal(QPoint(30, 20))), Rgb(18, 52, 86));
    EXPECT_EQ(source.PixelAt(QPoint(-5000, -5000)), std::nullopt) << "a point on no screen";
}

TEST(TestGeometrySeam, WritesEveryNamedWidgetOfTheVisibleWindows)
{
    tktest::TempDir dir;
    const QString file = QString::fromStdString(dir.file("geometry.txt"));
    QWidget window;
    window.setObjectName("main");
    window.setWindowTitle("Tinkola - Vendaro Media");
    window.setGeometry(100, 120, 300, 200);
    auto* label = new QLabel("tab\there", &window);
    label->setObjectName("la_named");
    label->setGeometry(10, 20, 80, 30);
    auto* unnamed = new QLabel("no name", &window);
    unnamed->setGeometry(0, 0, 5, 5);
    auto* wrapped = new QLabel("one two three", &window);
    wrapped->setObjectName("la_wrapped");
    wrapped->setWordWrap(true);
    wrapped->setGeometry(0, 40, 30, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(WriteTestGeometry(file, &window));
    ASSERT_TRUE(WriteTestGeometry(file, &window)); // appends

    const std::string text = tktest::ReadFileBytes(dir.file("geometry.txt"));
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    auto at = [&](int AX, int AY) { return std::to_string(origin.x() + AX) + "\t" + std::to_string(origin.y() + AY); };
    auto size = [](QSize ASize) { return std::to_string(ASize.width()) + "\t" + std::to_string(ASize.height()); };
    // A label that does not wrap needs its one-line size, one that wraps the
    // height of its lines at its width.
    const std::string block = "show\tmain\nmain\t" + at(0, 0) + "\t300\t200\tTinkola - Vendaro Media\tmain\t\t0\t0\n" +
        "la_named\t" + at(10, 20) + "\t80\t30\ttab\\there\tmain\tl\t" + size(label->sizeHint()) + "\n" + "~QLabel#1\t" +
        at(0, 0) + "\t5\t5\tno name\tmain\tl\t" + size(unnamed->sizeHint()) + "\n" + "la_wrapped\t" + at(0, 40) +
        "\t30\t20\tone two three\tmain\tl\t0\t" + std::to_string(wrapped->heightForWidth(30)) + "\nend\n";
    EXPECT_EQ(text, block + block);
    EXPECT_GT(wrapped->heightForWidth(30), 20) << "the wrapped label is meant to be cut";
}

// --- The main window's eyedropper ---

struct PickSettings {
    bool addMove = false;
    bool addRelease = false;
};

const QPoint kRed(310, 310), kBlue(410, 310), kGrey(10, 590);
const TColor kRedColor = Rgb(200, 50, 20), kBlueColor = Rgb(18, 52, 86), kGreyColor = Rgb(128, 128, 128);

class EyedropperTest : public testing::Test {
protected:
    void Start(int32_t AMode, PickSettings ASettings = {})
    {
        Prog = pickertest::NewTestPicker();
        // The window declares every setting itself; the test sets the two it varies.
        for (const auto& [id, on] : {std::pair{Prog->State().SettingIDs.AddMove, ASettings.addMove},
                                     std::pair{Prog->State().SettingIDs.AddRelease, ASettings.addRelease}})
            if (TSettingsObjItem* item = Prog->Program().Settings().Item(id)) {
                item->Value = on ? 1 : 0;
                item->Text = on ? "1" : "0";
            }
        Find<TAdvancedColorListBox>(*Prog, "ColorList")->SetAllowDuplicates(true);
        Prog->CreatePicking();
        Prog->State().PickMode = AMode;
        Prog->State().PickedColor = 0; // as at program start
        Prog->setGeometry(500, 100, 431, 562);
        Prog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Prog.get()));
    }

    void TearDown() override
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Prog.reset();
    }

    QWindow* Window() const { return Prog->windowHandle(); }
    TSpeedButton* Eyedropper() const { return Find<TSpeedButton>(*Prog, "bt_tinkola"); }
    QPoint Button() const { return Eyedropper()->mapTo(Prog.get(), Eyedropper()->rect().center()); }

    // Every event carries the cursor's own global position: the offscreen
    // cursor reports each QCursor::setPos as a move there, and Qt would send
    // a further move before a press or release anywhere else.
    void Send(QEvent::Type AType, Qt::MouseButtons AHeld, Qt::MouseButton AButton = Qt::NoButton)
    {
        const QPoint global = QCursor::pos();
        qt_handleMouseEvent(Window(), Window()->mapFromGlobal(global), global, AHeld, AButton, AType, Qt::NoModifier,
                            ++FTime);
        QApplication::processEvents();
    }
    void Press(Qt::MouseButton AButton = Qt::LeftButton)
    {
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            QCursor::setPos(Eyedropper()->mapToGlobal(Eyedropper()->rect().center()));
        FHeld |= AButton;
        Send(QEvent::MouseButtonPress, FHeld, AButton);
    }
    void Release(Qt::MouseButton AButton = Qt::LeftButton)
    {
        FHeld &= ~Qt::MouseButtons(AButton);
        Send(QEvent::MouseButtonRelease, FHeld, AButton);
    }
    // A move to a global point: X11 reports it to the button that holds the
    // implicit grab, wherever the point lies.
    void MoveTo(QPoint AGlobal)
    {
        QCursor::setPos(AGlobal);
        Send(QEvent::MouseMove, FHeld);
    }
    Qt::MouseButtons FHeld;
    int FTime = 0;

    std::vector<TColor> ListColors() const
    {
        std::vector<TColor> colors;
        for (int32_t i = 0; i < Find<TAdvancedColorListBox>(*Prog, "ColorList")->Count(); ++i)
            colors.push_back(Find<TAdvancedColorListBox>(*Prog, "ColorList")->GetItemColor(i));
        return colors;
    }

    tktest::ScopedScreenSource Screen{1, ScreenPicture()};
    std::unique_ptr<Tprog> Prog;
};

TEST_F(EyedropperTest, FlagsFollowEachStepOfBothModes)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    struct Step {
        const char* name;
        std::function<void()> action;
        bool picking, updating;
    } steps[] = {
        {"mode 0: press", [&] { Press(); }, true, true},
        {"mode 0: move", [&] { MoveTo(kRed); }, true, false},
        {"mode 0: release", [&] { Release(); }, false, false},
        {"mode 0: move over the button without a press",
         [&] {
             Prog->State().Updating = true;
             MoveTo(Eyedropper()->mapToGlobal(QPoint(3, 3)));
         },
         false, false},
        {"mode 1: press shows the overlay",
         [&] {
             Prog->State().PickMode = 1;
             Press();
             Release();
         },
         true, true},
        {"mode 1: move over the overlay",
         [&] {
             QCursor::setPos(kBlue);
             QTest::mouseMove(Prog->Overlay()->windowHandle(), kBlue);
         },
         true, true},
        {"mode 1: click on the overlay",
         [&] { QTest::mouseClick(Prog->Overlay()->windowHandle(), Qt::LeftButton, {}, kBlue); }, false, false},
    };
    for (Step& s : steps) {
        s.action();
        QApplication::processEvents();
        EXPECT_EQ(Prog->State().Picking, s.picking) << s.name;
        EXPECT_EQ(Prog->State().Updating, s.updating) << s.name;
    }
    EXPECT_EQ(Prog->State().PickedColor, kBlueColor);
    EXPECT_EQ(Find<TShape>(*Prog, "farbfeld")->BrushColor(), kBlueColor);
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#123456");
}

TEST_F(EyedropperTest, LivePickShowsEachMoveAndTheReleaseKeepsTheLastOne)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    Press();
    MoveTo(kRed);
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#C83214");
    EXPECT_EQ(Find<TShape>(*Prog, "farbfeld")->BrushColor(), kRedColor);
    MoveTo(kBlue);
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#123456");
    // The screen changes under a still cursor: the release reads no pixel.
    Screen.Source->Picture = ScreenPicture(Qt::green, Qt::yellow);
    const int reads = Screen.Source->PixelReads;
    Release();
    EXPECT_EQ(Screen.Source->PixelReads, reads);
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#123456");
    EXPECT_EQ(Find<TShape>(*Prog, "farbfeld")->BrushColor(), kBlueColor);
}

// The held moves of a live pick are the eyedropper's: none goes on to the
// widgets beneath it (its group box tested its parts on each), and the rows
// show every move's colour, painted by the fields, as a plain line edit
// would show the same text.
TEST_F(EyedropperTest, LivePickMovesStayWithTheEyedropperAndTheFieldsShowEachColour)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    struct TMoveCounter : QObject {
        int Moves = 0;
        bool eventFilter(QObject*, QEvent* AEvent) override
        {
            Moves += AEvent->type() == QEvent::MouseMove;
            return false;
        }
    } beneath;
    for (QWidget* under = Eyedropper()->parentWidget(); under; under = under->parentWidget())
        under->installEventFilter(&beneath);
    Press();
    for (const QPoint at : {kRed, kBlue, kRed, kBlue})
        MoveTo(at);
    EXPECT_EQ(beneath.Moves, 0);
    auto* hex = Find<TValueLineEdit>(*Prog, "e_hex");
    EXPECT_EQ(hex->text(), "#123456");
    EXPECT_TRUE(hex->ShowsValueOnly());
    QLineEdit plain(hex->parentWidget());
    plain.setGeometry(hex->geometry().translated(0, hex->height()));
    plain.setBackgroundRole(hex->backgroundRole());
    plain.setAutoFillBackground(true);
    plain.setStyle(hex->style());
    plain.setText(hex->text());
    plain.show();
    EXPECT_EQ(hex->grab().toImage().convertToFormat(QImage::Format_ARGB32),
              plain.grab().toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(hex->PaintedOwnText());
    Release();
}

// Each move of a live pick shows its colour in every field, pixel for pixel
// as a plain line edit shows the same text, painted from the glyph cells;
// the field the user is editing (focus and a selection) takes the value as a
// line edit, as ever, keeps the focus and paints itself as a line edit.
TEST_F(EyedropperTest, EveryMoveShowsItsColourInEveryFieldAndTheEditedOneStaysALineEdit)
{
    QApplication::setCursorFlashTime(0);
    ASSERT_NO_FATAL_FAILURE(Start(0));
    Prog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Prog.get()));
    auto* edited = Find<TSpinEdit>(*Prog, "e_rgb_g");
    auto* editedLine = qobject_cast<TValueLineEdit*>(edited->lineEdit());
    ASSERT_NE(editedLine, nullptr);

    // The texts a colour's fields must show, by field name: the row's values
    // as its fields format them.
    const auto expected = [&](TColor AColor) {
        std::map<std::string, QString> texts;
        for (const TValueRowRecord& row : ValueRows()) {
            int32_t decimals = 0;
            if (row.Kind == TValueFieldKind::Decimal)
                decimals = Find<TFloatSpinEdit>(*Prog, row.Fields[0].Name)->DecimalPlaces();
            const TStrArray values = ValueTexts(row, row.Values(AColor, false), decimals);
            for (size_t i = 0; i < row.Fields.size(); ++i)
                texts[row.Fields[i].Name] =
                    QString::fromStdString(row.Kind == TValueFieldKind::HexText ? "#" + values[i] : values[i]);
        }
        return texts;
    };
    // The field as the window's backing store holds it (where a paint on
    // the screen goes) and as grabbed, against a plain line edit set up
    // alike, showing AText.
    const auto looksLike = [](TValueLineEdit& AField, const QString& AText) {
        const QImage shown = FieldInTheBackingStore(AField);
        const QImage expected = PlainLineEditShowing(AField, AText);
        return !shown.isNull() && shown == expected &&
               AField.grab().toImage().convertToFormat(QImage::Format_ARGB32) == expected;
    };

    // The swatch in the backing store: a one-pixel outline in its pen's
    // colour around its colour.
    auto* swatch = Find<TShape>(*Prog, "farbfeld");
    const auto swatchShows = [&](TColor AColor) {
        QPaintDevice* store = Prog->backingStore()->paintDevice();
        if (store->devType() != QInternal::Image)
            return false;
        const QImage shown = static_cast<QImage*>(store)
                                 ->copy(QRect(swatch->mapTo(Prog.get(), QPoint(0, 0)), swatch->size()))
                                 .convertToFormat(QImage::Format_ARGB32);
        QImage expected(swatch->size(), QImage::Format_ARGB32);
        expected.fill(ColorToQColor(swatch->PenColor() & 0xFFFFFF));
        QPainter painter(&expected);
        painter.fillRect(expected.rect().adjusted(1, 1, -1, -1), ColorToQColor(AColor & 0xFFFFFF));
        painter.end();
        return shown == expected;
    };
    // Every field but the edited one, as the colour's texts.
    const auto everyField = [&](TColor AColor, const std::function<void(TValueLineEdit&, const QString&)>& ACheck) {
        for (const auto& [name, text] : expected(AColor)) {
            auto* field = qobject_cast<TValueLineEdit*>(Prog->findChild<QWidget*>(QString::fromStdString(name)));
            if (!field)
                field = qobject_cast<TValueLineEdit*>(
                    Prog->findChild<QWidget*>(QString::fromStdString(name))->findChild<QLineEdit*>());
            ASSERT_NE(field, nullptr) << name;
            EXPECT_EQ(field->text(), text) << name;
            if (field == editedLine) {
                EXPECT_FALSE(field->PaintedOwnText()) << "the edited field is a line edit";
                EXPECT_FALSE(field->ShowsValueOnly());
                EXPECT_EQ(field->displayText(), text);
            } else {
                ACheck(*field, text);
            }
        }
    };

    edited->setFocus();
    editedLine->selectAll();
    ASSERT_TRUE(editedLine->hasFocus() && editedLine->hasSelectedText());
    Press();
    int move = 0;
    for (const QPoint at : {kRed, kBlue, kGrey, kRed}) {
        MoveTo(at);
        ++move;
        const TColor colour = Prog->State().PickedColor;
        int filling = 0;
        everyField(colour, [&](TValueLineEdit& AField, const QString& AText) {
            // Qt leaves the fill of its background to a field that holds a
            // value only (one whose text a move changed).
            EXPECT_EQ(AField.FillsOwnBackground(), AField.ShowsValueOnly())
                << AField.objectName().toStdString() << ", move " << move;
            filling += AField.FillsOwnBackground();
            EXPECT_TRUE(looksLike(AField, AText)) << AField.objectName().toStdString() << ", move " << move;
            EXPECT_TRUE(AField.PaintedFromCells()) << AField.objectName().toStdString() << ", move " << move;
        });
        EXPECT_GT(filling, 0) << move;
        EXPECT_TRUE(swatchShows(colour)) << move;
        EXPECT_TRUE(editedLine->hasFocus()) << move;
    }
    // From the second move on the fields wrote their values straight into
    // the window (what was checked above), not through a paint.
    int written = 0;
    everyField(Prog->State().PickedColor,
               [&](TValueLineEdit& AField, const QString&) { written += AField.WindowWrites() > 0; });
    EXPECT_GT(written, 20);
    // Exposed again, whole and in part, with their texts as they were.
    Prog->repaint();
    everyField(Prog->State().PickedColor, [&](TValueLineEdit& AField, const QString& AText) {
        EXPECT_TRUE(looksLike(AField, AText)) << AField.objectName().toStdString() << ", whole window exposed";
        AField.repaint(QRect(2, 3, AField.width() / 2, AField.height() / 2));
        EXPECT_TRUE(looksLike(AField, AText)) << AField.objectName().toStdString() << ", part exposed";
    });
    EXPECT_TRUE(swatchShows(Prog->State().PickedColor));
    swatch->repaint(QRect(0, 0, 5, 4));
    EXPECT_TRUE(swatchShows(Prog->State().PickedColor));
    Release();
    // Copy of the edited field reads its current value.
    QTest::keyClick(edited, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), editedLine->text());
}

// A field a move wrote straight into the window is a line edit for the user
// right after the pick: a click gives it the focus and shows the value, keys
// edit it, Ctrl+Z takes the typing back and Ctrl+C copies the value.
TEST_F(EyedropperTest, AFieldAMoveWroteTakesAClickTypingUndoAndCopy)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    Prog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Prog.get()));
    auto* green = Find<TSpinEdit>(*Prog, "e_rgb_g");
    auto* greenLine = qobject_cast<TValueLineEdit*>(green->lineEdit());
    ASSERT_NE(greenLine, nullptr);
    Press();
    MoveTo(kRed);
    MoveTo(kBlue);
    Release();
    ASSERT_EQ(greenLine->text(), "52");
    ASSERT_GT(greenLine->WindowWrites(), 0) << "the move wrote the field into the window";
    ASSERT_TRUE(greenLine->ShowsValueOnly());

    QTest::mouseClick(greenLine, Qt::LeftButton, {}, greenLine->rect().center());
    ASSERT_TRUE(greenLine->hasFocus());
    EXPECT_FALSE(greenLine->ShowsValueOnly());
    EXPECT_EQ(greenLine->displayText(), "52");
    QTest::keyClick(greenLine, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(greenLine, "77");
    EXPECT_EQ(greenLine->text(), "77");
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#124D56");
    QTest::keyClick(greenLine, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(greenLine->text(), "52");
    EXPECT_EQ(greenLine->displayText(), "52");
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#123456");
    QTest::keyClick(greenLine, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(greenLine, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "52");
    // What the window shows of it is the line edit's own paint.
    greenLine->repaint();
    EXPECT_FALSE(greenLine->PaintedOwnText());
}

TEST_F(EyedropperTest, AFailedPixelReadKeepsTheLastColour)
{
    ASSERT_NO_FATAL_FAILURE(Start(0, {.addMove = true, .addRelease = true}));
    Press();
    MoveTo(kBlue);
    ASSERT_EQ(Prog->State().PickedColor, kBlueColor);
    const std::vector<TColor> listed = ListColors();
    // The X server refuses the grab (or the point lies on no screen): the
    // colour stays, nothing turns black and nothing more joins the list.
    Screen.Source->FailReads = true;
    MoveTo(kRed);
    EXPECT_EQ(Prog->State().PickedColor, kBlueColor);
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#123456");
    EXPECT_EQ(Find<TShape>(*Prog, "farbfeld")->BrushColor(), kBlueColor);
    EXPECT_FALSE(Prog->State().Updating);
    Release();
    EXPECT_EQ(Prog->State().PickedColor, kBlueColor);
    EXPECT_EQ(ListColors(), listed);
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#123456");
}

TEST_F(EyedropperTest, AddRulesAddOncePerRunAndAgainOnReturn)
{
    struct Case {
        const char* name;
        PickSettings settings;
        bool duplicates;
        std::vector<TColor> added;
    } cases[] = {
        {"add on move", {true, false}, true, {kRedColor, kBlueColor, kRedColor}},
        {"add on move, duplicates refused", {true, false}, false, {kRedColor, kBlueColor}},
        {"add on release only", {false, true}, true, {kRedColor}},
        {"both", {true, true}, true, {kRedColor, kBlueColor, kRedColor}},
        {"neither", {false, false}, true, {}},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Start(0, c.settings));
        Find<TAdvancedColorListBox>(*Prog, "ColorList")->SetAllowDuplicates(c.duplicates);
        Press();
        for (QPoint at : {kRed, kRed, kRed, kBlue, kBlue, kRed})
            MoveTo(at);
        Release();
        std::vector<TColor> expected{kColorWhite, kColorBlack};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(ListColors(), expected) << c.name;
        TearDown();
    }
}

TEST_F(EyedropperTest, PressAndReleaseRightAfterStartShowBlackAndAddNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(0, {true, true}));
    Press();
    Release();
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#000000");
    EXPECT_EQ(Find<TShape>(*Prog, "farbfeld")->BrushColor(), kColorBlack);
    EXPECT_EQ(ListColors(), (std::vector<TColor>{kColorWhite, kColorBlack}));
    EXPECT_EQ(Screen.Source->PixelReads, 0);
}

TEST_F(EyedropperTest, ASecondButtonNeitherPushesTheCursorTwiceNorLeavesItBehind)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    Press(Qt::LeftButton);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    Press(Qt::RightButton);
    Release(Qt::RightButton);
    Release(Qt::LeftButton);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Prog->State().Picking);
}

TEST_F(EyedropperTest, AMoveWithoutAHeldButtonEndsALostPick)
{
    ASSERT_NO_FATAL_FAILURE(Start(0, {false, true}));
    Press();
    MoveTo(kRed);
    // The release went to another client, as when something takes the
    // pointer: the next move arrives with no button held.
    FHeld = Qt::NoButton;
    MoveTo(Eyedropper()->mapToGlobal(QPoint(2, 2)));
    EXPECT_FALSE(Prog->State().Picking);
    EXPECT_FALSE(Prog->State().Updating);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#C83214") << "the lost release keeps the last picked colour";
    EXPECT_EQ(ListColors().back(), kRedColor);
}

TEST_F(EyedropperTest, OverlayMovesTouchOnlyItsSwatchAndAClickTakesTheFrozenColour)
{
    ASSERT_NO_FATAL_FAILURE(Start(1, {true, true}));
    Press();
    Release(); // the pressing button's release leaves the overlay open
    Tfullscreen& overlay = *Prog->Overlay();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    EXPECT_EQ(Screen.Source->Captures, 1);
    Screen.Source->Picture = ScreenPicture(Qt::green, Qt::yellow);
    QCursor::setPos(kRed);
    QTest::mouseMove(overlay.windowHandle(), overlay.mapFromGlobal(kRed));
    QApplication::processEvents();
    EXPECT_EQ(overlay.farbfeld()->Color(), kRedColor);
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#FFFFFF");
    EXPECT_EQ(Find<TShape>(*Prog, "farbfeld")->BrushColor(), kColorWhite);
    EXPECT_EQ(ListColors().back(), kRedColor) << "add on move";
    EXPECT_EQ(Screen.Source->PixelReads, 0);

    // A click on the overlay swatch does nothing; the overlay stays.
    const QPoint swatch = overlay.farbfeld()->mapTo(&overlay, overlay.farbfeld()->rect().center());
    QTest::mouseClick(overlay.windowHandle(), Qt::LeftButton, {}, swatch);
    QApplication::processEvents();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(Prog->State().Picking);

    QCursor::setPos(kBlue);
    QTest::mouseClick(overlay.windowHandle(), Qt::LeftButton, {}, overlay.mapFromGlobal(kBlue));
    QApplication::processEvents();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#123456");
    EXPECT_EQ(Find<TShape>(*Prog, "farbfeld")->BrushColor(), kBlueColor);
    EXPECT_EQ(ListColors().back(), kBlueColor) << "add on release";

    // The next pick captures again: the changed screen shows now.
    Press();
    Release();
    EXPECT_EQ(Screen.Source->Captures, 2);
    QCursor::setPos(kRed);
    QTest::mouseClick(overlay.windowHandle(), Qt::LeftButton, {}, overlay.mapFromGlobal(kRed));
    QApplication::processEvents();
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#00FF00");
}

// Notes, at the moment of each capture, whether the overlay already showed
// and what the screen had at the main swatch.
class TCaptureMoment : public tktest::PictureScreenSource {
public:
    using PictureScreenSource::PictureScreenSource;
    QImage CaptureScreen(QPoint AOnScreen) override
    {
        OverlayShown = Overlay->isVisible();
        SwatchOnScreen = TQtScreenSource().PixelAt(Swatch->mapToGlobal(Swatch->rect().center()));
        return PictureScreenSource::CaptureScreen(AOnScreen);
    }
    QWidget* Overlay = nullptr;
    QWidget* Swatch = nullptr;
    bool OverlayShown = true;
    std::optional<TColor> SwatchOnScreen;
};

TEST_F(EyedropperTest, TheCaptureFollowsTheWindowsRepaintAndPrecedesTheOverlay)
{
    ASSERT_NO_FATAL_FAILURE(Start(1));
    auto source = std::make_unique<TCaptureMoment>(1, ScreenPicture());
    TCaptureMoment& moment = *source;
    moment.Overlay = Prog->Overlay();
    moment.Swatch = Find<TShape>(*Prog, "farbfeld");
    SetScreenSource(std::move(source));
    // A change not yet painted when the eyedropper is pressed.
    Find<TShape>(*Prog, "farbfeld")->SetBrushColor(Rgb(1, 2, 3));
    Prog->bt_tinkolaMouseDown(Eyedropper(), Qt::LeftButton, {}, 0, 0);
    EXPECT_FALSE(moment.OverlayShown) << "a capture after the show would hold the overlay";
    EXPECT_EQ(moment.SwatchOnScreen, Rgb(1, 2, 3)) << "the capture must show the window as it is now";
    EXPECT_TRUE(Prog->Overlay()->isVisible());
    Prog->Overlay()->close();
}

TEST_F(EyedropperTest, EscapeOnTheOverlayEndsThePickSoFieldsTakeTypingAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start(1, {true, true}));
    Press();
    Release();
    Tfullscreen& overlay = *Prog->Overlay();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    ASSERT_TRUE(Prog->State().Picking && Prog->State().Updating);
    QTest::keyClick(&overlay, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(Prog->State().Picking);
    EXPECT_FALSE(Prog->State().Updating);
    EXPECT_EQ(ListColors(), (std::vector<TColor>{kColorWhite, kColorBlack})) << "no colour is taken";
    Find<QLineEdit>(*Prog, "e_hex")->setText("#FF8000");
    EXPECT_EQ(Find<TShape>(*Prog, "farbfeld")->BrushColor(), Rgb(255, 128, 0));
    // In mode 0 a move over the button now reads nothing.
    Prog->State().PickMode = 0;
    const int reads = Screen.Source->PixelReads;
    MoveTo(Eyedropper()->mapToGlobal(QPoint(3, 3)));
    EXPECT_EQ(Screen.Source->PixelReads, reads);
}

// --- A source that answers later (the desktop's portal) ---

// Keeps the callbacks of the requests; the test answers them.
class TLaterScreenSource : public tktest::PictureScreenSource {
public:
    using PictureScreenSource::PictureScreenSource;
    bool CaptureScreenLater(QPoint, std::function<void(QImage)> AOnCaptured) override
    {
        CaptureAsked.push_back(std::move(AOnCaptured));
        return true;
    }
    bool PickColorLater(std::function<void(std::optional<TColor>)> AOnPicked) override
    {
        ColorAsked.push_back(std::move(AOnPicked));
        return true;
    }
    std::vector<std::function<void(QImage)>> CaptureAsked;
    std::vector<std::function<void(std::optional<TColor>)>> ColorAsked;
};

class EyedropperLaterTest : public EyedropperTest {
protected:
    void SetUp() override
    {
        auto source = std::make_unique<TLaterScreenSource>(1, ScreenPicture());
        Later = source.get();
        SetScreenSource(std::move(source));
    }
    TLaterScreenSource* Later = nullptr;
};

// Mode 0: the press hands the pick to the desktop; the button's own moves
// and release change nothing until the desktop's colour ends the pick as a
// release would.
TEST_F(EyedropperLaterTest, ThePressAsksTheDesktopAndItsColourEndsThePick)
{
    ASSERT_NO_FATAL_FAILURE(Start(0, {true, true}));
    const std::vector<TColor> before = ListColors();
    Press();
    ASSERT_EQ(Later->ColorAsked.size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Prog->State().Picking);
    MoveTo(kRed);
    Release();
    Press();
    Release();
    EXPECT_EQ(Later->ColorAsked.size(), 1u) << "asked again while waiting";
    EXPECT_EQ(Later->PixelReads, 0);
    EXPECT_EQ(ListColors(), before);
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#FFFFFF");

    Later->ColorAsked.front()(kBlueColor);
    QApplication::processEvents();
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#123456");
    EXPECT_EQ(Find<TShape>(*Prog, "farbfeld")->BrushColor(), kBlueColor);
    EXPECT_EQ(ListColors().back(), kBlueColor) << "add on release";
    EXPECT_EQ(ListColors().size(), before.size() + 1) << "no add on move";
    EXPECT_FALSE(Prog->State().Picking);
    EXPECT_FALSE(Prog->State().Updating);

    // Cancelled: nothing picked, the pick state cleared, the next press asks again.
    Press();
    Release();
    ASSERT_EQ(Later->ColorAsked.size(), 2u);
    Later->ColorAsked.back()(std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#123456");
    EXPECT_EQ(ListColors().size(), before.size() + 1);
    EXPECT_FALSE(Prog->State().Picking);
    EXPECT_FALSE(Prog->State().Updating);
    Find<QLineEdit>(*Prog, "e_hex")->setText("#FF8000");
    EXPECT_EQ(Find<TShape>(*Prog, "farbfeld")->BrushColor(), Rgb(255, 128, 0)) << "the fields take typing again";
}

// Mode 1: the overlay waits for the desktop's capture and shows it; no
// capture, no overlay.
TEST_F(EyedropperLaterTest, TheOverlayShowsTheDesktopsCapture)
{
    ASSERT_NO_FATAL_FAILURE(Start(1, {false, true}));
    Tfullscreen& overlay = *Prog->Overlay();
    Press();
    Release();
    ASSERT_EQ(Later->CaptureAsked.size(), 1u);
    EXPECT_FALSE(overlay.isVisible());
    Press();
    Release();
    EXPECT_EQ(Later->CaptureAsked.size(), 1u) << "asked again while waiting";
    Later->CaptureAsked.front()(ScreenPicture(Qt::green, Qt::yellow));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    EXPECT_EQ(Later->Captures, 0) << "the X11 capture was taken as well";
    QCursor::setPos(kBlue);
    QTest::mouseClick(overlay.windowHandle(), Qt::LeftButton, {}, overlay.mapFromGlobal(kBlue));
    QApplication::processEvents();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(Find<QLineEdit>(*Prog, "e_hex")->text(), "#FFFF00");
    EXPECT_EQ(ListColors().back(), Rgb(255, 255, 0));

    Press();
    Release();
    ASSERT_EQ(Later->CaptureAsked.size(), 2u);
    Later->CaptureAsked.back()(QImage());
    QApplication::processEvents();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(Prog->State().Picking);
    Press();
    Release();
    EXPECT_EQ(Later->CaptureAsked.size(), 3u) << "a failed capture leaves the eyedropper usable";
}

} // namespace
