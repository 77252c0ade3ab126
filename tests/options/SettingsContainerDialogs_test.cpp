/*
 * Tests how TSettingsContainerVirtualListViewDialog handles records added with AddControl. The
 * first Execute builds them into a field panel of a stay-on-top form, and pressing OK reports the
 * values to OnOK as a string list in record order. Forms outlive the dialog object, so TearDown
 * closes every top-level widget and flushes deletions to keep one test's forms out of the next.
 * Widgets are found by object name ("p_fields", "bt_ok", "bt_cancel") and by their order in the
 * panel's layout.
 */
#include "SettingsContainerDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Delivers pending deferred deletions and then other queued events, so a form that deletes itself
// on closing is gone before a QPointer to it is checked.
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The field panel's widgets from the top down.
std::vector<QWidget*> FieldWidgets(QDialog& AForm)
{
    std::vector<QWidget*> widgets;
    // With no "p_fields" panel the result is empty. Only layout items that hold a widget are kept,
    // so spacers and nested layouts are skipped.
    auto* panel = AForm.findChild<QWidget*>("p_fields");
    if (!panel)
        return widgets;
    for (int i = 0; i < panel->layout()->count(); ++i)
        if (QWidget* w = panel->layout()->itemAt(i)->widget())
            widgets.push_back(w);
    return widgets;
}

struct ListItemDialog : testing::Test {
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        FlushDeletes();
    }
};

TEST_F(ListItemDialog, FieldsFollowTheRecordsInOrder)
{
    TSettingsContainerVirtualListViewDialog dialog;
    // AddControl returns each record's index, counting from zero.
    EXPECT_EQ(dialog.AddControl(kListDialogCheckBox, "Recurse", "1"), 0);
    EXPECT_EQ(dialog.AddControl(kListDialogCheckBox, "Hidden", "0"), 1);
    EXPECT_EQ(dialog.AddControl(kListDialogEdit, "Mask", "*.txt"), 2);
    EXPECT_TRUE(dialog.Execute());
    QPointer<QDialog> form = dialog.Form();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // With StrCaption and StrCancel left unset, the title and the cancel text are empty, while the
    // OK button still reads "OK".
    EXPECT_TRUE(form->windowTitle().isEmpty());
    EXPECT_TRUE(form->findChild<QPushButton*>("bt_cancel")->text().isEmpty());
    EXPECT_EQ(form->findChild<QPushButton*>("bt_ok")->text(), "OK");
    EXPECT_TRUE(form->findChild<QPushButton*>("bt_ok")->isDefault());

    const std::vector<QWidget*> widgets = FieldWidgets(*form);
    // The two check boxes share one bold "Options" label above them. The edit record gets its own
    // bold caption, so three records give five widgets.
    ASSERT_EQ(widgets.size(), 5u);
    auto* options = qobject_cast<QLabel*>(widgets[0]);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->text(), "Options");
    EXPECT_TRUE(options->font().bold());
    auto* first = qobject_cast<QCheckBox*>(widgets[1]);
    auto* second = qobject_cast<QCheckBox*>(widgets[2]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text(), "Recurse");
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    auto* caption = qobject_cast<QLabel*>(widgets[3]);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "Mask");
    EXPECT_TRUE(caption->font().bold());
    auto* edit = qobject_cast<QLineEdit*>(widgets[4]);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "*.txt");
}

TEST_F(ListItemDialog, CheckBoxValuesOtherThanOneLeaveItUnchecked)
{
    // Only the exact string "1" checks a box. "true" and " 1", which has a leading space, both
    // leave it unchecked.
    for (const char* value : {"0", "", "true", " 1"}) {
        SCOPED_TRACE(value);
        TSettingsContainerVirtualListViewDialog dialog;
        dialog.AddControl(kListDialogCheckBox, "Box", value);
        dialog.Execute();
        auto* box = dialog.Form()->findChild<QCheckBox*>();
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->isChecked());
        dialog.Form()->close();
    }
}

TEST_F(ListItemDialog, ASecondExecuteShowsTheBuiltForm)
{
    TSettingsContainerVirtualListViewDialog dialog;
    dialog.StrCaption = "New entry";
    dialog.StrCancel = "Cancel";
    dialog.AddControl(kListDialogEdit, "Name", "a");
    dialog.Execute();
    QDialog* form = dialog.Form();
    form->hide();
    // The second Execute reshows the form it already built, so this memo never gets a widget.
    dialog.AddControl(kListDialogMemo, "Notes", "b");
    dialog.Execute();
    EXPECT_EQ(dialog.Form(), form);
    EXPECT_TRUE(form->isVisible());
    // Only the Name caption and its edit are present.
    EXPECT_EQ(FieldWidgets(*form).size(), 2u) << "records added later are not built";
    EXPECT_EQ(form->windowTitle(), "New entry");
    EXPECT_EQ(form->findChild<QPushButton*>("bt_cancel")->text(), "Cancel");
}

TEST_F(ListItemDialog, OKHandsOverTheValuesAndTheFormOutlivesTheObject)
{
    QObject caller;
    std::vector<QStringList> reports;
    QPointer<QDialog> form;
    {
        TSettingsContainerVirtualListViewDialog dialog(&caller);
        dialog.AddControl(kListDialogMemo, "Notes", "one\ntwo");
        dialog.AddControl(kListDialogEdit, "Name", "");
        dialog.AddControl(kListDialogCheckBox, "On", "0");
        // Type 7 matches none of the known kinds, and its value "kept" still reaches OnOK
        // unchanged in its place.
        dialog.AddControl(7, "Ignored", "kept");
        dialog.AddControl(kListDialogCheckBox, "Off", "1");
        dialog.OnOK = [&](QObject*, const QStringList& AValues) { reports.push_back(AValues); };
        dialog.Execute();
        form = dialog.Form();
    }
    ASSERT_TRUE(form) << "the form stays when the object is freed";
    EXPECT_EQ(FieldWidgets(*form).size(), 7u) << "two captions, memo, edit, label, two boxes";
    QTest::keyClicks(form->findChild<QLineEdit*>(), "x y");
    auto boxes = form->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 2);
    // Space toggles each box, so "On" (started "0") reports "1" and "Off" (started "1") reports
    // "0".
    QTest::keyClick(boxes[0], Qt::Key_Space);
    QTest::keyClick(boxes[1], Qt::Key_Space);
    QTest::mouseClick(form->findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1u);
    // The memo keeps its newline, and the edit, which started empty, reports only the typed text.
    EXPECT_EQ(reports[0], QStringList({"one\ntwo", "x y", "1", "kept", "0"}));
    FlushDeletes();
    EXPECT_FALSE(form) << "closing frees the form";
}

TEST_F(ListItemDialog, CancelOrAGoneCallerReportsNothing)
{
    int calls = 0;
    auto caller = std::make_unique<QObject>();
    TSettingsContainerVirtualListViewDialog dialog(caller.get());
    dialog.AddControl(kListDialogEdit, "Name", "a");
    dialog.OnOK = [&](QObject*, const QStringList&) { ++calls; };
    dialog.Execute();
    QTest::mouseClick(dialog.Form()->findChild<QPushButton*>("bt_cancel"), Qt::LeftButton);
    FlushDeletes();
    // Cancel closes the form without calling OnOK, and once deletions are flushed Form() returns
    // null.
    EXPECT_EQ(dialog.Form(), nullptr);
    EXPECT_EQ(calls, 0);

    dialog.Execute();
    ASSERT_TRUE(dialog.Form()) << "a closed form is built again";
    // With the caller destroyed, clicking OK on the still-open form calls OnOK zero times.
    caller.reset();
    QTest::mouseClick(dialog.Form()->findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
    EXPECT_EQ(calls, 0);
}

} // namespace
