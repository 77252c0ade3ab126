/*
 * Builds and runs the form in which a user fills in one new entry for an options list. A
 * TSettingsContainerVirtualListViewDialog collects records with AddControl. Execute builds a
 * TSettingsContainerVirtualListViewForm from those records once and shows it without a modal loop.
 * The form keeps one TField per record, in record order, so Values and RelabelForm match fields to
 * records by index. On OK the form reads the fields back and passes them to its own OnOK, which
 * Execute replaces on every call.
 */
#include "SettingsContainerDialogs.h"

#include "DialogRunner.h"
#include "EventGuard.h"
#include "OptionsDialogSupport.h"
#include "OptionsWheel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The built form with its fields, one per record (null for a record of no
// known kind), so OK can read them back.
class TSettingsContainerVirtualListViewForm : public QDialog {
public:
    TSettingsContainerVirtualListViewForm() = default;

    // Kind and Value are copied from the record. Widget stays null for a record of no known kind,
    // and Values then returns Value unchanged.
    struct TField {
        int32_t Kind = -1;
        QString Value;
        QWidget* Widget = nullptr;
        // The caption above a text field; a check box carries its own.
        QLabel* Caption = nullptr;
    };
    std::vector<TField> Fields;
    TSettingsContainerVirtualListViewDialogOK OnOK;
    QLabel* OptionsLabel = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* OKButton = nullptr;

    // Returns one string per field, in order. For example, a memo, then an unknown record with
    // Value "x", then a checked box give {memo text, "x", "1"}.
    QStringList Values() const
    {
        QStringList values;
        for (const TField& field : Fields) {
            if (auto* memo = qobject_cast<QPlainTextEdit*>(field.Widget))
                values << PlainTextOf(*memo);
            else if (auto* edit = qobject_cast<QLineEdit*>(field.Widget))
                values << edit->text();
            else if (auto* box = qobject_cast<QCheckBox*>(field.Widget))
                values << (box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            else
                values << field.Value;
        }
        return values;
    }
};

namespace {

QLabel* MakeCaption(QWidget* AParent, const QString& ACaption)
{
    auto* label = new QLabel(ACaption, AParent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    return label;
}

} // namespace

TSettingsContainerVirtualListViewDialog::TSettingsContainerVirtualListViewDialog(QObject* ACaller)
    : FCaller(ACaller), FCallerGiven(ACaller != nullptr)
{
}

TSettingsContainerVirtualListViewDialog::~TSettingsContainerVirtualListViewDialog()
{
    FControls.clear();
}

int32_t TSettingsContainerVirtualListViewDialog::AddControl(int32_t AKind, const QString& ACaption,
                                                            const QString& AValue)
{
    FControls.push_back({AKind, ACaption, AValue});
    // The index of the record just appended: the first call returns 0.
    return static_cast<int32_t>(FControls.size()) - 1;
}

QDialog* TSettingsContainerVirtualListViewDialog::Form() const
{
    // FForm is a QPointer, so this reads null once the form has been deleted.
    return FForm.data();
}

bool TSettingsContainerVirtualListViewDialog::RelabelForm(QDialog* AForm) const
{
    // Only a form built by BuildForm passes this cast; any other dialog returns false and is left
    // untouched.
    auto* form = dynamic_cast<TSettingsContainerVirtualListViewForm*>(AForm);
    if (!form)
        return false;
    form->setWindowTitle(StrCaption);
    form->CancelButton->setText(StrCancel);
    form->OKButton->setText(StrOk);
    if (form->OptionsLabel)
        form->OptionsLabel->setText(StrOptions);
    // Both bounds are checked, so when the form and this dialog hold different numbers of records,
    // only the records they share are relabelled.
    for (size_t i = 0; i < form->Fields.size() && i < FControls.size(); ++i) {
        const TSettingsContainerVirtualListViewForm::TField& field = form->Fields[i];
        // Memo and edit fields have a separate caption label, while a check box shows its caption
        // as its own text. An unknown-kind field has neither and keeps no text.
        if (field.Caption)
            field.Caption->setText(FControls[i].Caption);
        else if (auto* box = qobject_cast<QCheckBox*>(field.Widget))
            box->setText(FControls[i].Caption);
    }
    return true;
}

bool TSettingsContainerVirtualListViewDialog::Execute()
{
    const bool building = !FForm;
    if (building)
        BuildForm();
    // A caller given to the constructor that has since been destroyed reads as null through the
    // QPointer, so OK calls nothing. FCallerGiven separates this case from a caller that was never
    // given.
    if (FCallerGiven && !FCaller)
        FForm->OnOK = nullptr;
    else
        FForm->OnOK = GuardedByReceiver(FCaller.data(), OnOK);
    // A newly built form is shown through ShowToolWindow; a form that is already open is only
    // brought to the front.
    if (building)
        ShowToolWindow(*FForm);
    else {
        FForm->show();
        FForm->raise();
        FForm->activateWindow();
    }
    return true;
}

void TSettingsContainerVirtualListViewDialog::BuildForm()
{
    auto* form = new TSettingsContainerVirtualListViewForm();
    FForm = form;
    SetToolWindowFlags(*form);
    form->setWindowTitle(StrCaption);
    form->setMinimumSize(400, 100);

    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* fields = new QWidget(form);
    fields->setObjectName(QStringLiteral("p_fields"));
    auto* fieldLayout = new QVBoxLayout(fields);
    fieldLayout->setContentsMargins(10, 10, 10, 10);
    fieldLayout->setSpacing(5);
    // The heading above the check boxes is added once, just before the first check box, wherever
    // that box falls in the record order.
    bool optionsLabel = false;
    for (size_t i = 0; i < FControls.size(); ++i) {
        const TSettingsContainerVirtualListViewDialogControl& control = FControls[i];
        TSettingsContainerVirtualListViewForm::TField field{control.Kind, control.Value, nullptr};
        switch (control.Kind) {
        case kListDialogMemo: {
            field.Caption = MakeCaption(fields, control.Caption);
            fieldLayout->addWidget(field.Caption);
            auto* memo = new QPlainTextEdit(fields);
            // The wheel only scrolls a text; the window has nothing else to scroll.
            TOptionsWheelRule::MarkViewWithoutValue(memo);
            memo->setMinimumHeight(120);
            memo->setLineWrapMode(QPlainTextEdit::NoWrap);
            memo->setPlainText(control.Value);
            field.Widget = memo;
            break;
        }
        case kListDialogEdit: {
            field.Caption = MakeCaption(fields, control.Caption);
            fieldLayout->addWidget(field.Caption);
            field.Widget = new QLineEdit(control.Value, fields);
            break;
        }
        case kListDialogCheckBox: {
            if (!optionsLabel) {
                auto* label = MakeCaption(fields, StrOptions);
                label->setObjectName(QStringLiteral("la_options"));
                fieldLayout->addWidget(label);
                form->OptionsLabel = label;
                optionsLabel = true;
            }
            auto* box = new QCheckBox(control.Caption, fields);
            // Only a Value of exactly "1" checks the box; "true" or " 1" leave it unchecked.
            box->setChecked(control.Value == QStringLiteral("1"));
            field.Widget = box;
            break;
        }
        default:
            break;
        }
        if (field.Widget) {
            // Widgets are named by record index, so the third record's widget becomes "field2".
            field.Widget->setObjectName(QStringLiteral("field%1").arg(i));
            fieldLayout->addWidget(field.Widget);
        }
        // A field is pushed even when it has no widget, which keeps Fields[i] matched to record i.
        form->Fields.push_back(std::move(field));
    }
    layout->addWidget(fields);

    auto* buttons = new QWidget(form);
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(10, 10, 10, 10);
    buttonLayout->setSpacing(6);
    auto* cancel = new QPushButton(StrCancel, buttons);
    cancel->setObjectName(QStringLiteral("bt_cancel"));
    auto* ok = new QPushButton(StrOk, buttons);
    ok->setObjectName(QStringLiteral("bt_ok"));
    ok->setDefault(true);
    buttonLayout->addWidget(cancel);
    buttonLayout->addWidget(ok);
    form->CancelButton = cancel;
    form->OKButton = ok;
    buttonLayout->addStretch(1);
    layout->addWidget(buttons);
    layout->addStretch(1);

    // Cancel closes the form without calling OnOK.
    QObject::connect(cancel, &QPushButton::clicked, form, [form] { form->done(kModalCancel); });
    QObject::connect(ok, &QPushButton::clicked, form, [form] {
        // OnOK runs before done closes the form, with the form as sender and the values as they
        // are at the moment of the click.
        FireGuarded("list entry OK", form->OnOK, form, form->Values());
        form->done(kModalOK);
    });
    // The width is 400, and the height is the layout's size hint but never less than 100.
    form->resize(400, std::max(form->sizeHint().height(), 100));
}
