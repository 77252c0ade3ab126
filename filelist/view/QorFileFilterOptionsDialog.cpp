/*
 * Builds the adding-filter dialog on its first run and copies its controls back into the public
 * fields on every close. Build lays out two tabs through TTabStack, starts each control from the
 * matching field and keeps pointers to the controls. The extension section is either a free-text
 * edit or a panel of check boxes, depending on whether FilterExtensionGeneral is empty. OK and
 * Cancel end the modal run with kModalOK or kModalCancel, and the finished signal then runs
 * CopyBack, which rewrites the fields from the controls. Execute builds the window once and runs
 * it modally.
 */
#include "QorFileFilterOptionsDialog.h"

#include "CheckBoxML.h"
#include "DialogRunner.h"
#include "OptionsPanel.h"
#include "QorBasic.h"
#include "QtBridge.h"
#include "RadioButtonML.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One tab's stack: controls top to bottom, the first heading 10 below the
// top edge, later ones 15 below what precedes them.
class TTabStack {
public:
    // The layout is installed on the page, which owns it.
    explicit TTabStack(QWidget& APage) : page_(APage), layout_(new QVBoxLayout(&APage))
    {
        layout_->setContentsMargins(10, 10, 10, 10);
        layout_->setSpacing(5);
    }
    // The stretch goes in when the stack ends, after the last control, and keeps the controls at
    // the top; each page's stack lives in its own braces in Build for this reason.
    ~TTabStack() { layout_->addStretch(); }
    TTabStack(const TTabStack&) = delete;
    TTabStack& operator=(const TTabStack&) = delete;

    QLabel* Heading(const std::string& AText, bool ABold = true)
    {
        auto* label = new QLabel(Utf8ToQString(AText), &page_);
        label->setWordWrap(true);
        if (ABold) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
            // The layout's spacing of 5 plus these 10 makes the 15 above a later bold heading. A
            // plain heading gets only the 5, and the first one gets neither.
            if (layout_->count() > 0)
                layout_->addSpacing(10);
        }
        layout_->addWidget(label);
        return label;
    }
    template <typename T>
    T* Add(T* AWidget)
    {
        layout_->addWidget(AWidget);
        return AWidget;
    }
    QVBoxLayout& Layout() { return *layout_; }

private:
    QWidget& page_;
    QVBoxLayout* layout_;
};

// Works for any button type that has SetCaption and setChecked. The button is a child of AParent
// and is freed with it.
template <typename TButton>
TButton* MakeButton(QWidget* AParent, const std::string& ACaption, bool AChecked, const char* AName)
{
    auto* button = new TButton(AParent);
    button->SetCaption(ACaption);
    button->setChecked(AChecked);
    button->setObjectName(AName);
    return button;
}

} // namespace

TFileFilterOptionsDialog::TFileFilterOptionsDialog() = default;

TFileFilterOptionsDialog::~TFileFilterOptionsDialog() = default;

void TFileFilterOptionsDialog::Build()
{
    // The window has no parent. window_ owns it, and Qt frees every control with it.
    window_ = std::make_unique<QDialog>();
    QDialog& window = *window_;
    window.setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(Utf8ToQString(StrCaption));
    window.resize(400, 450);
    window.setMinimumSize(250, 350);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 10, 10, 0);
    auto* tabs = new QTabWidget(&window);
    layout->addWidget(tabs, 1);

    auto* filterPage = new QWidget(tabs);
    tabs->addTab(filterPage, Utf8ToQString(StrCaption));
    {
        TTabStack stack(*filterPage);
        stack.Heading(StrName);
        nameEdit_ = stack.Add(new QLineEdit(Utf8ToQString(FilterNameStr), filterPage));
        nameEdit_->setObjectName("name");
        matchCase_ = stack.Add(MakeButton<TCheckBoxML>(filterPage, StrMatchCase, FilterNameMatchCase, "matchcase"));
        regex_ = stack.Add(MakeButton<TCheckBoxML>(filterPage, StrInterpretAsRegex, FilterNameIsRegEx, "regex"));
        // Only one of extensionEdit_ and extensionBoxes_ is created, and CopyBack reads whichever
        // exists. The panel shows the offered extensions with the current ones checked.
        if (FilterExtensionGeneral.empty()) {
            stack.Heading(StrExtension);
            extensionEdit_ = stack.Add(new QLineEdit(Utf8ToQString(FilterExtensionCurrent), filterPage));
            extensionEdit_->setObjectName("extensions");
            extensionEdit_->setToolTip(Utf8ToQString(StrFilterDesMultiCommaSemicolon));
        } else {
            stack.Heading(StrFormat);
            extensionBoxes_ = stack.Add(new TOptionsPanel(filterPage));
            extensionBoxes_->setObjectName("formats");
            extensionBoxes_->SetColumns(4);
            extensionBoxes_->SetOptions(FilterExtensionCurrent, FilterExtensionGeneral);
        }
        stack.Heading(StrOptionen);
        subDirs_ = stack.Add(MakeButton<TCheckBoxML>(filterPage, StrSearchSubDirs, SearchSubDirs, "subdirs"));
        hidden_ = stack.Add(MakeButton<TCheckBoxML>(filterPage, StrIncludeHiddenFilesAndFolders, AddHiddenFiles,
                                                    "hidden"));
        onlyText_ = stack.Add(MakeButton<TCheckBoxML>(filterPage, StrOnlyTextFiles, AddOnlyTextFiles, "onlytext"));
        // The box is always built and only hidden, so CopyBack can read it unconditionally.
        onlyText_->setVisible(ShowOptionOnlyTextFiles);
    }

    auto* settingsPage = new QWidget(tabs);
    tabs->addTab(settingsPage, Utf8ToQString(StrSettings));
    {
        TTabStack stack(*settingsPage);
        stack.Heading(StrApplicationApply);
        // The scope buttons share a parent of their own, so they exclude each other but not the
        // update buttons.
        auto* scope = new QWidget(settingsPage);
        auto* scopeLayout = new QVBoxLayout(scope);
        scopeLayout->setContentsMargins(0, 0, 0, 0);
        onlyFolders_ = MakeButton<TRadioButtonML>(scope, StrApplyFilterOnlyForFolderSearch,
                                                  !ApplyFilterForSingleFiles, "onlyfolders");
        alsoSingle_ = MakeButton<TRadioButtonML>(scope, StrApplyFilterAlsoForSingleFiles, ApplyFilterForSingleFiles,
                                                 "alsosingle");
        scopeLayout->addWidget(onlyFolders_);
        scopeLayout->addWidget(alsoSingle_);
        stack.Add(scope);
        stack.Heading(StrUpdateN);
        stack.Heading(StrUpdateFileListAfterFilterChange, false);
        // A row of its own, so the three form a radio group apart from the scope.
        auto* row = new QWidget(settingsPage);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        // Each of the three values checks one button. Any other value checks none, and CopyBack
        // then gives anaOptAsk.
        always_ = MakeButton<TRadioButtonML>(row, StrAlways, UpdateFileListAfterFilterChange == anaOptAlways, "always");
        never_ = MakeButton<TRadioButtonML>(row, StrNever, UpdateFileListAfterFilterChange == anaOptNever, "never");
        ask_ = MakeButton<TRadioButtonML>(row, StrAsk, UpdateFileListAfterFilterChange == anaOptAsk, "ask");
        for (QRadioButton* button : {always_, never_, ask_})
            rowLayout->addWidget(button);
        rowLayout->addStretch();
        stack.Add(row);
    }

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 10, 0, 10);
    auto* cancel = new QPushButton(Utf8ToQString(StrCancel), &window);
    auto* ok = new QPushButton(Utf8ToQString(StrOk), &window);
    cancel->setObjectName("cancel");
    ok->setObjectName("ok");
    for (QPushButton* button : {cancel, ok})
        button->setMinimumWidth(75);
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    // done() ends the modal run with that result. The window is the connection's context, so the
    // lambda only runs while the window exists.
    QObject::connect(cancel, &QPushButton::clicked, &window, [&window] { window.done(kModalCancel); });
    QObject::connect(ok, &QPushButton::clicked, &window, [&window] { window.done(kModalOK); });
    // finished comes with every close, including the close button and Escape, so the fields are
    // always rewritten.
    QObject::connect(&window, &QDialog::finished, &window, [this] { CopyBack(); });
    ok->setFocus();
}

void TFileFilterOptionsDialog::CopyBack()
{
    // Free text is trimmed; checked boxes are joined with ",".
    if (extensionEdit_)
        FilterExtensionCurrent = Trim(QStringToUtf8(extensionEdit_->text()));
    else if (extensionBoxes_)
        extensionBoxes_->GetCheckedOptionsText(",", FilterExtensionCurrent);
    SearchSubDirs = subDirs_->isChecked();
    AddHiddenFiles = hidden_->isChecked();
    AddOnlyTextFiles = onlyText_->isChecked();
    ApplyFilterForSingleFiles = alsoSingle_->isChecked();
    FilterNameStr = QStringToUtf8(nameEdit_->text());
    FilterNameMatchCase = matchCase_->isChecked();
    FilterNameIsRegEx = regex_->isChecked();
    // Always is tested first, then Never; anything else counts as Ask.
    UpdateFileListAfterFilterChange = always_->isChecked() ? anaOptAlways : never_->isChecked() ? anaOptNever : anaOptAsk;
}

int TFileFilterOptionsDialog::Execute()
{
    // Fields changed after the first Execute are not read into the controls again.
    if (!window_)
        Build();
    return RunModalDialog(*window_);
}
