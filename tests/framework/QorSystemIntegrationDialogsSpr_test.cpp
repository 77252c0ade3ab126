/*
 * Drives the auto-start settings dialog and the file-associations dialog through their real Qt
 * widgets, then checks the launcher files left on disk and the message box shown afterwards. Each
 * modal run is steered by a tktest::DialogScript that is filled with steps before the call that
 * opens the dialog, one step per dialog in the order the dialogs appear. Each step finds child
 * widgets by object name and clicks them. The fixtures build on IntegrationFolders, whose user and
 * system folders the production code writes into. ElevatedAutostart also forces the admin probe to
 * false and puts a stub pkexec first on PATH, so the all-users path through the helper runs
 * without root.
 */
#include "QorSystemIntegrationDialogsSpr.h"

#include "ColumnLabel.h"
#include "IntegrationTestSupport.h"
#include "LanguageStrings.h"
#include "QorSystemIntegration.h"
#include "QorTypes.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <sstream>

namespace {

using namespace integrationtest;

// The OTH rows and lookups below expect kOtherProgram as an existing handler, which this
// environment has to provide; the pointer is kept only so the registration runs during static
// initialisation.
const auto* const gOther = testing::AddGlobalTestEnvironment(new OtherProgramEnvironment);

// This path is written into entries and shortcuts. It differs from HelperProgram(), so the helper
// is not used for it, which AnotherProgramIsNotHandedToTheHelper relies on.
const std::string kProgram = "/opt/Tinkola/tinkola";

// Returns null when the dialog did not create that radio button, which is how the options test
// sees which choices were offered.
QRadioButton* Radio(QDialog& ADialog, const char* AName) { return ADialog.findChild<QRadioButton*>(AName); }

void Click(QWidget* AWidget)
{
    // ASSERT_NE in a void helper returns only from this helper, so a missing widget fails the test
    // but the caller keeps running.
    ASSERT_NE(AWidget, nullptr);
    // For a button inside a modal dialog this emits clicked synchronously, so the step's effect is
    // complete when mouseClick returns.
    QTest::mouseClick(AWidget, Qt::LeftButton);
}

// Which icon label the message box carried; ReadMessage tells them apart only by object name.
enum class TIcon { None, Information, Error };

struct Message {
    std::string caption, text;
    // Stays None when the box had neither icon label.
    TIcon icon = TIcon::None;
};

// A step that records the message and presses its OK button.
tktest::DialogStep ReadMessage(Message& AMessage)
{
    // Captures the Message by reference, so every test declares it before the script and reads it
    // after the dialog call returns.
    return [&AMessage](QDialog& ADialog) {
        auto* label = ADialog.findChild<QLabel*>(QStringLiteral("la_text"));
        ASSERT_NE(label, nullptr);
        // The error label is checked before the information label; a box with neither is recorded
        // as None.
        const TIcon icon = ADialog.findChild<QLabel*>(QStringLiteral("la_icon_error")) ? TIcon::Error
            : ADialog.findChild<QLabel*>(QStringLiteral("la_icon_information"))        ? TIcon::Information
                                                                                       : TIcon::None;
        // Caption and text are taken before OK is clicked, because the click ends the box's modal
        // run.
        AMessage = {ADialog.windowTitle().toStdString(), label->text().toStdString(), icon};
        Click(ADialog.findChild<QPushButton*>(QStringLiteral("bt_ok")));
    };
}

// A step that picks the radio buttons named and presses the button named last.
tktest::DialogStep Choose(std::vector<const char*> ARadios, const char* AButton)
{
    // The names are captured by value, so the step outlives the temporary list built at the call
    // site.
    return [ARadios, AButton](QDialog& ADialog) {
        // Radios are clicked in list order, typically one option and one scope, before the closing
        // button.
        for (const char* name : ARadios)
            Click(Radio(ADialog, name));
        Click(ADialog.findChild<QPushButton*>(AButton));
    };
}

class AutostartDialog : public IntegrationFolders {
protected:
    // The fixture's folders are set up first, so SystemConfig() below points into the test's tree.
    void SetUp() override
    {
        IntegrationFolders::SetUp();
        // Selects language 0, in which all the expected captions and texts below are written.
        SetLanguage(0);
        // All-users writes need this folder to exist. FailureShowsTheErrorAndCancelChangesNothing
        // removes it to force a failure.
        fs::create_directories(SystemConfig() / "autostart");
    }
    void TearDown() override
    {
        // Resets a probe replaced by a test or by ElevatedAutostart, so later tests see the real
        // admin check.
        SetUserAdminProbe(nullptr);
        IntegrationFolders::TearDown();
    }
    // Run entries are stored as "<entry name>-run.desktop" and shortcuts as "<name>.desktop", both
    // in these folders.
    static fs::path UserAutostart(const std::string& AFile) { return UserConfig() / "autostart" / AFile; }
    static fs::path SystemAutostart(const std::string& AFile) { return SystemConfig() / "autostart" / AFile; }
};

TEST_F(AutostartDialog, NamesDropBlanks)
{
    // Spaces are removed, so "Tin kola" becomes "Tinkola". The tray name appends "Tray" to that. A
    // tab inside the name is kept.
    EXPECT_EQ(AutostartEntryName("Tin kola"), "Tinkola");
    EXPECT_EQ(AutostartTrayName("Tin kola"), "TinkolaTray");
    EXPECT_EQ(AutostartEntryName(" Tin\tkola "), "Tin\tkola");
}

TEST_F(AutostartDialog, OfferedOptionsDecideTheRadiosAndTheStateChecksOne)
{
    // A current-user run entry with "-tray" exists, so the dialog starts on the tray option
    // whenever that option is offered.
    ASSERT_TRUE(SetAutostartEntry("Tinkola", kProgram, "-tray", false, false));
    struct Case {
        int32_t options;
        bool off, normal, tray;
    };
    // options is a bit set: 1 offers Off, 2 Normal, 4 Tray. For example, 3 offers Off and Normal,
    // 7 all three, 6 Normal and Tray.
    for (const Case& c : {Case{3, true, true, false}, Case{7, true, true, true}, Case{6, false, true, true}}) {
        TSystemIntegrationAutostartDialog dialog("Tin kola", kAutostartMethodRun, c.options, kProgram);
        SCOPED_TRACE(c.options);
        EXPECT_EQ(Radio(dialog, "rb_autostart_off") != nullptr, c.off);
        EXPECT_EQ(Radio(dialog, "rb_autostart_normal") != nullptr, c.normal);
        EXPECT_EQ(Radio(dialog, "rb_autostart_tray") != nullptr, c.tray);
        // The tray state can only be shown when its radio exists. With options 3 the selection
        // falls back to Off, not Normal.
        EXPECT_EQ(dialog.SelectedAutoStartOption(), c.tray ? siAutoStartTray : siAutoStartOff);
        EXPECT_TRUE(Radio(dialog, "rb_current_user")->isChecked());
        EXPECT_FALSE(dialog.ForAllUsers());
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Auto Start Settings");
        // Width is checked only after show(), once the layout has sized the dialog.
        dialog.show();
        EXPECT_GE(dialog.width(), 450);
    }
}

TEST_F(AutostartDialog, StateTakesShortcutsInOrderOnlyForMethodOne)
{
    ASSERT_TRUE(SetAutostartEntry("Tinkola", kProgram, "", false, false));
    ASSERT_TRUE(CreateShortcut(kProgram, "-tray", "TinkolaTray", "", kShortcutStartup));
    // With the run method only run entries count, so the tray shortcut is ignored and the plain
    // run entry gives Normal.
    TSystemIntegrationAutostartState state = GetAutostartState("Tin kola", kProgram, kAutostartMethodRun);
    EXPECT_EQ(state.Option, siAutoStartNormal);
    EXPECT_FALSE(state.AllUsers);
    // With the shortcut method the run entry is ignored and only the user's tray shortcut is
    // found.
    state = GetAutostartState("Tin kola", kProgram, kAutostartMethodShortcut);
    EXPECT_EQ(state.Option, siAutoStartTray);
    // A Normal shortcut for all users now exists beside the user's tray shortcut. Normal is
    // checked first and wins, and so does its all-users scope.
    ASSERT_TRUE(CreateShortcut(kProgram, "", "Tinkola", "", kShortcutCommonStartup));
    state = GetAutostartState("Tin kola", kProgram, kAutostartMethodShortcut);
    EXPECT_EQ(state.Option, siAutoStartNormal);
    EXPECT_TRUE(state.AllUsers);
}

TEST_F(AutostartDialog, NoAutoStartWithMethodZeroRemovesBothScopesAndLeavesShortcuts)
{
    // A user entry and an all-users tray entry are set, plus a user shortcut, which the run method
    // must leave alone.
    ASSERT_TRUE(SetAutostartEntry("Tinkola", kProgram, "", false, false));
    ASSERT_TRUE(SetAutostartEntry("Tinkola", kProgram, "-tray", false, true));
    ASSERT_TRUE(CreateShortcut(kProgram, "", "Tinkola", "", kShortcutStartup));
    Message message;
    tktest::DialogScript script;
    script.Then(Choose({"rb_autostart_off"}, "bt_save")).Then(ReadMessage(message));
    // Options 3 offer Off and Normal; the script picks Off and saves.
    ShowAutostartDialog("Tin kola", kProgram, 3, kAutostartMethodRun);
    EXPECT_FALSE(fs::exists(UserAutostart("Tinkola-run.desktop")));
    EXPECT_FALSE(fs::exists(SystemAutostart("Tinkola-run.desktop")));
    // The shortcut uses the plain name and survives, because the run method touches only "-run"
    // entries.
    EXPECT_TRUE(fs::exists(UserAutostart("Tinkola.desktop")));
    EXPECT_EQ(message.caption, "Information");
    EXPECT_EQ(message.text, "The Auto Start Settings have been changed successfully.");
    EXPECT_EQ(message.icon, TIcon::Information);
}

TEST_F(AutostartDialog, NormalWithMethodOneReplacesRunEntriesByAShortcut)
{
    ASSERT_TRUE(SetAutostartEntry("Tinkola", kProgram, "", false, false));
    // An all-users tray shortcut alongside a user run entry; the shortcut method is expected to
    // replace both by one user shortcut.
    ASSERT_TRUE(CreateShortcut(kProgram, "-tray", "TinkolaTray", "", kShortcutCommonStartup));
    Message message;
    tktest::DialogScript script;
    // The tray shortcut for all users is the state the dialog starts from.
    script
        .Then([](QDialog& ADialog) {
            EXPECT_TRUE(Radio(ADialog, "rb_autostart_tray")->isChecked());
            EXPECT_TRUE(Radio(ADialog, "rb_all_users")->isChecked());
            // The selection is done inside the same step, after the starting state has been
            // checked.
            Choose({"rb_autostart_normal", "rb_current_user"}, "bt_save")(ADialog);
        })
        .Then(ReadMessage(message));
    ShowAutostartDialog("Tin kola", kProgram, 7, kAutostartMethodShortcut);
    EXPECT_FALSE(fs::exists(UserAutostart("Tinkola-run.desktop")));
    // The all-users tray shortcut goes away as well, because only the chosen option and scope are
    // kept.
    EXPECT_FALSE(fs::exists(SystemAutostart("TinkolaTray.desktop")));
    ASSERT_TRUE(fs::exists(UserAutostart("Tinkola.desktop")));
    // The program path is written quoted, with no arguments for Normal.
    EXPECT_NE(tktest::ReadFileBytes(UserAutostart("Tinkola.desktop").string()).find("Exec=\"/opt/Tinkola/tinkola\"\n"),
              std::string::npos);
    EXPECT_EQ(message.icon, TIcon::Information);
}

TEST_F(AutostartDialog, TrayForAllUsersWritesTheSystemFolder)
{
    Message message;
    tktest::DialogScript script;
    script.Then(Choose({"rb_autostart_tray", "rb_all_users"}, "bt_save")).Then(ReadMessage(message));
    ShowAutostartDialog("Tin kola", kProgram, 7, kAutostartMethodRun);
    std::string arguments;
    // true reads the all-users scope; the stored arguments show the Tray option was written.
    EXPECT_TRUE(GetAutostartEntry("Tinkola", kProgram, true, arguments));
    EXPECT_EQ(arguments, "-tray");
    EXPECT_EQ(message.icon, TIcon::Information);
}

TEST_F(AutostartDialog, FailureShowsTheErrorAndCancelChangesNothing)
{
    // Without the system autostart folder an all-users write fails, since that folder is never
    // created by the code under test.
    fs::remove_all(SystemConfig() / "autostart");
    Message message;
    {
        tktest::DialogScript script;
        script.Then(Choose({"rb_autostart_normal", "rb_all_users"}, "bt_save")).Then(ReadMessage(message));
        ShowAutostartDialog("Tin kola", kProgram, 3, kAutostartMethodRun);
    }
    EXPECT_EQ(message.caption, "Error");
    EXPECT_EQ(message.text, "It was not possible to change the Auto Start Settings. Do you have the required rights?");
    EXPECT_EQ(message.icon, TIcon::Error);

    ASSERT_TRUE(SetAutostartEntry("Tinkola", kProgram, "", false, false));
    // Counts dialogs shown so far, so the check below can prove Cancel opened only the settings
    // dialog and no message box.
    const size_t shown = tktest::ShownDialogCount();
    {
        tktest::DialogScript script;
        script.Then(Choose({"rb_autostart_off"}, "bt_cancel"));
        ShowAutostartDialog("Tin kola", kProgram, 3, kAutostartMethodRun);
    }
    EXPECT_EQ(tktest::ShownDialogCount(), shown + 1); // no message
    // Cancel left the existing user entry in place even though Off was selected.
    EXPECT_TRUE(fs::exists(UserAutostart("Tinkola-run.desktop")));
}

TEST_F(AutostartDialog, AllUsersIsOfferedWithoutRootToo)
{
    for (bool admin : {true, false}) {
        // The all-users radio stays enabled whether or not the probe reports admin rights.
        SetUserAdminProbe([admin] { return admin; });
        TSystemIntegrationAutostartDialog dialog("Tinkola", kAutostartMethodRun, 3, kProgram);
        EXPECT_TRUE(Radio(dialog, "rb_all_users")->isEnabled());
    }
}

// Not root: the all-users part goes to the helper through a stub pkexec that
// records its arguments and, like pkexec, clears the environment, but keeps
// the test's config folders (the helper would write the machine's own folder
// else; the real pkexec's PKEXEC_UID makes it do so, see the helper's tests).
class ElevatedAutostart : public AutostartDialog {
protected:
    void SetUp() override
    {
        AutostartDialog::SetUp();
        // A non-admin probe forces every all-users change through the rights question and the
        // helper.
        SetUserAdminProbe([] { return false; });
        SetAutostartHelperPath(TK_AUTOSTART_HELPER);
        // getenv returns null when PATH is unset; an empty string is kept then, so TearDown can
        // still restore it.
        FOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        fs::create_directories(Stubs());
        // Clears a record left by an earlier test, so fs::exists(Recorded()) reflects only this
        // test.
        fs::remove(Recorded());
    }
    void TearDown() override
    {
        // Restores PATH before the stub folder is removed, so later tests never look into it.
        setenv("PATH", FOldPath.c_str(), 1);
        SetAutostartHelperPath("");
        fs::remove_all(Stubs());
        AutostartDialog::TearDown();
    }
    // The program the helper starts entries for: the one beside it.
    static std::string HelperProgram() { return SystemAutostartHelperProgram(TK_AUTOSTART_HELPER); }
    static fs::path Stubs() { return Root() / "pkexec-stub"; }
    static fs::path Recorded() { return Root() / "pkexec-arguments"; }
    // Puts a pkexec first on PATH: one that records its arguments, then runs
    // them (AExitCode < 0) or ends with AExitCode; or, with AInstall false,
    // none at all (PATH holds only the empty stub folder).
    void UsePkexec(bool AInstall, int AExitCode = -1)
    {
        const fs::path stub = Stubs() / "pkexec";
        fs::remove(stub);
        if (AInstall) {
            // printf writes each argument on its own line, which RecordedArguments splits again.
            // env -i empties the environment but sets XDG_CONFIG_DIRS to the test's system folder,
            // so the helper writes there.
            tktest::WriteFileBytes(stub.string(),
                                   "#!/bin/sh\nprintf '%s\n' \"$@\" > " + Quote(Recorded()) + "\n" +
                                       (AExitCode < 0 ? "exec /usr/bin/env -i XDG_CONFIG_DIRS=" + Quote(SystemConfig()) + " \"$@\"\n"
                                                      : "exit " + std::to_string(AExitCode) + "\n"));
            // The stub must be executable to be found on PATH.
            fs::permissions(stub, fs::perms::owner_all);
        }
        // Without the stub, PATH is only the empty stub folder and the old PATH is not appended,
        // so no pkexec can be found at all.
        const std::string path = Stubs().string() + (AInstall ? ":" + FOldPath : "");
        setenv("PATH", path.c_str(), 1);
    }
    static std::vector<std::string> RecordedArguments()
    {
        std::vector<std::string> lines;
        // Empty when nothing was recorded, because ReadFileBytes is given the record path whether
        // or not the stub ran.
        std::istringstream in(tktest::ReadFileBytes(Recorded().string()));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // A step that checks the question and gives the answer.
    static tktest::DialogStep Question(bool AYes)
    {
        return [AYes](QDialog& ADialog) {
            auto* text = ADialog.findChild<QLabel*>("la_text");
            ASSERT_NE(text, nullptr);
            // The rights question uses the Information caption, not a warning.
            EXPECT_EQ(ADialog.windowTitle().toStdString(), "Information");
            // The dialog wraps long lines itself.
            EXPECT_EQ(text->text().replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString(),
                      "For this function, it is necessary that the program is running as administrator. Currently, "
                      "this program is not running as administrator.  Do you want to restart the program as "
                      "administrator?");
            // The negative answer is labelled Cancel, not No.
            EXPECT_EQ(ADialog.findChild<QPushButton*>("bt_no")->text().toStdString(), "Cancel");
            Click(ADialog.findChild<QPushButton*>(AYes ? "bt_yes" : "bt_no"));
        };
    }

private:
    std::string FOldPath;
};

TEST_F(ElevatedAutostart, TrayForAllUsersGoesThroughPkexecAndTheHelper)
{
    UsePkexec(true);
    // A current-user entry for the helper's program exists; the all-users tray choice must replace
    // it.
    ASSERT_TRUE(SetAutostartEntry("Tinkola", HelperProgram(), "", false, false));
    Message message;
    tktest::DialogScript script;
    // Order of dialogs: the settings dialog, then the rights question, then the result message.
    script.Then(Choose({"rb_autostart_tray", "rb_all_users"}, "bt_save")).Then(Question(true)).Then(ReadMessage(message));
    ShowAutostartDialog("Tin kola", HelperProgram(), 7, kAutostartMethodRun);
    EXPECT_EQ(message.text, "The Auto Start Settings have been changed successfully.");
    // The helper gets its own path, "write", the entry's file stem and the arguments, one per
    // recorded line.
    EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{TK_AUTOSTART_HELPER, "write", "Tinkola-run", "-tray"}));
    std::string arguments;
    EXPECT_TRUE(GetAutostartEntry("Tinkola", HelperProgram(), true, arguments));
    EXPECT_EQ(arguments, "-tray");
    // The helper's file is byte-identical to what AutostartLauncherText builds for the same name,
    // program and arguments.
    EXPECT_EQ(tktest::ReadFileBytes(SystemAutostart("Tinkola-run.desktop").string()),
              AutostartLauncherText("Tinkola", HelperProgram(), "-tray"));
    EXPECT_EQ(ValidationErrors(SystemAutostart("Tinkola-run.desktop")), "");
    // The user-scope entry is removed, so only the all-users one remains.
    EXPECT_FALSE(fs::exists(UserAutostart("Tinkola-run.desktop")));
}

TEST_F(ElevatedAutostart, RightsAreAskedOnlyWhenAnAllUsersEntryChanges)
{
    UsePkexec(true);
    // An all-users tray shortcut exists for the helper's program. The run method in the first
    // block does not touch it.
    ASSERT_TRUE(CreateShortcut(HelperProgram(), "-tray", "TinkolaTray", "", kShortcutCommonStartup));
    Message message;
    {
        // Only the current user's entry changes: no question, no pkexec.
        tktest::DialogScript script;
        script.Then(Choose({"rb_autostart_normal", "rb_current_user"}, "bt_save")).Then(ReadMessage(message));
        ShowAutostartDialog("Tin kola", HelperProgram(), 7, kAutostartMethodRun);
    }
    EXPECT_EQ(message.icon, TIcon::Information);
    // No record means pkexec never ran for a change limited to the current user.
    EXPECT_FALSE(fs::exists(Recorded()));
    // The user run entry was written directly, without the helper.
    EXPECT_TRUE(fs::exists(UserAutostart("Tinkola-run.desktop")));
    {
        // Method 1 removes the all-users tray shortcut, through the helper.
        tktest::DialogScript script;
        script.Then(Choose({"rb_autostart_normal", "rb_current_user"}, "bt_save"))
            .Then(Question(true))
            .Then(ReadMessage(message));
        // The shortcut method must drop the all-users tray shortcut, and that needs the helper.
        ShowAutostartDialog("Tin kola", HelperProgram(), 7, kAutostartMethodShortcut);
    }
    EXPECT_EQ(message.icon, TIcon::Information);
    // Removal passes only "remove" and the shortcut name, e.g. "TinkolaTray", after the helper's
    // path.
    EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{TK_AUTOSTART_HELPER, "remove", "TinkolaTray"}));
    EXPECT_FALSE(fs::exists(SystemAutostart("TinkolaTray.desktop")));
    // The user run entry written in the first block is also gone, replaced by the user shortcut.
    EXPECT_FALSE(fs::exists(UserAutostart("Tinkola-run.desktop")));
    EXPECT_TRUE(fs::exists(UserAutostart("Tinkola.desktop")));
}

TEST_F(ElevatedAutostart, MissingRefusedOrCancelledElevationChangesNothing)
{
    struct Case {
        const char* what;
        bool install;
        int exitCode;
        bool yes;
    };
    // A missing pkexec, the stub ending with 126 or 127, and a Cancel answer must all end in the
    // same error.
    const Case cases[] = {
        {"no pkexec", false, -1, true},
        {"authentication cancelled", true, 126, true},
        {"authentication failed", true, 127, true},
        {"question answered Cancel", true, -1, false},
    };
    ASSERT_TRUE(SetAutostartEntry("Tinkola", HelperProgram(), "", false, false));
    // Kept to prove the current-user entry is byte-for-byte unchanged after each failed attempt.
    const std::string userEntry = tktest::ReadFileBytes(UserAutostart("Tinkola-run.desktop").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsePkexec(c.install, c.exitCode);
        Message message;
        {
            tktest::DialogScript script;
            script.Then(Choose({"rb_autostart_tray", "rb_all_users"}, "bt_save"))
                .Then(Question(c.yes))
                .Then(ReadMessage(message));
            ShowAutostartDialog("Tin kola", HelperProgram(), 7, kAutostartMethodRun);
        }
        EXPECT_EQ(message.caption, "Error");
        EXPECT_EQ(message.text,
                  "It was not possible to change the Auto Start Settings. Do you have the required rights?");
        // Nothing reached the system folder, and the user entry was not changed on its own either.
        EXPECT_TRUE(fs::is_empty(SystemConfig() / "autostart"));
        EXPECT_EQ(tktest::ReadFileBytes(UserAutostart("Tinkola-run.desktop").string()), userEntry);
        // Only an installed stub, after a Yes answer, leaves a record.
        EXPECT_EQ(fs::exists(Recorded()), c.install && c.yes);
        fs::remove(Recorded());
    }
}

// A program that is not the helper's own (another copy, another path) gets
// no prompt: the helper would write its own program's command line instead.
TEST_F(ElevatedAutostart, AnotherProgramIsNotHandedToTheHelper)
{
    UsePkexec(true);
    Message message;
    tktest::DialogScript script;
    script.Then(Choose({"rb_autostart_normal", "rb_all_users"}, "bt_save")).Then(ReadMessage(message));
    // kProgram is not HelperProgram(), so the all-users save ends in the error without a question
    // and without pkexec.
    ShowAutostartDialog("Tin kola", kProgram, 7, kAutostartMethodRun);
    EXPECT_EQ(message.caption, "Error");
    EXPECT_FALSE(fs::exists(Recorded()));
    EXPECT_TRUE(fs::is_empty(SystemConfig() / "autostart"));
}

// Reuses the autostart fixture for its language and folder setup.
class AssociationsDialog : public AutostartDialog {
protected:
    // Keys are extensions and values descriptions. The file id is the program name plus the
    // description with spaces dropped, e.g. "Other files" gives "TinkolaOtherfiles".
    static TKeyValueArrayObj Types()
    {
        TKeyValueArrayObj types;
        types.Add("xjs", "Settings");
        types.Add("oth", "Other files");
        return types;
    }
    static std::string Status(const TSystemIntegrationFileAssociationsDialog& ADialog, size_t ARow)
    {
        // at() makes an out-of-range row throw instead of reading past the list.
        return ADialog.Rows().at(ARow).StatusLabel->Caption();
    }
    static void ClickRow(TSystemIntegrationFileAssociationsDialog& ADialog, const char* AKind, size_t ARow)
    {
        // Row buttons are named by kind and row index, e.g. "bt_associate_0".
        Click(ADialog.findChild<QPushButton*>(QString::fromLatin1(AKind) + QString::number(ARow)));
    }
};

TEST_F(AssociationsDialog, RowsShowTheirStatusAndAssociateAndDeleteChangeIt)
{
    TSystemIntegrationFileAssociationsDialog dialog("Tinkola", Types(), kProgram);
    dialog.show();
    ASSERT_EQ(dialog.Rows().size(), 2u);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "File Associations");
    EXPECT_GE(dialog.width(), 400);
    // The expected captions contain the label's formatting codes verbatim, with a CR LF between
    // the two lines.
    EXPECT_EQ(Status(dialog, 0), "File Extension:\tXJS\r\nStatus: \t\\b\\c9B0000 Not associated");
    // A row owned by another program shows that program's command on an extra line.
    EXPECT_EQ(Status(dialog, 1),
              "File Extension:\tOTH\r\nStatus: \t\\b\\c9B0000 Associated with another program\r\n"
              " \t" +
                  kOtherProgram);
    EXPECT_TRUE(dialog.Rows()[0].AssociateButton->isVisible());
    // Only one of Associate and Delete is visible at a time, depending on the row's state.
    EXPECT_FALSE(dialog.Rows()[0].DeleteButton->isVisible());

    Message message;
    {
        tktest::DialogScript script;
        script.Then(ReadMessage(message));
        ClickRow(dialog, "bt_associate_", 0);
    }
    EXPECT_EQ(message.text, "The file extension XJS has been associated with this program successfully.");
    EXPECT_EQ(message.caption, "Information");
    // The row is refreshed after the message, and the buttons swap.
    EXPECT_EQ(Status(dialog, 0), "File Extension:\tXJS\r\nStatus: \t\\b\\c007500 Associated");
    EXPECT_FALSE(dialog.Rows()[0].AssociateButton->isVisible());
    EXPECT_TRUE(dialog.Rows()[0].DeleteButton->isVisible());
    EXPECT_EQ(GetFileAssociationCommand("xjs"), kProgram);
    // The type's description is the program name and the row's.
    EXPECT_NE(tktest::ReadFileBytes((UserData() / "mime/packages/TinkolaSettings.xml").string())
                  .find("<comment>Tinkola Settings</comment>"),
              std::string::npos);

    {
        tktest::DialogScript script;
        script.Then(ReadMessage(message));
        ClickRow(dialog, "bt_delete_", 0);
    }
    EXPECT_EQ(message.text, "The association has been deleted successfully.");
    EXPECT_EQ(Status(dialog, 0), "File Extension:\tXJS\r\nStatus: \t\\b\\c9B0000 Not associated");
    EXPECT_TRUE(dialog.Rows()[0].AssociateButton->isVisible());
}

TEST_F(AssociationsDialog, ReplacingAnotherProgramAsksFirstAndNoChangesNothing)
{
    TSystemIntegrationFileAssociationsDialog dialog("Tinkola", Types(), kProgram);
    dialog.show();
    std::string question, caption;
    // Lets the check below prove that a No answer opened no message box after the question.
    const size_t shown = tktest::ShownDialogCount();
    {
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            caption = ADialog.windowTitle().toStdString();
            // The question dialog wraps long lines itself.
            question = ADialog.findChild<QLabel*>("la_text")->text().replace('\n', ' ').toStdString();
            Click(ADialog.findChild<QPushButton*>("bt_no"));
        });
        ClickRow(dialog, "bt_associate_", 1);
    }
    EXPECT_EQ(caption, "Warning");
    EXPECT_EQ(question,
              "OTH-files are currently associated with the following program:  " + kOtherProgram +
                  "  Do you want to delete this association in order to associate OTH-files with this "
                  "program instead?");
    // Only the question was shown.
    EXPECT_EQ(tktest::ShownDialogCount(), shown + 1);
    EXPECT_EQ(GetFileAssociationCommand("oth"), kOtherProgram);
    // No package was written for the refused takeover.
    EXPECT_FALSE(fs::exists(UserData() / "mime/packages/TinkolaOtherfiles.xml"));

    Message message;
    {
        tktest::DialogScript script;
        // Yes removes the other program's association and continues into the usual success
        // message.
        script.Then([](QDialog& ADialog) { Click(ADialog.findChild<QPushButton*>("bt_yes")); })
            .Then(ReadMessage(message));
        ClickRow(dialog, "bt_associate_", 1);
    }
    EXPECT_EQ(message.text, "The file extension OTH has been associated with this program successfully.");
    EXPECT_EQ(GetFileAssociationCommand("oth"), kProgram);
}

TEST_F(AssociationsDialog, DeletingWithAPieceMissingReportsFailureAndNotAssociated)
{
    ASSERT_TRUE(AssociateFileType("xjs", "Tinkola Settings", kProgram, "%1", "", false));
    TSystemIntegrationFileAssociationsDialog dialog("Tinkola", Types(), kProgram);
    dialog.show();
    ASSERT_TRUE(dialog.Rows()[0].DeleteButton->isVisible());
    // The launcher is removed behind the dialog's back to make deletion fail part-way.
    fs::remove(UserData() / "applications/TinkolaSettings.desktop");
    Message message;
    {
        tktest::DialogScript script;
        script.Then(ReadMessage(message));
        // Calls the shared slot directly with the Delete button; the slot tells the two buttons
        // apart by the pointer it gets.
        dialog.AssociateButtonClick(dialog.Rows()[0].DeleteButton);
    }
    EXPECT_EQ(message.caption, "Error");
    EXPECT_EQ(message.text, "The association could not be deleted.");
    EXPECT_EQ(message.icon, TIcon::Error);
    // The row still ends up Not associated, because the extension itself was removed despite the
    // error.
    EXPECT_EQ(Status(dialog, 0), "File Extension:\tXJS\r\nStatus: \t\\b\\c9B0000 Not associated");
}

TEST_F(AssociationsDialog, CloseButtonExistsAndHasTheFocusEvenWithoutRows)
{
    // Checked with no rows and with two, so the focus never depends on a row button existing.
    for (const TKeyValueArrayObj& types : {TKeyValueArrayObj(), Types()}) {
        TSystemIntegrationFileAssociationsDialog dialog("Tinkola", types, kProgram);
        ASSERT_NE(dialog.CloseButton(), nullptr);
        dialog.show();
        // Activating the dialog lets Qt assign the initial focus widget.
        QApplication::setActiveWindow(&dialog);
        EXPECT_EQ(dialog.focusWidget(), dialog.CloseButton()) << types.Count();
    }
    // Through the routine: Close ends the modal run.
    tktest::DialogScript script;
    // Clicking Close must end the modal run, or ShowFileAssociationsDialog would never return.
    script.Then([](QDialog& ADialog) { Click(ADialog.findChild<QPushButton*>("bt_close")); });
    ShowFileAssociationsDialog("Tinkola", kProgram, Types());
}

} // namespace
