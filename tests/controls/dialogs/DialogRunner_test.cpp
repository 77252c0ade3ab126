/*
 * Tests modal dialog running through a scripted runner. Steps are queued, either through a
 * DialogScript or with QueueDialogStep, and each modal run takes the next step in order and hands
 * it the visible dialog, which the step ends by clicking a real widget. The dialog's done code
 * becomes the run's result. A missing step, a dialog still open after its step, or a step never
 * used is a nonfatal failure, and in each of these cases the dialog ends up closed. The tests also
 * cover swapping the runner, forgetting a destroyed main form, and centring a dialog on the main
 * form.
 */
#include "DialogRunner.h"
#include "ScriptedDialogs.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A dialog with one button that ends it with the given code.
struct ButtonDialog {
    QDialog dialog;
    QPushButton* button;
    explicit ButtonDialog(int ACode)
    {
        dialog.setWindowTitle(QStringLiteral("Sample"));
        button = new QPushButton(QStringLiteral("Go"), &dialog);
        button->setObjectName(QStringLiteral("go"));
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(button);
        // The click ends the dialog with the code given to the constructor, which the modal run
        // then returns.
        QObject::connect(button, &QPushButton::clicked, &dialog, [this, ACode] { dialog.done(ACode); });
    }
};

TEST(DialogRunner, ScriptedStepClicksRealWidgetAndResultComesBack)
{
    ButtonDialog sample(7);
    tktest::DialogScript script;
    bool wasVisible = false;
    script.Then([&](QDialog& ADialog) {
        wasVisible = ADialog.isVisible();
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "go"), Qt::LeftButton);
    });
    // The step runs while the dialog is modal; its click calls done(7), and 7 comes back from the
    // run.
    EXPECT_EQ(RunModalDialog(sample.dialog), 7);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(sample.dialog.isVisible());
}

TEST(DialogRunner, StepsRunInOrderAndNestedDialogsTakeTheNextStep)
{
    ButtonDialog outer(1);
    ButtonDialog inner(6);
    int innerResult = -1;
    tktest::DialogScript script;
    script
        .Then([&](QDialog& ADialog) {
            // A dialog opened while the first one is up takes the second step.
            innerResult = RunModalDialog(inner.dialog);
            QTest::mouseClick(tktest::FindDialogWidget(ADialog, "go"), Qt::LeftButton);
        })
        .Then([](QDialog& ADialog) { QTest::mouseClick(tktest::FindDialogWidget(ADialog, "go"), Qt::LeftButton); });
    EXPECT_EQ(RunModalDialog(outer.dialog), 1);
    EXPECT_EQ(innerResult, 6);
}

TEST(DialogRunner, DialogWithoutStepFailsAndIsClosed)
{
    ButtonDialog sample(1);
    int result = -1;
    // With no step queued, the run reports "no step queued", returns 0 and still closes the
    // dialog.
    EXPECT_NONFATAL_FAILURE(result = RunModalDialog(sample.dialog), "no step queued");
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(sample.dialog.isVisible());
}

TEST(DialogRunner, DialogStillOpenAfterItsStepFailsAndIsClosed)
{
    ButtonDialog sample(1);
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            tktest::QueueDialogStep([](QDialog&) {});
            result = RunModalDialog(sample.dialog);
        },
        "still open after its step");
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(sample.dialog.isVisible());
}

TEST(DialogRunner, ScriptWithUnusedStepFails)
{
    // A script destroyed while still holding an unused step reports "never ran".
    EXPECT_NONFATAL_FAILURE(
        {
            tktest::DialogScript script;
            script.Then([](QDialog&) {});
        },
        "never ran");
    // The unused step is also removed from the queue, so it cannot leak into the next test.
    EXPECT_EQ(tktest::PendingDialogSteps(), 0u);
}

TEST(DialogRunner, InstalledRunnerIsCalledAndEmptyRestoresDefault)
{
    // Keeps the runner currently installed so it can be put back at the end for the tests that
    // follow.
    const TDialogRunner scripted = GetDialogRunner();
    int calls = 0;
    // The comma operator counts the call and then returns 42.
    SetDialogRunner([&](QDialog&) { return ++calls, 42; });
    QDialog dialog;
    EXPECT_EQ(RunModalDialog(dialog), 42);
    EXPECT_EQ(calls, 1);
    SetDialogRunner(scripted);
}

TEST(DialogRunner, MainFormIsForgottenWhenDestroyed)
{
    {
        QWidget form;
        SetMainForm(&form);
        EXPECT_EQ(GetMainForm(), &form);
    }
    // The form was destroyed when its block ended, and the stored pointer was cleared with it.
    EXPECT_EQ(GetMainForm(), nullptr);
}

TEST(DialogRunner, CenterOnMainFormPutsCentresTogether)
{
    QWidget form;
    form.setGeometry(100, 100, 600, 400);
    form.show();
    SetMainForm(&form);
    QDialog dialog;
    dialog.resize(200, 100);
    CenterOnMainForm(dialog);
    const QPoint formCentre = form.frameGeometry().center();
    const QPoint dialogCentre = dialog.frameGeometry().center();
    // A tolerance of one pixel allows for integer rounding when the two centres are computed.
    EXPECT_LE(std::abs(formCentre.x() - dialogCentre.x()), 1);
    EXPECT_LE(std::abs(formCentre.y() - dialogCentre.y()), 1);
    // Clears the main form so later tests start without one.
    SetMainForm(nullptr);
}

} // namespace
