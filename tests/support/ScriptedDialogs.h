#pragma once
// A dialog runner for tests: no modal loop, no blocking.
//
// A test queues one step per dialog it expects, in the order the dialogs open.
// When code under test calls RunModalDialog, the scripted runner shows the
// dialog (not modal), hands the real QDialog to the next step, which presses
// keys and clicks widgets with QTest, and returns the result that done() set.
// A dialog that opens with no step queued, or that is still open after its
// step ran, fails the running test and is closed with result 0.
//
//   tktest::DialogScript script;
//   script.Then([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
//   EXPECT_FALSE(AskYesNo(...));
//
// The Qt test main installs the runner before the first test, so any dialog
// a test did not expect fails instead of hanging, and drops steps a test left
// queued when the next test starts.

#include <QDialog>
#include <functional>
#include <string>

namespace tktest {

using DialogStep = std::function<void(QDialog& ADialog)>;

// Installs the scripted runner (the Qt test main does this once).
void InstallScriptedDialogRunner();

// Queues a step for the next dialog shown.
void QueueDialogStep(DialogStep AStep);

// Number of queued steps not yet run; ClearDialogSteps drops them.
size_t PendingDialogSteps();
void ClearDialogSteps();

// Number of dialogs the scripted runner has shown so far in this process.
size_t ShownDialogCount();

// A test's script of dialog steps. Its destructor fails the test when steps
// remain (a dialog the test expected never opened) and drops them.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& Then(DialogStep AStep);

private:
    size_t shownAtStart_;
};

// Helper for steps: the dialog's widget by object name, failing the
// test (and giving null) when it is missing.
QWidget* FindDialogWidget(QDialog& ADialog, const std::string& AObjectName);

// A step for a message dialog: keeps its text (and, when ACaption is given,
// its title) and closes it with OK. A dialog without the message text fails
// the test.
DialogStep KeepMessage(std::string& AText, std::string* ACaption = nullptr);

// A step for a file dialog: types AName into its name field in AFolder and
// confirms. A dialog of another kind fails the test.
DialogStep ChooseFile(const std::string& AFolder, const std::string& AName);

// A step that clicks the dialog's button of that object name.
DialogStep Press(const std::string& AButton);

} // namespace tktest
