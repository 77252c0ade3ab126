// Every window and dialog the picker opens shows each of its captions whole
// (labels, buttons, group titles, menu bar items, tabs), in every language of
// the program: one table of windows, each opened as the program opens it.

#include "TestPicker.h"
#include "u_prog.h"
#include "u_progParts.h"

#include "../framework/SettingsTestSupport.h"
#include "CaptionChecks.h"
#include "LanguageStrings.h"
#include "PickerTestTexts.h"
#include "QorBasic.h"
#include "QorDialogs.h"
#include "QorInfoDialogObj.h"
#include "QorRegional.h"
#include "QorSettingsObjectWindow.h"
#include "ScreenSourceDouble.h"
#include "ScriptedDialogs.h"
#include "SprConsts.h"
#include "TestSupport.h"
#include "ZebProgObj.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// Fixture for the caption test: it builds one picker on top of fresh settings folders and gives
// the test a temporary folder for the files its messages point at.
class WindowCaptionsTest : public settingstest::SettingsFolders {
protected:
    // Order matters: the settings folders come first, then dot decimals and language 0, and the
    // picker is created while the scoped screen source is alive; that source ends when SetUp
    // returns.
    void SetUp() override
    {
        SettingsFolders::SetUp();
        SetRegionalSettings({".", ","});
        pickertest::UseLanguage(0);
        tktest::ScopedScreenSource screen(1);
        FProg = pickertest::NewTestPicker(true);
    }
    void TearDown() override
    {
        // The picker goes first, while the regional settings and folders it was built on still
        // exist.
        FProg.reset();
        // A language switched during the test can leave the application's layout direction
        // changed; it is set back so the next test starts left to right.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        ResetRegionalSettings();
        pickertest::UseLanguage(0);
        SettingsFolders::TearDown();
    }

    Tprog& Prog() { return *FProg; }

    // The captions of the dialogs AOpen shows through the dialog runner, in
    // order, each closed by its step of ASteps (Cancel where none is given);
    // "(name) not shown" for each one that did not open.
    static std::string DialogFaults(const std::vector<std::string>& ANames, const std::function<void()>& AOpen,
                                    std::vector<tktest::DialogStep> ASteps = {})
    {
        // Every slot starts as "not shown"; only a dialog that actually opens overwrites its own
        // slot.
        std::vector<std::string> faults(ANames.size());
        for (size_t i = 0; i < ANames.size(); ++i)
            faults[i] = ANames[i] + ": not shown\n";
        // Steps missing at the end become empty functions, and each empty step closes its dialog
        // with Cancel.
        ASteps.resize(ANames.size());
        {
            // The script lives only while AOpen runs and the pending steps drain; the faults are
            // joined after it has gone.
            tktest::DialogScript script;
            for (size_t i = 0; i < ANames.size(); ++i)
                script.Then([&, i](QDialog& ADialog) {
                    // Pending events are handled first so the dialog is laid out before its
                    // captions are measured.
                    QApplication::processEvents();
                    const std::string cut = tktest::CutCaptions(ADialog);
                    // A dialog with nothing cut clears its slot to "", so it adds nothing to the
                    // joined result.
                    faults[i] = cut.empty() ? "" : ANames[i] + ": " + cut;
                    if (ASteps[i])
                        ASteps[i](ADialog);
                    else
                        ADialog.done(kModalCancel);
                });
            AOpen();
            // Messages said once the window runs come from the event loop.
            for (int i = 0; i < 5 && tktest::PendingDialogSteps() > 0; ++i)
                QApplication::processEvents();
        }
        std::string all;
        for (const std::string& fault : faults)
            all += fault;
        return all;
    }

    // Makes a step that types AText into the dialog's "e_input" field and clicks "bt_ok"; if the
    // field is missing, the step fails.
    static tktest::DialogStep TypeAndConfirm(const char* AText)
    {
        return [=](QDialog& ADialog) {
            auto* edit = qobject_cast<QLineEdit*>(tktest::FindDialogWidget(ADialog, "e_input"));
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromUtf8(AText));
            qobject_cast<QPushButton*>(tktest::FindDialogWidget(ADialog, "bt_ok"))->click();
        };
    }

    std::unique_ptr<Tprog> FProg;
    // Temporary folder holding the colour files that the rows create and name.
    tktest::TempDir FFolder;
};

// One window or dialog to check: Faults opens it, closes it again, and returns "" when every
// caption shows whole.
struct TWindowRow {
    const char* Name;
    std::function<std::string()> Faults;
};

// Every label, button, group title, menu bar item and tab of every window and
// dialog, in each of the 13 languages.
TEST_F(WindowCaptionsTest, EveryWindowShowsEveryCaptionWholeInEveryLanguage)
{
    // The path only; no such file is written, so the messages that name it point at a file that
    // does not exist.
    const std::string colors = FFolder.file("colors.txt");
    // A regular file where a folder should be: nothing can be kept in it.
    const std::string blocked = FFolder.file("file");
    tktest::WriteFileBytes(blocked, "x");
    // Two colours handed to the not-saved messages so they have a list to keep.
    const std::vector<TColor> twoColours = {0x123456, 0xABCDEF};

    // Shows the main window at ASize and handles events so the new size is laid out before
    // captions are cut.
    const auto mainWindowAt = [](Tprog& AProg, QSize ASize) {
        AProg.show();
        AProg.resize(ASize);
        QApplication::processEvents();
        return tktest::CutCaptions(AProg);
    };
    const TWindowRow rows[] = {
        {"main window, first size", [&] { return mainWindowAt(Prog(), QSize(431, 562)); }},
        {"main window, smallest", [&] { return mainWindowAt(Prog(), Prog().minimumSize()); }},
        {"settings window, every page",
         [&] {
             // Each page of the settings window is checked at the window's first width and then at
             // its minimum width; faults name the width and the page index.
             TSettingsWindow& settings = Prog().Program().SettingsWindow();
             settings.ShowSettingsWindow(0);
             TSOWindow* window = settings.Window();
             std::string faults;
             // Its first width, then its narrowest.
             for (const int width : {window->width(), window->minimumWidth()}) {
                 window->resize(width, window->height());
                 for (int i = 0; i < window->pc->count(); ++i) {
                     window->pc->setCurrentIndex(i);
                     QApplication::processEvents();
                     const std::string cut = tktest::CutCaptions(*window);
                     if (!cut.empty())
                         faults += "width " + std::to_string(width) + ", page " + std::to_string(i) + ": " + cut;
                 }
             }
             // Hidden so the next row starts with the settings window closed.
             window->hide();
             return faults;
         }},
        {"info dialog, every page",
         [&] {
             Prog().Program().InfoDialog().ShowPage(kInfoPageHelp);
             QWidget* dialog = nullptr;
             // If more than one visible top-level widget is named "InfoDialog", the last one wins.
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (top->objectName() == "InfoDialog" && top->isVisible())
                     dialog = top;
             if (!dialog)
                 return std::string("no info dialog\n");
             std::string faults;
             auto* pc = dialog->findChild<QTabWidget*>("pc");
             // Without a "pc" tab widget, no page is checked and the row passes empty.
             for (int i = 0; pc && i < pc->count(); ++i) {
                 pc->setCurrentIndex(i);
                 QApplication::processEvents();
                 faults += tktest::CutCaptions(*dialog);
             }
             dialog->close();
             QApplication::processEvents();
             return faults;
         }},
        {"lock-wait window",
         [&] {
             Prog().show();
             // An empty function means no wait was started for that path.
             std::function<bool()> poll =
                 Prog().Program().WhileWaitingForLock("/home/user/.config/Vendaro Media/Tinkola/colors.txt");
             if (!poll)
                 return std::string("no wait\n");
             QWidget* window = nullptr;
             QElapsedTimer since;
             since.start();
             // Each poll runs one round of the wait; the search gives up after 5000 ms without a
             // "LockWait" child.
             while (!window && since.elapsed() < 5000) {
                 poll();
                 window = Prog().findChild<QWidget*>("LockWait");
             }
             if (!window)
                 return std::string("no lock-wait window\n");
             QApplication::processEvents();
             const std::string faults = tktest::CutCaptions(*window);
             // The poll function is let go before the row returns.
             poll = nullptr;
             return faults;
         }},
        {"exit question (colours kept nowhere)",
         [&] {
             TZebProgObj& sp = Prog().Program();
             // SavingOnExit is true only around this call and is set back right after, so the rows
             // after it see the plain messages.
             sp.SavingOnExit = true;
             const std::string faults = DialogFaults(
                 {"question"}, [&] { Prog().ColorListNotSaved(blocked + "/colors.txt", ProgText(97), twoColours); });
             sp.SavingOnExit = false;
             return faults;
         }},
        {"colours not saved, kept beside",
         [&] {
             // The message is closed with OK instead of Cancel.
             const std::string faults =
                 DialogFaults({"message"}, [&] { Prog().ColorListNotSaved(colors, ProgText(92), twoColours); },
                              {[](QDialog& ADialog) { ADialog.done(kModalOK); }});
             // rfind from position 0 is a prefix test: every file starting with "colors-unsaved"
             // beside colors.txt is deleted, so the next row starts with only the file it writes
             // itself.
             for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(colors).parent_path()))
                 if (entry.path().filename().string().rfind("colors-unsaved", 0) == 0)
                     std::filesystem::remove(entry.path());
             return faults;
         }},
        {"colours not saved, kept nowhere",
         [&] {
             // The folder is a regular file, so nothing can be kept under it.
             return DialogFaults({"message"},
                                 [&] { Prog().ColorListNotSaved(blocked + "/colors.txt", ProgText(92), twoColours); });
         }},
        {"colours of an earlier run taken back",
         [&] {
             // A kept file from an earlier run, so TakeBackKeptColors has colours to report.
             tktest::WriteFileBytes(FFolder.file("colors-unsaved.txt"), "#123456\r\n");
             return DialogFaults({"message"}, [&] { Prog().TakeBackKeptColors(colors); });
         }},
        {"refused colours, too large or unreadable",
         [&] { return DialogFaults({"message"}, [&] { Prog().TellColorListRefused(colors, false, ""); }); }},
        {"refused colours, other lines",
         [&] { return DialogFaults({"message"}, [&] { Prog().TellColorListRefused(colors, true, ProgText(91)); }); }},
        {"refused colours, no regular file",
         [&] { return DialogFaults({"message"}, [&] { Prog().TellColorListRefused(colors, false, ProgText(89)); }); }},
        {"load dialog, list too large",
         [&] {
             const std::string big = FFolder.file("big.txt");
             tktest::WriteFileBytes(big, "#123456\r\n");
             // 16·2^20 + 1 = 16,777,217 bytes; the resize pads the nine written bytes with zeros.
             std::filesystem::resize_file(big, (16u << 20) + 1);
             // The load dialog picks big.txt, and the message that follows is closed with Cancel.
             return DialogFaults({"load dialog", "message"}, [&] { Prog().MenuItem("m_colload")->trigger(); },
                                 {tktest::ChooseFile(FFolder.str(), "big.txt"), nullptr});
         }},
        {"colour dialog",
         [&] {
             return DialogFaults({"colour dialog"},
                                 [&] { Prog().findChild<QAbstractButton*>("ColorDialogShow")->click(); });
         }},
        {"profile name, refused name, saved profile, profile choice, delete question, start settings and language "
         "messages",
         [&] {
             TSettingsWindow& settings = Prog().Program().SettingsWindow();
             settings.ShowSettingsWindow(kSettingsPageSave);
             TSOWindow* window = settings.Window();
             // A missing button adds a failure without ending the test, so the remaining dialogs
             // are still checked.
             const auto click = [window](const char* AName) {
                 if (auto* button = window->findChild<QPushButton*>(AName))
                     button->click();
                 else
                     ADD_FAILURE() << "no " << AName;
             };
             // Runs in order: the refused name "../outside" comes first, then "Mein Profil" is
             // saved before the load and delete buttons are clicked.
             std::string faults = DialogFaults({"profile name", "refused name"}, [&] { click("bt_save_save_profile"); },
                                               {TypeAndConfirm("../outside"), nullptr});
             faults += DialogFaults({"profile name", "saved"}, [&] { click("bt_save_save_profile"); },
                                    {TypeAndConfirm("Mein Profil"), nullptr});
             faults += DialogFaults({"profile choice"}, [&] { click("bt_save_load_profile"); });
             faults += DialogFaults({"delete question"}, [&] { click("bt_save_delete"); });
             faults += DialogFaults({"start settings saved"}, [&] { click("bt_save_save_start"); });
             faults += DialogFaults({"start settings loaded"}, [&] { click("bt_save_load_start"); });
             // The language button is on its own page, so that page is shown before the click.
             settings.ShowSettingsWindow(kSettingsPageLanguage);
             faults += DialogFaults({"language saved"}, [&] { click("bt_savelanguage"); });
             window->hide();
             return faults;
         }},
    };

    // The loop runs through the enum from langEN to langZHSIMP; each value is turned into the
    // settings' language number and applied before any row runs.
    for (int l = langEN; l <= langZHSIMP; ++l) {
        const int32_t language = LanguageNumberOf(static_cast<TLanguages>(l));
        Prog().Program().Settings().OnLanguageChange(language);
        QApplication::processEvents();
        // The rows run in array order, so each language starts with the main window at its first
        // size.
        for (const TWindowRow& row : rows)
            EXPECT_EQ(row.Faults(), "") << row.Name << ", language " << language;
        // Hidden between languages so the next pass shows the main window again at its first size.
        Prog().hide();
    }
}

} // namespace
