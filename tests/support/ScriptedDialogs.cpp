/*
 * Runs dialogs for tests without a modal loop. Once installed as the dialog runner, RunScripted
 * shows each dialog, hands it to the step at the front of one process-wide queue, and returns the
 * result that done() set. QueueDialogStep and DialogScript::Then fill that queue and
 * ClearDialogSteps empties it. gShownDialogs counts the dialogs shown, so a script's destructor
 * can report how many opened while it lived.
 */
#include "ScriptedDialogs.h"

#include "DialogRunner.h"

#include <QApplication>
#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <deque>
#include <gtest/gtest.h>

namespace tktest {

namespace {

std::deque<DialogStep>& Steps()
{
    // A function-local static, so the queue is built on first use.
    static std::deque<DialogStep> steps;
    return steps;
}

size_t gShownDialogs = 0;

std::string Title(const QDialog& ADialog)
{
    const QByteArray bytes = ADialog.windowTitle().toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

int RunScripted(QDialog& ADialog)
{
    ++gShownDialogs;
    // Clears any result left from an earlier run of the same dialog, so a step that only hides it
    // yields 0.
    ADialog.setResult(0);
    ADialog.show();
    // Lets the pending show and layout events run before the step touches the widgets.
    QApplication::processEvents();
    if (Steps().empty()) {
        ADD_FAILURE() << "a dialog opened with no step queued: \"" << Title(ADialog) << "\"";
        ADialog.done(0);
        return 0;
    }
    // Taken off the queue before it runs, so a dialog the step opens gets the next step.
    DialogStep step = std::move(Steps().front());
    Steps().pop_front();
    step(ADialog);
    // Handles the events the step queued, so a close it triggered has taken effect before the
    // visibility check.
    QApplication::processEvents();
    if (ADialog.isVisible()) {
        ADD_FAILURE() << "the dialog \"" << Title(ADialog) << "\" is still open after its step";
        ADialog.done(0);
        return 0;
    }
    return ADialog.result();
}

} // namespace

void InstallScriptedDialogRunner() { SetDialogRunner(RunScripted); }

void QueueDialogStep(DialogStep AStep) { Steps().push_back(std::move(AStep)); }

size_t PendingDialogSteps() { return Steps().size(); }

void ClearDialogSteps() { Steps().clear(); }

size_t ShownDialogCount() { return gShownDialogs; }

// Drops any leftover steps so this script starts from an empty queue.
DialogScript::DialogScript() : shownAtStart_(gShownDialogs) { ClearDialogSteps(); }

DialogScript::~DialogScript()
{
    if (!Steps().empty()) {
        // With shownAtStart_ 3, gShownDialogs 4 and one step left, this reports "1 dialog step(s)
        // never ran (1 dialog(s) shown)".
        ADD_FAILURE() << Steps().size() << " dialog step(s) never ran (" << gShownDialogs - shownAtStart_
                      << " dialog(s) shown)";
        ClearDialogSteps();
    }
}

DialogScript& DialogScript::Then(DialogStep AStep)
{
    QueueDialogStep(std::move(AStep));
    return *this;
}

QWidget* FindDialogWidget(QDialog& ADialog, const std::string& AObjectName)
{
    QWidget* widget = ADialog.findChild<QWidget*>(QString::fromStdString(AObjectName));
    if (!widget)
        ADD_FAILURE() << "the dialog \"" << Title(ADialog) << "\" has no widget named " << AObjectName;
    return widget;
}

DialogStep KeepMessage(std::string& AText, std::string* ACaption)
{
    // AText is captured by reference, so the caller's string must outlive the dialog run.
    return [&AText, ACaption](QDialog& ADialog) {
        auto* label = qobject_cast<QLabel*>(FindDialogWidget(ADialog, "la_text"));
        if (!label)
            return;
        AText = label->text().toStdString();
        if (ACaption)
            *ACaption = ADialog.windowTitle().toStdString();
        ADialog.accept();
    };
}

DialogStep ChooseFile(const std::string& AFolder, const std::string& AName)
{
    return [=](QDialog& ADialog) {
        auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
        // A failed ASSERT only leaves the lambda, so the dialog stays open and RunScripted also
        // reports it.
        ASSERT_NE(dialog, nullptr) << "not a file dialog";
        dialog->setDirectory(QString::fromStdString(AFolder));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(AName));
        static_cast<QDialog*>(dialog)->accept();
    };
}

DialogStep Press(const std::string& AButton)
{
    return [=](QDialog& ADialog) {
        QWidget* widget = FindDialogWidget(ADialog, AButton);
        // A missing widget was already reported by FindDialogWidget, so only a widget that is not
        // a button adds a failure here.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->click();
        else if (widget)
            ADD_FAILURE() << AButton << " is no button";
    };
}

} // namespace tktest
