#include "ValueLineEdit.h"

#include "SpinEdits.h"
#include "WindowPicture.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

// The first pixel where two pictures differ, or nothing ("" when they are the same).
std::string FirstDifference(const QImage& A, const QImage& B)
{
    const QImage a = A.convertToFormat(QImage::Format_ARGB32);
    const QImage b = B.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

// The same field twice: ours and a plain line edit, side by side in one
// shown, active window, alike in everything but their class.
struct TFieldPair {
    explicit TFieldPair(QSize ASize = QSize(110, 26))
    {
        window.resize(400, 120);
        ours = new TValueLineEdit(&window);
        plain = new QLineEdit(&window);
        ours->setGeometry(QRect(QPoint(10, 10), ASize));
        plain->setGeometry(QRect(QPoint(10, 60), ASize));
        window.show();
        window.activateWindow();
        // Both have had the focus once (a line edit that had it keeps its
        // cursor's blink state), neither has it now.
        if (QTest::qWaitForWindowActive(&window)) {
            ours->setFocus();
            plain->setFocus();
            plain->clearFocus();
        }
    }

    void ForBoth(const std::function<void(QLineEdit&)>& AChange)
    {
        AChange(*ours);
        AChange(*plain);
    }

    // Writes the text into both: into ours as the line edit's own text or as
    // a shown value (ShowValue), into the plain one with setText.
    void Write(const QString& AText, bool AShowValue)
    {
        if (AShowValue)
            ours->ShowValue(AText);
        else
            ours->setText(AText);
        plain->setText(AText);
    }

    // Both painted as they are now (with the focus given to each in turn
    // where AFocus says so); "" when their pixels are the same.
    std::string Compare(bool AFocus = false)
    {
        if (AFocus)
            ours->setFocus();
        const QImage a = ours->grab().toImage();
        if (AFocus)
            plain->setFocus();
        const QImage b = plain->grab().toImage();
        if (AFocus)
            plain->clearFocus();
        return FirstDifference(a, b);
    }

    QWidget window;
    TValueLineEdit* ours = nullptr;
    QLineEdit* plain = nullptr;
};

// A shown value goes straight into the window's backing store, without a
// paint event, where nothing covers, clips or transforms the field; anywhere
// else Qt paints it. Either way the window holds what a paint of the whole
// window gives, also for a value of another length (the line edit's own
// repaint for its moved cursor is left out). Alike when the value is written
// in a batch of writes, which finds out once per ancestor whether all of it
// is shown.
TEST(ValueLineEdit, WritesAValueIntoItsWindowOnlyWhereNothingCoversOrClipsIt)
{
    struct TPaints : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* AEvent) override
        {
            Paints += AEvent->type() == QEvent::Paint;
            return false;
        }
    };
    const auto block = [](QWidget* AParent, QRect AGeometry) {
        auto* widget = new QWidget(AParent);
        widget->setGeometry(AGeometry);
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, QColor(200, 30, 40));
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
        return widget;
    };
    struct Case {
        const char* name;
        std::function<void(QWidget& AWindow, QWidget& AHolder, TValueLineEdit& AField)> setUp;
        bool inWindow;
        // Qt draws a graphics effect differently on the screen and grabbed.
        bool grabbedAlike = true;
    } cases[] = {
        {"nothing over it", [](QWidget&, QWidget&, TValueLineEdit&) {}, true},
        {"an earlier sibling under it",
         [&](QWidget&, QWidget& AHolder, TValueLineEdit& AField) {
             block(&AHolder, QRect(0, 0, 60, 20))->stackUnder(&AField);
         },
         true},
        {"a hidden later sibling over it",
         [&](QWidget&, QWidget& AHolder, TValueLineEdit&) { block(&AHolder, QRect(20, 15, 30, 10))->hide(); }, true},
        // A transparent one: Qt paints the field whole and the label over it.
        {"a later sibling over part of it",
         [](QWidget&, QWidget& AHolder, TValueLineEdit&) {
             auto* label = new QLabel("Over", &AHolder);
             label->setGeometry(60, 12, 40, 22);
         },
         false},
        {"a transparent later sibling of its parent over it",
         [](QWidget&, QWidget& AHolder, TValueLineEdit&) {
             auto* label = new QLabel("Over", AHolder.parentWidget());
             label->setGeometry(100, 22, 40, 22);
         },
         false},
        // The parent is not shown whole, the field is.
        {"a later sibling of its parent over the parent only",
         [&](QWidget&, QWidget& AHolder, TValueLineEdit&) { block(AHolder.parentWidget(), QRect(150, 60, 40, 15)); },
         true},
        {"a later sibling of its grandparent over it",
         [&](QWidget& AWindow, QWidget&, TValueLineEdit&) { block(&AWindow, QRect(100, 25, 20, 30)); }, false},
        {"a transparent later sibling of its grandparent over it",
         [](QWidget& AWindow, QWidget&, TValueLineEdit&) {
             auto* label = new QLabel("Over", &AWindow);
             label->setGeometry(100, 22, 40, 22);
         },
         false},
        {"a later sibling of its grandparent over the grandparent only",
         [&](QWidget& AWindow, QWidget&, TValueLineEdit&) { block(&AWindow, QRect(150, 60, 40, 15)); }, true},
        {"its parent cuts it off", [](QWidget&, QWidget&, TValueLineEdit& AField) { AField.move(150, 10); }, false},
        {"its parent has a graphics effect",
         [](QWidget&, QWidget& AHolder, TValueLineEdit&) {
             auto* effect = new QGraphicsOpacityEffect;
             effect->setOpacity(0.5);
             AHolder.setGraphicsEffect(effect);
         },
         false, false},
    };
    for (const bool batched : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(batched ? "in a batch" : "alone");
            QWidget window;
            window.resize(300, 120);
            QPalette windowPalette = window.palette();
            windowPalette.setColor(QPalette::Window, QColor(40, 160, 90));
            window.setPalette(windowPalette);
            // The field in a holder in a panel that fills the window.
            auto* panel = new QWidget(&window);
            panel->setGeometry(0, 0, 300, 120);
            auto* holder = new QWidget(panel);
            holder->setGeometry(10, 10, 200, 70);
            auto* field = new TValueLineEdit(holder);
            field->setGeometry(10, 10, 110, 26);
            field->setAutoFillBackground(true);
            // The window would give it the focus, in which the line edit paints.
            field->setFocusPolicy(Qt::NoFocus);
            c.setUp(window, *holder, *field);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
            TPaints paints;
            field->installEventFilter(&paints);
            // The first values: the line edit's first paint of its settled look,
            // then the field's own.
            for (const char* text : {"12.5", "11.5"}) {
                field->ShowValue(text);
                QApplication::processEvents();
            }
            if (c.inWindow) {
                ASSERT_TRUE(field->PaintedFromCells()) << c.name;
            }
            for (const char* text : {"13.5", "7.25", "100.125"}) {
                const int writes = field->WindowWrites();
                paints.Paints = 0;
                {
                    std::optional<TWindowPictureBatch> batch;
                    if (batched)
                        batch.emplace();
                    field->ShowValue(text);
                }
                QApplication::processEvents();
                EXPECT_EQ(field->text(), text) << c.name;
                EXPECT_EQ(field->WindowWrites() - writes, c.inWindow ? 1 : 0) << c.name << ", " << text;
                EXPECT_EQ(paints.Paints > 0, !c.inWindow) << c.name << ", " << text;
            }
            // The window holds what a paint of all of it gives (grabbing it
            // sends the field events that end the value it holds only).
            QPaintDevice* store = window.backingStore()->paintDevice();
            ASSERT_EQ(store->devType(), QInternal::Image) << c.name;
            if (c.grabbedAlike) {
                EXPECT_EQ(FirstDifference(static_cast<QImage*>(store)->copy(window.rect()), window.grab().toImage()),
                          "")
                    << c.name;
            }
        }
}

// The field paints a shown value itself and its pixels are the line edit's in
// every state; the states it leaves to the line edit are painted by it.
TEST(ValueLineEdit, LooksAsThePlainLineEditInEveryState)
{
    // The cursor stays on while the field has the focus: no blink between the two grabs.
    QApplication::setCursorFlashTime(0);
    struct Case {
        const char* name;
        std::vector<const char*> texts; // written in turn, each compared
        bool ownLast;                   // the last paint is the field's own
        std::function<void(QLineEdit&)> setUp;
        bool focus = false;
        QSize size = QSize(110, 26);
    };
    const auto none = [](QLineEdit&) {};
    QFont large = QApplication::font();
    large.setPointSize(large.pointSize() * 2);
    // Neighbouring glyphs that cover the same pixels, in any font: drawn
    // closer than their advances, or slanted.
    QFont tight = QApplication::font();
    tight.setLetterSpacing(QFont::AbsoluteSpacing, -1.5);
    QFont italic = QApplication::font();
    italic.setItalic(true);
    italic.setPointSize(italic.pointSize() * 3 / 2);
    const std::vector<const char*> longNumbers = {"0", "16777215", "11184810", "#C83214", "8388608", "1.0625"};
    const Case cases[] = {
        {"number", {"0", "123.45"}, true, none},
        {"hex", {"0", "#C83214", "#123456"}, true, none},
        {"empty", {"1", ""}, true, none},
        {"no frame", {"0", "98.7654"}, true, [](QLineEdit& e) { e.setFrame(false); }},
        {"large font", {"0", "255"}, true, [&](QLineEdit& e) { e.setFont(large); }},
        {"glyphs closer than their advances", longNumbers, true, [&](QLineEdit& e) { e.setFont(tight); }},
        {"slanted glyphs", longNumbers, true, [&](QLineEdit& e) { e.setFont(italic); }, false, QSize(160, 30)},
        {"glyphs closer than their advances, right to left", longNumbers, true,
         [&](QLineEdit& e) {
             e.setFont(tight);
             e.setLayoutDirection(Qt::RightToLeft);
         }},
        {"centred", {"0", "42"}, true, [](QLineEdit& e) { e.setAlignment(Qt::AlignCenter); }},
        {"right to left", {"0", "123.45", "7"}, true, [](QLineEdit& e) { e.setLayoutDirection(Qt::RightToLeft); }},
        {"right to left, hex", {"0", "#C83214"}, true,
         [](QLineEdit& e) { e.setLayoutDirection(Qt::RightToLeft); }},
        {"disabled", {"0", "12.5"}, true, [](QLineEdit& e) { e.setEnabled(false); }},
        {"focus", {"0", "123.45"}, false, none, true},
        {"selection", {"0", "123.45"}, false, [](QLineEdit& e) { e.setSelection(1, 3); }},
        {"wider than the field", {"0", "123456789.0123456789"}, false, none, false, QSize(60, 26)},
        {"plain after a wide text, and wide again",
         {"123456789.0123456789", "5", "6", "123456789.0123456789"},
         false,
         [](QLineEdit& e) { e.setCursorPosition(3); },
         false,
         QSize(60, 26)},
        {"not a number", {"0", "(a+b)*2=x"}, true, none},
        // Pairs most fonts kern, also in the hex field's letters and digits.
        {"kerned pairs", {"0", "AVAT", "#FA7A4F", "Yo.T,", "#A4F7AF", "LTAVWA"}, true, none},
        {"kerned pairs, large font", {"0", "AVAT", "#FA7A4F", "Yo.T,"}, true, [&](QLineEdit& e) { e.setFont(large); },
         false, QSize(240, 40)},
        {"placeholder", {"0", ""}, false, [](QLineEdit& e) { e.setPlaceholderText("value"); }},
    };
    // Every case with the texts written as the line edit's text and as shown
    // values: a shown value the field cannot paint (focus, selection, a wide
    // text, a look changed after the write) is the line edit's again.
    for (const bool showValue : {false, true})
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (showValue ? " (shown value)" : "");
            TFieldPair pair(c.size);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.window));
            bool own = false;
            for (const char* text : c.texts) {
                pair.Write(QString::fromUtf8(text), showValue);
                pair.ForBoth(c.setUp);
                EXPECT_EQ(pair.Compare(c.focus), "") << name << ": " << text;
                EXPECT_EQ(pair.ours->text(), pair.plain->text()) << name;
                own = pair.ours->PaintedOwnText();
                // A text of its own is written from the glyph cells (on a
                // 32-bit device, with one colour under the text line).
                if (own && *text) {
                    EXPECT_TRUE(pair.ours->PaintedFromCells()) << name << ": " << text;
                }
                if (!own) {
                    EXPECT_FALSE(pair.ours->ShowsValueOnly()) << name << ": " << text;
                    EXPECT_EQ(pair.ours->displayText(), pair.plain->displayText()) << name << ": " << text;
                }
            }
            EXPECT_EQ(own, c.ownLast) << name;
            if (showValue && c.ownLast && !c.focus) {
                EXPECT_TRUE(pair.ours->ShowsValueOnly()) << name;
            }
        }
}

// A frameless field on its filled background writes its glyphs without a
// painter on the screen; rendered through another painter (scaled, or moved
// by part of a pixel) it draws them as the line edit does.
TEST(ValueLineEdit, RenderedThroughAnotherPainterLooksAsThePlainLineEdit)
{
    TFieldPair pair;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.window));
    pair.ForBoth([](QLineEdit& e) {
        e.setFrame(false);
        e.setAutoFillBackground(true);
    });
    for (const char* text : {"0", "123.45"}) {
        pair.Write(QString::fromUtf8(text), true);
        ASSERT_EQ(pair.Compare(), "") << text;
    }
    ASSERT_TRUE(pair.ours->PaintedFromCells());
    for (const QTransform& transform : {QTransform::fromScale(2, 2), QTransform::fromTranslate(0.5, 0.25)}) {
        const auto render = [&](QLineEdit& AEdit) {
            QImage picture(300, 80, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.setTransform(transform);
            AEdit.render(&painter);
            return picture;
        };
        EXPECT_EQ(FirstDifference(render(*pair.ours), render(*pair.plain)), "") << transform.m11();
    }
}

// A field on a background Qt fills with one opaque colour fills it itself
// while it holds a value only (Qt takes a painter for its fill): on the
// screen and grabbed it looks as the plain line edit, after a whole and a
// partial expose, and when its background changes with an event (palette:
// to another colour, to a translucent one it leaves to Qt) or without one
// (auto-fill off: Qt's from the next paint on).
TEST(ValueLineEdit, FillsItsBackgroundAsQtDoesWhileItHoldsAValue)
{
    for (const bool frame : {false, true}) {
        TFieldPair pair;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.window));
        // The window's own background differs from the fields'.
        QPalette windowPalette = pair.window.palette();
        windowPalette.setColor(QPalette::Window, QColor(40, 160, 90));
        pair.window.setPalette(windowPalette);
        pair.ForBoth([&](QLineEdit& e) {
            e.setFrame(frame);
            e.setAutoFillBackground(true);
        });
        const auto onScreen = [&](QLineEdit& AEdit) {
            QPaintDevice* store = pair.window.backingStore()->paintDevice();
            EXPECT_EQ(store->devType(), QInternal::Image);
            return static_cast<QImage*>(store)->copy(AEdit.geometry());
        };
        const auto same = [&](const char* AStep) {
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(FirstDifference(onScreen(*pair.ours), onScreen(*pair.plain)), "") << frame << ", " << AStep;
            EXPECT_EQ(pair.Compare(), "") << frame << ", " << AStep;
        };
        for (const char* text : {"0", "123.45", "#C83214"}) {
            pair.Write(QString::fromUtf8(text), true);
            same(text);
        }
        ASSERT_TRUE(pair.ours->ShowsValueOnly());
        EXPECT_TRUE(pair.ours->FillsOwnBackground()) << frame;
        EXPECT_TRUE(pair.ours->PaintedFromCells()) << frame;

        // An expose of the whole field and of part of it, the text as it was.
        pair.ForBoth([](QLineEdit& e) { e.repaint(); });
        same("whole expose");
        pair.ForBoth([](QLineEdit& e) { e.repaint(QRect(3, 2, 30, 12)); });
        same("partial expose");
        EXPECT_TRUE(pair.ours->FillsOwnBackground()) << frame;

        // Another base colour, then a translucent one.
        for (const QColor& base : {QColor(250, 240, 200), QColor(255, 0, 0, 100)}) {
            pair.ForBoth([&](QLineEdit& e) {
                QPalette palette = e.palette();
                palette.setColor(QPalette::Base, base);
                e.setPalette(palette);
            });
            same("palette");
            pair.Write(QStringLiteral("77.5"), true);
            same("palette, new value");
            EXPECT_EQ(pair.ours->FillsOwnBackground(), base.alpha() == 255) << frame;
        }

        pair.ForBoth([&](QLineEdit& e) {
            QPalette palette = e.palette();
            palette.setColor(QPalette::Base, QColor(250, 240, 200));
            e.setPalette(palette);
        });
        pair.Write(QStringLiteral("12"), true);
        same("opaque again");
        ASSERT_TRUE(pair.ours->FillsOwnBackground());
        pair.ForBoth([](QLineEdit& e) { e.setAutoFillBackground(false); });
        // The paint that finds it off fills once more and asks for the next.
        QApplication::processEvents();
        for (int round = 0; round < 10 && pair.ours->FillsOwnBackground(); ++round)
            QApplication::processEvents();
        for (int round = 0; round < 10 && FirstDifference(onScreen(*pair.ours), onScreen(*pair.plain)) != ""; ++round)
            QApplication::processEvents();
        same("auto-fill off");
        EXPECT_FALSE(pair.ours->FillsOwnBackground());
    }
}

// The field keeps what its own paints ask of the style from one value to the
// next; what changes its look without touching it (its window disabled,
// deactivated, given another palette, a keyboard focus change elsewhere, the
// mouse over it) shows in the next value as in the plain line edit's.
TEST(ValueLineEdit, LooksAsThePlainLineEditAfterItsWindowChangesBetweenValues)
{
    for (const bool frame : {true, false}) {
        TFieldPair pair;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.window));
        // Neither takes the focus when the window is active again.
        pair.ForBoth([&](QLineEdit& e) {
            e.setFrame(frame);
            e.setAutoFillBackground(true);
            e.setFocusPolicy(Qt::NoFocus);
        });
        const auto onScreen = [&](QLineEdit& AEdit) {
            QPaintDevice* store = pair.window.backingStore()->paintDevice();
            EXPECT_EQ(store->devType(), QInternal::Image);
            return static_cast<QImage*>(store)->copy(AEdit.geometry());
        };
        int value = 10;
        // (The first value after the look changed may be the line edit's paint.)
        const auto nextValueSame = [&](const std::string& AStep, bool AOwn = true) {
            pair.Write(QString::number(++value) + QStringLiteral(".25"), true);
            QApplication::processEvents();
            QApplication::processEvents();
            if (AOwn) {
                EXPECT_TRUE(pair.ours->PaintedOwnText()) << frame << ", " << AStep;
            }
            EXPECT_EQ(FirstDifference(onScreen(*pair.ours), onScreen(*pair.plain)), "") << frame << ", " << AStep;
            EXPECT_EQ(pair.Compare(), "") << frame << ", " << AStep;
        };
        nextValueSame("first", false);
        nextValueSame("second");

        pair.window.setEnabled(false);
        nextValueSame("window disabled");
        pair.window.setEnabled(true);
        nextValueSame("window enabled again");

        QWidget other;
        other.resize(50, 50);
        other.move(500, 300);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        nextValueSame("window inactive");
        pair.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.window));
        nextValueSame("window active again");

        QPalette palette = pair.window.palette();
        palette.setColor(QPalette::Base, QColor(230, 250, 210));
        palette.setColor(QPalette::Text, QColor(120, 20, 60));
        pair.window.setPalette(palette);
        nextValueSame("window palette");

        pair.window.setAttribute(Qt::WA_KeyboardFocusChange);
        pair.window.update();
        nextValueSame("keyboard focus change");
        pair.window.setAttribute(Qt::WA_KeyboardFocusChange, false);
        pair.window.update();
        nextValueSame("no keyboard focus change");

        QTest::mouseMove(&pair.window, pair.ours->geometry().center());
        nextValueSame("mouse over ours");
        QTest::mouseMove(&pair.window, pair.plain->geometry().center());
        nextValueSame("mouse over the plain one");
    }
}

// A click into a field whose text was painted by the field itself places the
// cursor where the plain line edit places it (centred or right-aligned, the
// line edit's scroll follows the text's width).
TEST(ValueLineEdit, ClickPlacesTheCursorAsThePlainLineEdit)
{
    for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
        TFieldPair pair;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.window));
        pair.ForBoth([&](QLineEdit& e) { e.setAlignment(alignment); });
        for (const char* text : {"1", "12345.678", "42.5"}) {
            // The last text is a shown value: the line edit holds it only.
            pair.Write(QString::fromUtf8(text), text == std::string("42.5"));
            EXPECT_EQ(pair.Compare(), "") << text;
        }
        ASSERT_TRUE(pair.ours->PaintedOwnText());
        ASSERT_TRUE(pair.ours->ShowsValueOnly());
        for (const int x : {20, 50, 80, 100}) {
            QTest::mouseClick(pair.ours, Qt::LeftButton, {}, QPoint(x, 13));
            QTest::mouseClick(pair.plain, Qt::LeftButton, {}, QPoint(x, 13));
            EXPECT_EQ(pair.ours->cursorPosition(), pair.plain->cursorPosition()) << alignment << " at " << x;
            pair.plain->clearFocus();
        }
    }
}

// A value the field holds only (the line edit lays no text out) is the line
// edit's own text again for whatever reads or shows it: the focus, a click,
// a context menu, another write, a new font, a screen reader coming on.
TEST(ValueLineEdit, AShownValueIsTheLineEditsTextAgainForEveryUserAndReader)
{
    QApplication::setCursorFlashTime(0);
    struct Case {
        const char* name;
        std::function<void(TValueLineEdit&)> act;
    };
    QFont large = QApplication::font();
    large.setPointSize(large.pointSize() * 2);
    const Case cases[] = {
        {"click", [](TValueLineEdit& e) { QTest::mouseClick(&e, Qt::LeftButton, {}, QPoint(30, 13)); }},
        {"tab", [](TValueLineEdit& e) { e.setFocus(Qt::TabFocusReason); }},
        {"context menu",
         [](TValueLineEdit& e) {
             QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(30, 13), e.mapToGlobal(QPoint(30, 13)));
             QApplication::sendEvent(&e, &menu);
             if (QWidget* popup = QApplication::activePopupWidget())
                 popup->close();
         }},
        {"written with its signals", [](TValueLineEdit& e) { e.setText(QStringLiteral("77.25")); }},
        {"new font", [&](TValueLineEdit& e) { e.setFont(large); }},
        {"screen reader",
         [](TValueLineEdit&) {
             QAccessible::setActive(true);
             QAccessible::setActive(false);
         }},
    };
    for (const Case& c : cases) {
        TFieldPair pair;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.window));
        pair.ours->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        pair.Write(QStringLiteral("1"), true);
        pair.Compare();
        pair.Write(QStringLiteral("123.45"), true);
        EXPECT_EQ(pair.Compare(), "") << c.name;
        ASSERT_TRUE(pair.ours->ShowsValueOnly()) << c.name;

        c.act(*pair.ours);
        EXPECT_FALSE(pair.ours->ShowsValueOnly()) << c.name;
        EXPECT_EQ(pair.ours->echoMode(), QLineEdit::Normal) << c.name;
        EXPECT_EQ(pair.ours->inputMethodHints(), Qt::ImhFormattedNumbersOnly) << c.name;
        EXPECT_EQ(pair.ours->displayText(), pair.ours->text()) << c.name;
        if (!pair.ours->hasFocus()) {
            // Shown as the plain line edit shows the same text and font.
            pair.plain->setText(pair.ours->text());
            pair.plain->setFont(pair.ours->font());
            EXPECT_EQ(pair.Compare(), "") << c.name;
        }
    }
}

// The spin fields' line edit is the value field: typing goes through it with
// the focus, and once the focus leaves, a written value is painted by the
// field as a plain frameless line edit shows it.
TEST(ValueLineEdit, SpinFieldPaintsItsValueOnceTheFocusLeaves)
{
    QApplication::setCursorFlashTime(0);
    QWidget window;
    auto* spin = new TFloatSpinEdit(&window);
    spin->SetLimits(0, 360);
    spin->setGeometry(10, 10, 120, 26);
    auto* other = new TSpinEdit(&window);
    other->setGeometry(10, 50, 120, 26);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* edit = qobject_cast<TValueLineEdit*>(spin->lineEdit());
    ASSERT_NE(edit, nullptr);

    spin->setFocus();
    edit->selectAll();
    QTest::keyClicks(spin, "12.5");
    EXPECT_EQ(spin->Text(), "12.5");
    edit->grab();
    EXPECT_FALSE(edit->PaintedOwnText()) << "with the focus the line edit paints";
    other->setFocus();
    spin->SetValue(200.25L);
    edit->grab();
    spin->SetValue(123.5L);
    const QImage ours = edit->grab().toImage();
    EXPECT_TRUE(edit->PaintedOwnText());

    QLineEdit plain(&window);
    plain.setFrame(false);
    plain.setAutoFillBackground(true);
    plain.setGeometry(QRect(QPoint(10, 90), edit->size()));
    plain.setText(edit->text());
    plain.show();
    EXPECT_EQ(FirstDifference(ours, plain.grab().toImage()), "");
}

} // namespace
