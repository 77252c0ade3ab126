/*
 * Runs a modal font chooser: a name edit, a font list drawn from the TFontManager's visible
 * records, and an advanced column with sample text, a filter and eight switches, opened by the
 * Advanced button. The manager is created and filled once per dialog object. The form and its
 * controls exist only during Execute, and every handler reaches them through controls_, so none
 * may run outside that call. Switch and filter edits go to the manager, which rebuilds its visible
 * list; RefreshList then resizes or resets the owner-data list, which asks ListData for each row.
 * Execute returns true on OK and leaves the edit's text in InitialFont.
 */
#include "QorFontSelectDialog.h"

#include "CheckBoxML.h"
#include "DialogRunner.h"
#include "FontListBox.h"
#include "QorBasic.h"
#include "QorControlArranger.h"
#include "QtBridge.h"
#include "RawPanel.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kFormWidth = 400;
constexpr int kFormHeight = 550;
// Added to the form's width when the Advanced button opens the column.
constexpr int kAdvancedExtraWidth = 200;
constexpr int kListFontSize = 16;

// Esc presses Cancel and closing the window answers Cancel, as in every
// dialog of the library; the name edit takes the focus when the form shows.
class TFontSelectForm : public QDialog {
public:
    using QDialog::QDialog;

    QPushButton* CancelButton = nullptr;
    QWidget* FirstFocus = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override
    {
        // Focus is set after the base show has run.
        QDialog::showEvent(AEvent);
        if (FirstFocus)
            FirstFocus->setFocus(Qt::OtherFocusReason);
    }

    void keyPressEvent(QKeyEvent* AEvent) override
    {
        // Only a plain Esc is handled here; Esc with a modifier goes on to QDialog.
        if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
            // Pressed through the button, so Esc ends the dialog exactly as a Cancel click does.
            if (CancelButton)
                CancelButton->click();
            AEvent->accept();
            return;
        }
        QDialog::keyPressEvent(AEvent);
    }

    void closeEvent(QCloseEvent* AEvent) override
    {
        // The event is ignored and done(kModalCancel) ends the dialog, so closing the window
        // yields the same result code as Cancel.
        AEvent->ignore();
        done(kModalCancel);
    }
};

// Spacing of 15 above each label except the first and 5 below it; plain text, so a caption is
// never read as rich text.
QLabel* AddColumnLabel(QVBoxLayout& ALayout, QWidget* AParent, const std::string& ACaption, bool AFirst)
{
    if (!AFirst)
        ALayout.addSpacing(15);
    auto* label = new QLabel(Utf8ToQString(ACaption), AParent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    ALayout.addWidget(label);
    ALayout.addSpacing(5);
    return label;
}

} // namespace

// Pointers into the form's widget tree. They are valid only while that form exists, and Execute
// drops the struct before returning.
struct TFontSelectDialog::TFormControls {
    QLineEdit* NameEdit = nullptr;
    TFontListBox* List = nullptr;
    QWidget* Advanced = nullptr;
    QLineEdit* SampleEdit = nullptr;
    QLineEdit* FilterEdit = nullptr;
    // serif, sans serif, others, fixed, variable, thin, average, thick
    TCheckBoxML* Boxes[8] = {};
    QPushButton* AdvancedButton = nullptr;
};

TFontSelectDialog::TFontSelectDialog(bool AShowAdvanced)
    : showAdvanced_(AShowAdvanced), fontManager_(std::make_unique<TFontManager>())
{
    // Loaded once per dialog object and shared by every Execute call, along with the manager's
    // filter and switch state.
    fontManager_->LoadSystemFonts();
}

TFontSelectDialog::TFontSelectDialog(bool AShowAdvanced, const TStrArray& AFontNames)
    : showAdvanced_(AShowAdvanced), fontManager_(std::make_unique<TFontManager>())
{
    // Lists the given names instead of the installed families.
    fontManager_->LoadSystemFonts(AFontNames);
}

// The form lives on Execute's stack, so none outlives a call.
TFontSelectDialog::~TFontSelectDialog() = default;

bool TFontSelectDialog::Execute()
{
    TFontSelectForm form;
    // form_ and controls_ must be set before BuildForm, whose handlers reach the widgets through
    // controls_.
    form_ = &form;
    controls_ = std::make_unique<TFormControls>();
    BuildForm(form);
    CenterOnScreen(form);
    const int result = RunModalDialog(form);
    // Cancel too hands back what the name edit holds.
    InitialFont = QStringToUtf8(controls_->NameEdit->text());
    // Dropped before the stack form goes, so no pointer to its widgets outlives the call.
    controls_.reset();
    form_.clear();
    return result == kModalOK;
}

void TFontSelectDialog::BuildForm(QDialog& AForm)
{
    // The cast holds because Execute passes its own TFontSelectForm.
    auto& form = static_cast<TFontSelectForm&>(AForm);
    TFormControls& c = *controls_;
    form.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form.setWindowTitle(Utf8ToQString(StrCaption));
    form.setMinimumSize(350, 470);
    form.resize(kFormWidth, kFormHeight);

    auto* root = new QVBoxLayout(&form);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* top = new TRawPanel(&form);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(10, 10, 10, 3);
    // Starts with InitialFont, so a later Execute shows the previous result again.
    c.NameEdit = new QLineEdit(Utf8ToQString(InitialFont), top);
    c.NameEdit->setObjectName(QStringLiteral("e_fontname"));
    topLayout->addWidget(c.NameEdit);
    root->addWidget(top);
    root->addSpacing(7);

    auto* middle = new TRawPanel(&form);
    auto* middleLayout = new QHBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(0);
    auto* listArea = new TRawPanel(middle);
    auto* listLayout = new QHBoxLayout(listArea);
    listLayout->setContentsMargins(10, 0, 10, 0);
    c.List = new TFontListBox(listArea);
    c.List->setObjectName(QStringLiteral("lb_fonts"));
    c.List->SetShowFont(true);
    c.List->SetShowSubTitle(true);
    c.List->SetFontSize(kListFontSize);
    // Owner data: the list holds no names, and OnData asks ListData for the row at each index.
    c.List->OwnerData = true;
    c.List->OnData = [this](QObject*, std::string& AFontName, std::string& ATextFont, std::string& ATextSubTitle,
                            TFontStyles& AFontStyles,
                            int32_t AIndex) { ListData(AFontName, ATextFont, ATextSubTitle, AFontStyles, AIndex); };
    c.List->OnSelectFont = [this](QObject*, const std::string& AFontName) { FontSelected(AFontName); };
    // This equals StyleFontCountVisible, since the manager keeps its single regular style from
    // construction.
    c.List->SetCount(fontManager_->FontCountVisible());
    listLayout->addWidget(c.List);
    middleLayout->addWidget(listArea, 1);

    c.Advanced = new TRawPanel(middle);
    c.Advanced->setObjectName(QStringLiteral("pn_advanced"));
    c.Advanced->setMinimumWidth(150);
    auto* column = new QVBoxLayout(c.Advanced);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);
    const auto addEdit = [&](const char* AName, const std::string& AText) {
        auto* edit = new QLineEdit(Utf8ToQString(AText), c.Advanced);
        edit->setObjectName(QLatin1String(AName));
        column->addWidget(edit);
        column->addSpacing(5);
        return edit;
    };
    const auto addBox = [&](int AIndex, const char* AName, const std::string& ACaption) {
        auto* box = new TCheckBoxML(c.Advanced);
        box->setObjectName(QLatin1String(AName));
        box->SetCaption(ACaption);
        box->SetWordWrap(true);
        // Checked at the start, as the manager's switches are after construction; each toggle
        // resends all eight.
        box->setChecked(true);
        QObject::connect(box, &QCheckBox::toggled, box, [this] { SwitchesChanged(); });
        column->addWidget(box);
        column->addSpacing(5);
        c.Boxes[AIndex] = box;
    };
    AddColumnLabel(*column, c.Advanced, StrExampleText, true);
    // "%name%" in the sample text is replaced by each font's name in ListData.
    c.SampleEdit = addEdit("e_sample", "%name%");
    // Repaints the list so every row redraws with the new sample text.
    QObject::connect(c.SampleEdit, &QLineEdit::textChanged, c.List, [this] { controls_->List->update(); });
    AddColumnLabel(*column, c.Advanced, StrFilter, false);
    // Connected after creation, so this initial text raises no textChanged.
    c.FilterEdit = addEdit("e_filter", FilterNameStr);
    c.FilterEdit->setToolTip(Utf8ToQString(StrFilterDesMultiCommaSemicolon));
    QObject::connect(c.FilterEdit, &QLineEdit::textChanged, c.FilterEdit, [this] { FilterChanged(); });
    AddColumnLabel(*column, c.Advanced, StrType, false);
    addBox(0, "cb_serif", StrSerif);
    addBox(1, "cb_sansserif", StrSansSerif);
    addBox(2, "cb_others", StrOthers);
    AddColumnLabel(*column, c.Advanced, StrCharacterWidth, false);
    addBox(3, "cb_fixed", StrFixedWidth);
    addBox(4, "cb_variable", StrVariableWidth);
    AddColumnLabel(*column, c.Advanced, StrLineWeight, false);
    addBox(5, "cb_thin", StrThin);
    addBox(6, "cb_average", StrAverage);
    addBox(7, "cb_thick", StrThick);
    column->addStretch(1);
    // Hidden until the Advanced button is clicked.
    c.Advanced->hide();
    middleLayout->addWidget(c.Advanced);
    root->addWidget(middle, 1);

    auto* bottom = new TRawPanel(&form);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(10, 10, 10, 10);
    buttons->setSpacing(0);
    const auto addButton = [&](const char* AName, const std::string& ACaption) {
        auto* button = new QPushButton(Utf8ToQString(ACaption), bottom);
        button->setObjectName(QLatin1String(AName));
        // No auto-default, so a focused button does not take Enter; setDefault on OK below makes
        // Enter press OK.
        button->setAutoDefault(false);
        TControlArranger arranger;
        arranger.SizeButton(button);
        // Keeps the width the arranger gave the button once the layout sizes it.
        button->setMinimumWidth(button->width());
        return button;
    };
    auto* ok = addButton("bt_ok", StrOk);
    auto* cancel = addButton("bt_cancel", StrCancel);
    c.AdvancedButton = addButton("bt_advanced", StrAdvanced + "...");
    buttons->addWidget(ok);
    buttons->addSpacing(12);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(c.AdvancedButton);
    c.AdvancedButton->setVisible(showAdvanced_);
    root->addWidget(bottom);
    QObject::connect(ok, &QPushButton::clicked, &form, [&form] { form.done(kModalOK); });
    QObject::connect(cancel, &QPushButton::clicked, &form, [&form] { form.done(kModalCancel); });
    // Widens the form by kAdvancedExtraWidth and hides the button, so the column opens only once
    // per Execute.
    QObject::connect(c.AdvancedButton, &QPushButton::clicked, &form, [this, &form] {
        form.resize(form.width() + kAdvancedExtraWidth, form.height());
        controls_->Advanced->show();
        controls_->AdvancedButton->hide();
    });

    c.Advanced->setMinimumWidth(200);
    form.CancelButton = cancel;
    form.FirstFocus = c.NameEdit;
    ok->setDefault(true);
}

void TFontSelectDialog::ListData(std::string& AFontName, std::string& ATextFont, std::string& ATextSubTitle,
                                 TFontStyles& AFontStyles, int32_t AIndex)
{
    // AIndex is a visible position; outside the list, an empty record yields empty texts.
    const TFMFontRec font = fontManager_->GetVisibleFont(AIndex);
    AFontName = font.Name;
    AFontStyles = font.Styles;
    // Example: sample "%name% 123" for the font Foo gives "Foo 123".
    ATextFont = StringReplaceAll(QStringToUtf8(controls_->SampleEdit->text()), "%name%", font.Name);
    ATextSubTitle = font.Name;
}

void TFontSelectDialog::FontSelected(const std::string& AFontName)
{
    // A name being typed is not overwritten by a pick in the list.
    if (!controls_->NameEdit->hasFocus())
        controls_->NameEdit->setText(Utf8ToQString(AFontName));
}

void TFontSelectDialog::SwitchesChanged()
{
    TCheckBoxML* const* boxes = controls_->Boxes;
    // Box order differs from the parameter order: boxes 5 to 7 (the weights) fill the thin,
    // average and thick parameters, and boxes 3 and 4 (fixed, variable) fill the last two.
    fontManager_->SetShowFlags(boxes[0]->isChecked(), boxes[1]->isChecked(), boxes[2]->isChecked(),
                               boxes[5]->isChecked(), boxes[6]->isChecked(), boxes[7]->isChecked(),
                               boxes[3]->isChecked(), boxes[4]->isChecked());
    RefreshList();
}

void TFontSelectDialog::FilterChanged()
{
    // The manager upper-cases the text and skips an unchanged filter, but the list is refreshed
    // either way.
    fontManager_->SetFilter(QStringToUtf8(controls_->FilterEdit->text()));
    RefreshList();
}

void TFontSelectDialog::RefreshList()
{
    TFontListBox* list = controls_->List;
    // Rows are counted per font and style.
    const int32_t count = fontManager_->StyleFontCountVisible();
    // An equal count can still hold different fonts, so the items are reset; a new count resizes
    // the list.
    if (count == list->Count())
        list->ResetItems();
    else
        list->SetCount(count);
}
