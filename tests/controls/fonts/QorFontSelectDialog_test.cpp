/*
 * Drives the font selection dialog through scripted steps that act on its real widgets, found by
 * object name, and checks what Execute returns and what the dialog object keeps afterwards. A step
 * queued with DialogScript::Then acts on the form that the following Execute opens, so a test that
 * runs the dialog several times queues one step before each call. ListedNames reads the rows back
 * through the list's own data handler. NamesWhere builds expected lists from the font manager's
 * records, so expectations follow the manager's classing of each font rather than fixed names.
 * Wheel sends one synthetic wheel event and repaints, and the scrolling tests repeat it.
 */
#include "QorFontSelectDialog.h"

#include "FontListBox.h"
#include "LanguageStrings.h"
#include "QorFontSelectDialogSpr.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using tktest::DialogScript;
using tktest::FindDialogWidget;

// Five faces for tests that need only a small list: the form shows all five rows until a filter
// removes some.
const TStrArray kFonts = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Serif", "Liberation Sans"};

// Looks a widget up by object name and casts it; a missing or differently typed widget records a
// failure naming it and yields nullptr.
template <class T> T* Find(QDialog& ADialog, const char* AName)
{
    auto* widget = qobject_cast<T*>(FindDialogWidget(ADialog, AName));
    EXPECT_NE(widget, nullptr) << AName;
    return widget;
}

// Check boxes are clicked on their indicator: a short caption leaves the rest
// of a wide box inert.
void Click(QDialog& ADialog, const char* AName)
{
    auto* button = Find<QAbstractButton>(ADialog, AName);
    // Only a check box gets the click near its left edge at half its height; any other button is
    // clicked at its centre, the QTest default.
    if (qobject_cast<QCheckBox*>(button) != nullptr)
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// The names the list shows, as it asks its owner for them.
std::vector<std::string> ListedNames(TFontListBox& AList)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < AList.Count(); ++i) {
        std::string name;
        std::string sample;
        std::string subTitle;
        TFontStyles styles = 0;
        // The handler fills name, sample, subtitle and styles for row i; only the name is kept, so
        // the result is the rows' order after any filtering.
        AList.OnData(&AList, name, sample, subTitle, styles, i);
        names.push_back(name);
    }
    return names;
}

// Names of the manager's records that pass AKeep, in the manager's order, so an expected list
// comes from how the manager classed each font.
std::vector<std::string> NamesWhere(TFontSelectDialog& ADialog, const std::function<bool(const TFMFontRec&)>& AKeep)
{
    std::vector<std::string> names;
    for (const TFMFontRec& rec : ADialog.FontManager().Fonts())
        if (AKeep(rec))
            names.push_back(rec.Name);
    return names;
}

TEST(FontSelectDialog, ProposesArialAndHandsBackTheEditOnEveryClose)
{
    // Without the advanced flag; a new dialog proposes Arial before any run.
    TFontSelectDialog dialog(false, kFonts);
    EXPECT_EQ(dialog.InitialFont, "Arial");
    DialogScript script;
    script.Then([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Font"));
        auto* edit = Find<QLineEdit>(d, "e_fontname");
        EXPECT_EQ(edit->text(), QStringLiteral("Arial"));
        // Either the name edit holds the focus or no widget does, which is what the application
        // reports while the dialog's window is not active.
        EXPECT_TRUE(edit->hasFocus() || QApplication::focusWidget() == nullptr);
        edit->setText(QStringLiteral("Typed Face"));
        Click(d, "bt_cancel");
    });
    // Cancel returns false, yet InitialFont still takes the typed text, so the next run opens with
    // it.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.InitialFont, "Typed Face");

    script.Then([](QDialog& d) {
        EXPECT_EQ(Find<QLineEdit>(d, "e_fontname")->text(), QStringLiteral("Typed Face"));
        // Escape also closes the form and is also reported as false.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.Execute());
    script.Then([](QDialog& d) {
        Find<QLineEdit>(d, "e_fontname")->setText(QStringLiteral("DejaVu Serif"));
        Click(d, "bt_ok");
    });
    // Only OK makes Execute return true.
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.InitialFont, "DejaVu Serif");
}

TEST(FontSelectDialog, FormLayout)
{
    // A fresh form with the advanced column starts with all eight filter boxes ticked, so all five
    // fonts are listed.
    TFontSelectDialog dialog(true, kFonts);
    DialogScript script;
    script.Then([](QDialog& d) {
        EXPECT_EQ(d.size(), QSize(400, 550));
        EXPECT_EQ(d.minimumSize(), QSize(350, 470));
        auto* list = Find<TFontListBox>(d, "lb_fonts");
        EXPECT_EQ(list->Count(), 5);
        EXPECT_TRUE(list->ShowSubTitle());
        EXPECT_EQ(list->FontSize(), 16);
        EXPECT_GE(Find<QPushButton>(d, "bt_ok")->width(), 75);
        for (const char* name :
             {"cb_serif", "cb_sansserif", "cb_others", "cb_fixed", "cb_variable", "cb_thin", "cb_average", "cb_thick"})
            EXPECT_TRUE(Find<QCheckBox>(d, name)->isChecked()) << name;
        Click(d, "bt_ok");
    });
    EXPECT_TRUE(dialog.Execute());
}

TEST(FontSelectDialog, AdvancedColumnOnlyWithTheFlag)
{
    {
        TFontSelectDialog dialog(false, kFonts);
        DialogScript script;
        script.Then([](QDialog& d) {
            // Without the flag, neither the button nor the column appears.
            EXPECT_FALSE(Find<QPushButton>(d, "bt_advanced")->isVisible());
            EXPECT_FALSE(Find<QWidget>(d, "pn_advanced")->isVisible());
            Click(d, "bt_cancel");
        });
        dialog.Execute();
    }
    TFontSelectDialog dialog(true, kFonts);
    DialogScript script;
    script.Then([](QDialog& d) {
        auto* button = Find<QPushButton>(d, "bt_advanced");
        EXPECT_EQ(button->text(), QStringLiteral("Advanced..."));
        ASSERT_TRUE(button->isVisible());
        // Width before opening the column: opening it must add exactly 200 pixels and hide the
        // button that opened it.
        const int width = d.width();
        Click(d, "bt_advanced");
        EXPECT_TRUE(Find<QWidget>(d, "pn_advanced")->isVisible());
        EXPECT_FALSE(button->isVisible());
        EXPECT_EQ(d.width(), width + 200);
        Click(d, "bt_cancel");
    });
    dialog.Execute();
}

TEST(FontSelectDialog, CheckBoxesFilterTheList)
{
    TFontSelectDialog dialog(true, kFonts);
    // Both expected lists come from the manager's records, and both must be non-empty, or
    // unticking Serif could show no change.
    const auto notSerif = NamesWhere(dialog, [](const TFMFontRec& ARec) { return ARec.FontClass != kFontClassSerif; });
    const auto serif = NamesWhere(dialog, [](const TFMFontRec& ARec) { return ARec.FontClass == kFontClassSerif; });
    ASSERT_FALSE(serif.empty());
    ASSERT_FALSE(notSerif.empty());
    DialogScript script;
    script.Then([&](QDialog& d) {
        Click(d, "bt_advanced");
        auto* list = Find<TFontListBox>(d, "lb_fonts");
        Click(d, "cb_serif");
        // Unticking Serif leaves every other font in manager order; ticking it again restores all
        // five.
        EXPECT_EQ(ListedNames(*list), notSerif);
        Click(d, "cb_serif");
        EXPECT_EQ(list->Count(), 5);
        // With both the fixed and the variable box off, no font is left.
        Click(d, "cb_fixed");
        Click(d, "cb_variable");
        EXPECT_EQ(list->Count(), 0);
        Click(d, "bt_ok");
    });
    EXPECT_TRUE(dialog.Execute());

    // The next form starts with every box ticked, the manager keeps what the
    // last one set until a box changes.
    script.Then([](QDialog& d) {
        EXPECT_TRUE(Find<QCheckBox>(d, "cb_fixed")->isChecked());
        EXPECT_EQ(Find<TFontListBox>(d, "lb_fonts")->Count(), 0);
        Click(d, "bt_cancel");
    });
    dialog.Execute();
}

TEST(FontSelectDialog, FilterThatSwapsFontsShowsTheNewOnes)
{
    TFontSelectDialog dialog(true, {"DejaVu Sans", "DejaVu Serif"});
    // The preset "zzz" matches neither face, so a list of two rows shows that the preset was not
    // applied.
    dialog.FilterNameStr = "zzz";
    DialogScript script;
    script.Then([](QDialog& d) {
        auto* list = Find<TFontListBox>(d, "lb_fonts");
        auto* filter = Find<QLineEdit>(d, "e_filter");
        // Shown, not applied.
        EXPECT_EQ(filter->text(), QStringLiteral("zzz"));
        EXPECT_EQ(list->Count(), 2);
        Click(d, "bt_advanced");
        filter->clear();
        // Typed key by key; matching ignores case, so lower-case "sans" keeps "DejaVu Sans" only.
        QTest::keyClicks(filter, QStringLiteral("sans"));
        EXPECT_EQ(ListedNames(*list), std::vector<std::string>{"DejaVu Sans"});
        // Painting measures the row heights, and the click at y = 5 needs them to land in the
        // first row.
        list->grab();
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
        EXPECT_EQ(list->ItemIndex(), 0);
        EXPECT_EQ(Find<QLineEdit>(d, "e_fontname")->text(), QStringLiteral("DejaVu Sans"));

        // A leading minus keeps the faces that do not match, so the one row now holds the other
        // font and the earlier pick no longer applies.
        filter->setText(QStringLiteral("-sans"));
        EXPECT_EQ(list->Count(), 1);
        EXPECT_EQ(list->ItemIndex(), -1);
        // The row's record is reset rather than kept: it is unselected and unmeasured until the
        // next paint, after which it names the new face.
        EXPECT_FALSE(list->Items()[0].Selected);
        EXPECT_EQ(list->Items()[0].Height, 0);
        list->grab();
        EXPECT_EQ(list->Items()[0].FontName, "DejaVu Serif");
        Click(d, "bt_cancel");
    });
    dialog.Execute();
    // The manager keeps the last filter text, upper-cased.
    EXPECT_EQ(dialog.FontManager().Filter(), "-SANS");
}

TEST(FontSelectDialog, NameEditFocusRules)
{
    TFontSelectDialog dialog(false, kFonts);
    DialogScript script;
    script.Then([](QDialog& d) {
        // Focus moves only inside an active window, so the step waits for activation before it
        // relies on hasFocus.
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* edit = Find<QLineEdit>(d, "e_fontname");
        auto* list = Find<TFontListBox>(d, "lb_fonts");
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("Liberation"));
        // Typing "Liberation" selects no row and leaves the list at its top.
        EXPECT_EQ(list->ItemIndex(), -1);
        EXPECT_EQ(list->TopIndex(), 0);

        // A pick in the list while the edit has the focus leaves the typing.
        list->grab();
        list->SelectIndex(1, true);
        list->NotifyFontSelected();
        EXPECT_EQ(edit->text(), QStringLiteral("Liberation"));

        // A click moves the focus to the list, so the pick shows.
        const int32_t third = list->Items()[0].Height + list->Items()[1].Height + 5;
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(20, third));
        EXPECT_TRUE(list->hasFocus());
        EXPECT_EQ(edit->text(), QStringLiteral("DejaVu Serif"));
        Click(d, "bt_ok");
    });
    EXPECT_TRUE(dialog.Execute());
    // OK hands the picked face back.
    EXPECT_EQ(dialog.InitialFont, "DejaVu Serif");
}

TEST(FontSelectDialog, SampleTextNamesEachFace)
{
    TFontSelectDialog dialog(true, {"DejaVu Sans", "DejaVu Serif"});
    DialogScript script;
    script.Then([](QDialog& d) {
        auto* list = Find<TFontListBox>(d, "lb_fonts");
        auto* sample = Find<QLineEdit>(d, "e_sample");
        // The default sample is the token itself, so each row shows its own face name.
        EXPECT_EQ(sample->text(), QStringLiteral("%name%"));
        const auto texts = [&](int32_t AIndex) {
            std::string name, text, subTitle;
            TFontStyles styles = 0;
            list->OnData(list, name, text, subTitle, styles, AIndex);
            // Whatever the sample, the subtitle is the face name.
            EXPECT_EQ(subTitle, name);
            return text;
        };
        EXPECT_EQ(texts(1), "DejaVu Serif");
        // Every lower-case %name% is replaced; the upper-case spelling is left as typed.
        sample->setText(QStringLiteral("%name% & %NAME% / %name%"));
        EXPECT_EQ(texts(0), "DejaVu Sans & %NAME% / DejaVu Sans");
        // Text without the token is shown unchanged on every row.
        sample->setText(QStringLiteral("Quick fox"));
        EXPECT_EQ(texts(0), "Quick fox");
        EXPECT_EQ(texts(1), "Quick fox");
        Click(d, "bt_cancel");
    });
    dialog.Execute();
}

TEST(FontSelectDialogSpr, CaptionsFromTheLanguageTable)
{
    // The global table is restored at the end, so later tests see it unchanged.
    const TLanguageStringTable saved = LanguageStrings;
    // With an empty table, captions fall back to their built-in English and the filter's
    // multi-term hint has no text.
    LanguageStrings.SetLength(0);
    {
        TFontSelectDialogSpr dialog(false, {"DejaVu Sans"});
        EXPECT_EQ(dialog.StrCaption, "Select Font");
        EXPECT_EQ(dialog.StrFilterDesMultiCommaSemicolon, "");
    }
    // A table of the library's full size with three entries set: the dialog uses them as its
    // title, the advanced button's caption with "..." appended, and the filter's tooltip, while
    // Serif and Sans Serif keep their English captions.
    LanguageStrings.SetLength(kLibraryStringCount);
    LanguageStrings.Set(511, "Schrift");
    LanguageStrings.Set(76, "Mehrere Begriffe");
    LanguageStrings.Set(20, "Erweitert");
    TFontSelectDialogSpr dialog(true, {"DejaVu Sans"});
    EXPECT_EQ(dialog.StrCaption, "Schrift");
    EXPECT_EQ(dialog.StrSerif, "Serif");
    EXPECT_EQ(dialog.StrSansSerif, "Sans Serif");
    DialogScript script;
    script.Then([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Schrift"));
        EXPECT_EQ(Find<QPushButton>(d, "bt_advanced")->text(), QStringLiteral("Erweitert..."));
        EXPECT_EQ(Find<QLineEdit>(d, "e_filter")->toolTip(), QStringLiteral("Mehrere Begriffe"));
        Click(d, "bt_cancel");
    });
    dialog.Execute();
    LanguageStrings = saved;
}

void Wheel(QWidget& AWidget, int ADelta, Qt::KeyboardModifiers AShift = Qt::NoModifier)
{
    // ADelta is given in eighths of a degree on the vertical axis at (10, 10), so 120 is one
    // standard notch; a negative value scrolls toward later rows.
    QWheelEvent event(QPointF(10, 10), AWidget.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                      AShift, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&AWidget, &event);
    // Painting after each event lets the list lay out its rows and update its scroll bar before
    // the next event.
    AWidget.grab();
}

// A filter that leaves fewer fonts than fit: the wheel cannot scroll any of
// them out of view, and the bar agrees with what the list shows.
TEST(FontSelectDialog, WheelAfterAFilterKeepsEveryFittingFontInView)
{
    // Twelve plain faces and five whose names contain "Mono", seventeen in all.
    TStrArray fonts;
    for (int i = 0; i < 12; ++i)
        fonts.push_back("Face " + std::to_string(i));
    for (const char* mono : {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Free Mono", "Mono Face"})
        fonts.push_back(mono);
    TFontSelectDialog dialog(true, fonts);
    DialogScript script;
    script.Then([](QDialog& d) {
        Click(d, "bt_advanced");
        auto* list = Find<TFontListBox>(d, "lb_fonts");
        auto* filter = Find<QLineEdit>(d, "e_filter");
        list->grab();
        // One turn on the full list moves the top row first, so a later top row of 0 comes from
        // the filter and not from a list that never moved.
        Wheel(*list, -120);
        ASSERT_GT(list->TopIndex(), 0) << "the unfiltered list does not scroll";
        filter->clear();
        QTest::keyClicks(filter, QStringLiteral("Mono"));
        // Only the five Mono faces remain.
        ASSERT_EQ(list->Count(), 5);
        list->grab();
        int32_t heights = 0;
        for (const TFontListBoxItemInfoRec& item : list->Items())
            heights += item.Height;
        // The wheel checks below mean something only if all five rows fit.
        ASSERT_LE(heights, list->contentsRect().height()) << "the filtered fonts do not all fit";
        for (int turn = 0; turn < 2; ++turn) {
            Wheel(*list, -120);
            EXPECT_EQ(list->TopIndex(), 0) << "after " << turn + 1 << " turns down";
            // The bar's value is a row index and must agree with TopIndex.
            EXPECT_EQ(list->ScrollBar()->value(), list->TopIndex());
        }
        Wheel(*list, 120);
        EXPECT_EQ(list->TopIndex(), 0);
        // Clicking the first row picks the first font, which shows there.
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
        EXPECT_EQ(Find<QLineEdit>(d, "e_fontname")->text(), QStringLiteral("DejaVu Sans Mono"));
        Click(d, "bt_cancel");
    });
    dialog.Execute();
}

// Zoomed by Ctrl+wheel, the list's range follows the larger items: the wheel
// reaches the last font, and the bar says where the list is.
TEST(FontSelectDialog, WheelReachesTheLastFontAfterZooming)
{
    TStrArray fonts;
    // Thirty-eight rows alternating between two faces: even i gets Serif, odd i gets Sans.
    for (int i = 0; i < 38; ++i)
        fonts.push_back(i % 2 ? "DejaVu Sans" : "DejaVu Serif");
    TFontSelectDialog dialog(false, fonts);
    DialogScript script;
    script.Then([](QDialog& d) {
        auto* list = Find<TFontListBox>(d, "lb_fonts");
        ASSERT_EQ(list->Count(), 38);
        list->grab();
        // Each Ctrl+wheel notch up enlarges the size by one, so 150 notches take 16 to 166.
        for (int i = 0; i < 150; ++i)
            Wheel(*list, 120, Qt::ControlModifier);
        ASSERT_EQ(list->FontSize(), 16 + 150);
        int32_t before = -1;
        // Scrolls down until a turn leaves TopIndex unchanged, at most 40 turns; before starts at
        // -1 so the first turn always runs.
        for (int turn = 0; turn < 40 && list->TopIndex() != before; ++turn) {
            before = list->TopIndex();
            Wheel(*list, -120);
        }
        // Index 37 is the last of 38 rows; the bar's value and maximum also count in rows.
        EXPECT_EQ(list->TopIndex(), 37) << "one face at this size fills the list";
        EXPECT_EQ(list->ScrollBar()->value(), list->TopIndex());
        EXPECT_EQ(list->ScrollBar()->maximum(), 37);
        // Clicking the top row picks the last font.
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
        EXPECT_EQ(list->ItemIndex(), 37);
        // Back to the start and to the end by the keys: the bar follows.
        QTest::keyClick(list, Qt::Key_Home);
        list->grab();
        EXPECT_EQ(list->ScrollBar()->value(), 0);
        QTest::keyClick(list, Qt::Key_End);
        list->grab();
        EXPECT_EQ(list->TopIndex(), 37);
        EXPECT_EQ(list->ScrollBar()->value(), 37);
        // Zoomed back out, the wheel still ends with the last font in view.
        for (int i = 0; i < 150; ++i)
            Wheel(*list, -120, Qt::ControlModifier);
        // Forty turns down at the smaller size bring the list to its end: the rows from TopIndex
        // to the last must fit the visible area, and the last row must have been measured.
        for (int turn = 0; turn < 40; ++turn)
            Wheel(*list, -120);
        int32_t shown = 0;
        for (int32_t i = list->TopIndex(); i < list->Count(); ++i)
            shown += list->Items()[static_cast<size_t>(i)].Height;
        EXPECT_GT(list->Items().back().Height, 0);
        EXPECT_LE(shown, list->contentsRect().height());
        EXPECT_EQ(list->ScrollBar()->value(), list->TopIndex());
        Click(d, "bt_cancel");
    });
    dialog.Execute();
}

} // namespace
