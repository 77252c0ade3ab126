// The picker's dialogs through the dialog runner, its stay-on-top switch and
// its mirroring, in a real QApplication.

#include "u_progParts.h"

#include "CaptionChecks.h"
#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorDialogs.h"
#include "SprConsts.h"
#include "PickerTestTexts.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

class PickerDialogsTest : public testing::Test {
protected:
    // Every dialog test starts in language 0.
    void SetUp() override { pickertest::UseLanguage(0); }

    // A file dialog step that types a name in AFolder and confirms; the
    // program's own question comes instead of Qt's.
    static tktest::DialogStep TypeName(const std::string& AFolder, const std::string& AName)
    {
        // Before typing, the step checks that Qt's own overwrite confirmation is switched off on
        // the dialog.
        return [=](QDialog& ADialog) {
            auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            tktest::ChooseFile(AFolder, AName)(ADialog);
        };
    }

    // The save dialog as the window holds it.
    static std::unique_ptr<QFileDialog> SaveDialog()
    {
        auto dialog = std::make_unique<QFileDialog>();
        // The non-native dialog keeps its widgets reachable from the script. The txt suffix is
        // what turns "fresh" into "fresh.txt" below.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setDefaultSuffix("txt");
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setNameFilter("Text Files (*.txt)");
        dialog->selectFile("Color List");
        return dialog;
    }

    // A temporary folder for each test, used as the save dialog's starting folder and to hold the
    // existing file.
    tktest::TempDir FFolder;
};

TEST_F(PickerDialogsTest, ColorDialogStartsAtTheColourAndReturnsTheChoice)
{
    tktest::DialogScript script;
    // The first step handles the first run of the dialog and the second step the second run.
    script.Then([](QDialog& ADialog) {
        auto* dialog = qobject_cast<QColorDialog*>(&ADialog);
        ASSERT_NE(dialog, nullptr);
        // The TColor 0x332211 reaches the dialog as red 0x11, green 0x22, blue 0x33, because the
        // low byte is red.
        EXPECT_EQ(dialog->currentColor(), QColor(0x11, 0x22, 0x33));
        dialog->setCurrentColor(QColor(0xFF, 0x80, 0x00));
        dialog->accept();
    });
    script.Then([](QDialog& ADialog) { ADialog.reject(); });
    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // The accepted choice FF8000 comes back in TColor byte order; the rejected second run gives no
    // colour.
    EXPECT_EQ(RunColorDialog(dialog, 0x332211), std::optional<TColor>(0x0080FF));
    EXPECT_EQ(RunColorDialog(dialog, 0x332211), std::nullopt);
}

TEST_F(PickerDialogsTest, SavingOverAFileAsksFirst)
{
    const std::string existing = FFolder.file("list.txt");
    // Known content, checked again at the end: RunSaveDialog only picks a name and never writes
    // the file.
    tktest::WriteFileBytes(existing, "#000000\r\n");
    {
        // No brings the dialog back; cancelling it then chooses nothing.
        tktest::DialogScript script;
        script.Then(TypeName(FFolder.str(), "list.txt"));
        // After the existing name is confirmed, the program asks whether to overwrite, and No
        // answers that question.
        script.Then(tktest::Press("bt_no"));
        script.Then([&](QDialog& ADialog) {
            auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
            ASSERT_NE(dialog, nullptr);
            // The reopened file dialog still has the existing file selected.
            ASSERT_FALSE(dialog->selectedFiles().isEmpty());
            EXPECT_EQ(dialog->selectedFiles().first().toStdString(), existing);
            ADialog.reject();
        });
        EXPECT_EQ(RunSaveDialog(*SaveDialog(), FFolder.str()), std::nullopt);
    }
    {
        tktest::DialogScript script;
        script.Then(TypeName(FFolder.str(), "list.txt"));
        // Yes accepts overwriting, and the existing path is returned.
        script.Then(tktest::Press("bt_yes"));
        EXPECT_EQ(RunSaveDialog(*SaveDialog(), FFolder.str()), existing);
    }
    {
        // A new name: no question, the default extension added.
        tktest::DialogScript script;
        script.Then(TypeName(FFolder.str(), "fresh"));
        EXPECT_EQ(RunSaveDialog(*SaveDialog(), FFolder.str()), FFolder.file("fresh.txt"));
    }
    EXPECT_EQ(tktest::ReadFileBytes(existing), "#000000\r\n");
}

TEST_F(PickerDialogsTest, SaveDialogOpensInTheGivenFolderAndKeepsTheProposedName)
{
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
        ASSERT_NE(dialog, nullptr);
        // The folder argument becomes the dialog's directory. "fileNameEdit" is the name edit
        // inside Qt's non-native file dialog, and it still shows the proposed name.
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), FFolder.str());
        EXPECT_EQ(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), "Color List");
        ADialog.reject();
    });
    EXPECT_EQ(RunSaveDialog(*SaveDialog(), FFolder.str()), std::nullopt);
}

class HideCounter : public QObject {
public:
    // Counts the Hide events the watched widget receives.
    int Hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Hide)
            ++Hides;
        // Returning false lets every event go on to the widget, so counting has no effect on its
        // behaviour.
        return false;
    }
};

TEST(PickerWindowStyle, StayOnTopKeepsTheWindowShownAndChangesOnlyWhenNeeded)
{
    QWidget window;
    window.resize(200, 100);
    window.move(40, 50);
    window.show();
    // The shown position is recorded so a change of flags can be checked not to move the window.
    const QPoint where = window.pos();
    HideCounter counter;
    window.installEventFilter(&counter);

    SetStayOnTop(window, false);
    // Clearing a flag that is not set must not hide the window.
    EXPECT_EQ(counter.Hides, 0);
    SetStayOnTop(window, true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing window flags in Qt hides a shown window, so SetStayOnTop must show it again at the
    // same place.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), where);
    const int hides = counter.Hides;
    SetStayOnTop(window, true);
    // Setting a flag that is already set must leave the window alone: no further hides.
    EXPECT_EQ(counter.Hides, hides);
    SetStayOnTop(window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());

    QWidget hidden;
    // A window never shown gets the flag but is not shown by the call.
    SetStayOnTop(hidden, true);
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_TRUE(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(PickerWindowStyle, MirroringFollowsTheLanguageNotTheApplication)
{
    QWidget top;
    auto* layout = new QHBoxLayout(&top);
    auto* left = new QWidget;
    auto* right = new QWidget;
    layout->addWidget(left);
    layout->addWidget(right);
    top.resize(200, 50);
    top.show();
    // Processing events lets the layout give the children their geometry before it is recorded.
    QApplication::processEvents();
    const QRect leftPlace = left->geometry();

    // The application is switched to right-to-left, but the explicit false must keep the widget
    // left-to-right with its children in place.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    SetMirrored({&top}, false);
    QApplication::processEvents();
    EXPECT_EQ(top.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(left->geometry(), leftPlace);

    // A null entry in the list is accepted, and repeating the same setting keeps the widget
    // mirrored.
    SetMirrored({&top, nullptr}, true);
    SetMirrored({&top}, true);
    QApplication::processEvents();
    EXPECT_EQ(top.layoutDirection(), Qt::RightToLeft);
    // Once mirrored, the first child added lies to the right of the second.
    EXPECT_GT(left->geometry().x(), right->geometry().x());

    // The application direction is restored here so later tests do not inherit right-to-left.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    SetMirrored({&top}, false);
    QApplication::processEvents();
    EXPECT_EQ(left->geometry(), leftPlace);
}

// The question that offers to keep the colours a save could not keep shows
// its text and every button caption whole, in every language of the program.
TEST_F(PickerDialogsTest, KeepColorsQuestionShowsItsCaptionsWholeInEveryLanguage)
{
    // Each language value of the enum from langEN to langZHSIMP is converted to the program's
    // language number.
    for (int l = langEN; l <= langZHSIMP; ++l) {
        const int32_t language = LanguageNumberOf(static_cast<TLanguages>(l));
        pickertest::UseLanguage(language);
        // Starts as a non-empty text, so the check fails if the question never shows.
        std::string faults = "not shown";
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            // CutCaptions must return an empty text for the shown question; otherwise its text
            // names the captions that do not fit.
            faults = tktest::CutCaptions(ADialog);
            // No closes the question so ShowQuestionDialog returns and the loop goes on.
            tktest::Press("bt_no")(ADialog);
        });
        // The question text is ProgText(86) with <X> replaced by a path and <Y> replaced by
        // ProgText(97), then CR LF and ProgText(93).
        const std::string text = StringReplaceAll(StringReplaceAll(ProgText(86), "<X>", "/home/user/colors.txt"), "<Y>",
                                                  ProgText(97)) +
            "\r\n" + ProgText(93);
        // Three button captions are given; the fourth is kAbsentText.
        ShowQuestionDialog("Tinkola", text, ProgText(94), LanguageStrings[157], ProgText(95), kAbsentText,
                           TButtonIcons::None, TDefaultAnswer::Yes);
        EXPECT_EQ(faults, "") << "language " << language;
    }
    // Language 0 is set again so later tests do not start in the last language of the loop.
    pickertest::UseLanguage(0);
}

} // namespace
