/*
 * Runs a modal folder chooser whose window is rebuilt on every Execute and destroyed again when it
 * returns. BuildForm lays out three panels: the path edit with a short sub-folder check box, the
 * folder tree with an options column, and the buttons. Handlers that react to the user are wired
 * only on the first show, in FormShown. After that, the path edit and the tree keep each other in
 * step. Every option control reports to ControlChanged, which copies its state into the dialog's
 * public fields (SearchSubDirs, FilterNameStr and the others), so callers read those fields after
 * Execute.
 */
#include "QorDirSelectDialog.h"

#include "CheckBoxML.h"
#include "DialogRunner.h"
#include "DirTreeView.h"
#include "OptionsPanel.h"
#include "QorBasic.h"
#include "QorControlArranger.h"
#include "QorControlHelpers.h"
#include "QtBridge.h"
#include "RawPanel.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The chooser's window: Esc and closing the window answer Cancel, Enter in the path edit moves the tree instead of closing, and the
// first show runs the dialog's set-up before the user can act.
class TDirSelectForm : public QDialog {
public:
    // With CustomizeWindowHint only the listed title-bar parts appear: the title, the system menu
    // and the close button.
    TDirSelectForm()
        : QDialog(nullptr,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint)
    {
    }

    // Set by BuildForm to FormShown and called once, on the first show.
    std::function<void()> OnFirstShow;
    // Set in FormShown; called by eventFilter instead of letting Enter reach the edit or the
    // dialog.
    std::function<void()> OnPathEditEnter;
    // The widget eventFilter watches; FormShown installs the filter on it.
    QLineEdit* PathEdit = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override
    {
        QDialog::showEvent(AEvent);
        // The guard keeps a later show from running the set-up again, which would connect the path
        // edit's textChanged a second time.
        if (!shown_) {
            shown_ = true;
            if (OnFirstShow)
                OnFirstShow();
        }
    }

    // Esc and closing the window both end here: they answer Cancel.
    void reject() override { done(kModalCancel); }

    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        // Only key presses in the path edit are handled; everything else takes the normal route
        // below.
        if (AWatched == PathEdit && AEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(AEvent)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (OnPathEditEnter)
                    OnPathEditEnter();
                // Returning true consumes the key, so neither the edit nor QDialog's own Enter
                // handling sees it.
                return true;
            }
        }
        return QDialog::eventFilter(AWatched, AEvent);
    }

private:
    bool shown_ = false;
};

namespace {

// A box layout on APanel with the given margins and no spacing of its own:
// every gap is placed by hand.
template <class TLayout> TLayout* PanelLayout(QWidget* APanel, int ALeft, int ATop, int ARight, int ABottom)
{
    // The layout is parented to APanel, which owns it.
    auto* layout = new TLayout(APanel);
    layout->setContentsMargins(ALeft, ATop, ARight, ABottom);
    layout->setSpacing(0);
    return layout;
}

QLabel* AddColumnLabel(QWidget* AParent, QVBoxLayout* ALayout, const std::string& ACaption, bool AFirst)
{
    // Headings after the first get 15 px above them, and every heading gets 5 px below.
    if (!AFirst)
        ALayout->addSpacing(15);
    auto* label = new QLabel(Utf8ToQString(ACaption), AParent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    ALayout->addWidget(label);
    ALayout->addSpacing(5);
    return label;
}

// Templated over the control type so the caller keeps a typed pointer, for example a QLineEdit*.
template <class T> T* AddColumnItem(T* AControl, QVBoxLayout* ALayout, const char* AName)
{
    AControl->setObjectName(QLatin1String(AName));
    ALayout->addWidget(AControl);
    ALayout->addSpacing(5);
    return AControl;
}

TCheckBoxML* AddColumnCheckBox(QWidget* AParent, QVBoxLayout* ALayout, const char* AName, const std::string& ACaption,
                               bool AChecked)
{
    auto* box = AddColumnItem(new TCheckBoxML(AParent), ALayout, AName);
    box->SetCaption(ACaption);
    box->setChecked(AChecked);
    return box;
}

// Appends kPathDelim unless it is already the last character. An empty text becomes kPathDelim
// alone.
std::string WithDelimiter(const std::string& AText)
{
    if (!AText.empty() && AText.back() == kPathDelim)
        return AText;
    return AText + kPathDelim;
}

// For example, {"a","b","c"} with ';' gives "a;b;c". An empty array gives an empty string and one
// part gives that part unchanged.
std::string JoinTexts(const TStrArray& AParts, char ASeparator)
{
    std::string result;
    for (size_t i = 0; i < AParts.size(); ++i) {
        if (i > 0)
            result += ASeparator;
        result += AParts[i];
    }
    return result;
}

} // namespace

// File-search mode starts with the options column collapsible, behind the Filter... button. Plain
// mode uses dsfoNone.
TDirSelectDialog::TDirSelectDialog(bool AFileSearchDialog)
    : FileSearchDialog(AFileSearchDialog), FilterOptions(AFileSearchDialog ? dsfoCollapsible : dsfoNone),
      StrCaption(AFileSearchDialog ? "Add Files from Folder" : "Select Directory")
{
}

TDirSelectDialog::~TDirSelectDialog() = default;

QDialog* TDirSelectDialog::Form() const { return FForm.get(); }

// Each call builds a fresh form. Settings such as MultiSelect and FSelectedDir must therefore be
// set before calling.
bool TDirSelectDialog::Execute()
{
    BuildForm();
    const int result = RunModalDialog(*FForm);
    // The widgets die with the form at reset below. Clearing the attached flag and the pointers
    // leaves nothing aimed at destroyed controls.
    FPathEditAttached = false;
    FPathEdit = nullptr;
    FTree = nullptr;
    FSubDirsShort = FSubDirsOption = FHiddenFiles = FMatchCase = FRegEx = FTextFiles = nullptr;
    FOptionsColumn = nullptr;
    FNameEdit = FExtensionEdit = nullptr;
    FExtensionBoxes = nullptr;
    FOk = FCancel = FOptionsButton = nullptr;
    FForm.reset();
    // True only for OK; Cancel, Esc and closing the window all give kModalCancel.
    return result == kModalOK;
}

void TDirSelectDialog::BuildForm()
{
    FForm = std::make_unique<TDirSelectForm>();
    TDirSelectForm* form = FForm.get();
    form->setSizeGripEnabled(true);
    form->setMinimumSize(400, 350);
    form->resize(400, 550);

    auto* main = PanelLayout<QVBoxLayout>(form, 0, 0, 0, 0);

    // Top: the path edit and the short sub-folder switch.
    auto* top = new TRawPanel(form);
    auto* topLayout = PanelLayout<QVBoxLayout>(top, 10, 10, 10, 0);
    // The initial text is set again in FormShown with signals blocked.
    FPathEdit = new QLineEdit(Utf8ToQString(FSelectedDir), top);
    FPathEdit->setObjectName(QStringLiteral("PathEdit"));
    topLayout->addWidget(FPathEdit);
    topLayout->addSpacing(6);
    FSubDirsShort = new TCheckBoxML(top);
    FSubDirsShort->setObjectName(QStringLiteral("SubDirsShort"));
    FSubDirsShort->SetCaption(StrSearchSubDirs);
    FSubDirsShort->setChecked(SearchSubDirs);
    topLayout->addWidget(FSubDirsShort);
    main->addWidget(top);
    main->addSpacing(10);

    // Middle: the tree, and the options column at the right edge.
    auto* middle = new TRawPanel(form);
    auto* middleLayout = PanelLayout<QHBoxLayout>(middle, 0, 0, 0, 0);
    auto* treeArea = new TRawPanel(middle);
    auto* treeLayout = PanelLayout<QVBoxLayout>(treeArea, 10, 0, 10, 0);
    FTree = new TDirTreeView(treeArea);
    FTree->setObjectName(QStringLiteral("DirTree"));
    // MultiSelect is read only here and in the handlers, so changing it during a run does not
    // reach the tree.
    FTree->SetMultiSelect(MultiSelect);
    treeLayout->addWidget(FTree);
    middleLayout->addWidget(treeArea, 1);

    auto* column = new TRawPanel(middle);
    FOptionsColumn = column;
    column->setObjectName(QStringLiteral("OptionsColumn"));
    column->setMinimumWidth(100);
    auto* columnLayout = PanelLayout<QVBoxLayout>(column, 10, 0, 10, 0);
    AddColumnLabel(column, columnLayout, StrName, true);
    FNameEdit = AddColumnItem(new QLineEdit(Utf8ToQString(FilterNameStr), column), columnLayout, "NameEdit");
    FMatchCase = AddColumnCheckBox(column, columnLayout, "MatchCase", StrMatchCase, FilterNameMatchCase);
    FRegEx = AddColumnCheckBox(column, columnLayout, "RegEx", StrInterpretAsRegex, FilterNameIsRegEx);
    // Without a general extension list the extension is free text. With one, it is chosen through
    // a three-column TOptionsPanel built from the current and general lists.
    if (FilterExtensionGeneral.empty()) {
        AddColumnLabel(column, columnLayout, StrExtension, false);
        FExtensionEdit =
            AddColumnItem(new QLineEdit(Utf8ToQString(FilterExtensionCurrent), column), columnLayout, "ExtensionEdit");
        FExtensionEdit->setToolTip(Utf8ToQString(StrFilterDesMultiCommaSemicolon));
    } else {
        AddColumnLabel(column, columnLayout, StrFormat, false);
        FExtensionBoxes = AddColumnItem(new TOptionsPanel(column), columnLayout, "ExtensionBoxes");
        FExtensionBoxes->SetColumns(3);
        FExtensionBoxes->SetOptions(FilterExtensionCurrent, FilterExtensionGeneral);
    }
    AddColumnLabel(column, columnLayout, StrOptionen, false);
    FSubDirsOption = AddColumnCheckBox(column, columnLayout, "SubDirsOption", StrSearchSubDirs, SearchSubDirs);
    FHiddenFiles =
        AddColumnCheckBox(column, columnLayout, "HiddenFiles", StrIncludeHiddenFilesAndFolders, AddHiddenFiles);
    FTextFiles = AddColumnCheckBox(column, columnLayout, "TextFiles", StrOnlyTextFiles, AddOnlyTextFiles);
    // Always created so the change-handler loop below can use it; it is only hidden when
    // ShowOptionOnlyTextFiles is false.
    FTextFiles->setVisible(ShowOptionOnlyTextFiles);
    // The stretch keeps the options packed at the top of the column.
    columnLayout->addStretch(1);
    middleLayout->addWidget(column);
    main->addWidget(middle, 1);

    // Bottom: OK and Cancel at the left, the options button at the right.
    auto* bottom = new TRawPanel(form);
    auto* bottomLayout = PanelLayout<QHBoxLayout>(bottom, 10, 10, 10, 10);
    auto makeButton = [bottom](const char* AName) {
        auto* button = new QPushButton(bottom);
        button->setObjectName(QLatin1String(AName));
        // With autoDefault off, a focused button does not become the default, so Enter in the path
        // edit cannot press OK.
        button->setAutoDefault(false);
        button->setMinimumWidth(75);
        return button;
    };
    FOk = makeButton("ButtonOk");
    FCancel = makeButton("ButtonCancel");
    FOptionsButton = makeButton("ButtonOptions");
    bottomLayout->addWidget(FOk);
    bottomLayout->addSpacing(12);
    bottomLayout->addWidget(FCancel);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(FOptionsButton);
    main->addWidget(bottom);
    QObject::connect(FOk, &QPushButton::clicked, form, [form] { form->done(kModalOK); });
    QObject::connect(FCancel, &QPushButton::clicked, form, [form] { form->done(kModalCancel); });
    QObject::connect(FOptionsButton, &QPushButton::clicked, form, [this] { ShowOptions(); });
    FOptionsButton->setVisible(FileSearchDialog);

    // The column shows from the start only in file-search mode with dsfoVisible. Otherwise the
    // short check box above the tree stands in for the sub-folder option until ShowOptions reveals
    // the column.
    const bool columnShown = FileSearchDialog && FilterOptions == dsfoVisible;
    FSubDirsShort->setVisible(FileSearchDialog && !columnShown);
    column->setVisible(columnShown);

    // Every option control reports to the one change handler.
    auto report = [this](QObject* ASender) { ControlChanged(ASender); };
    // All six boxes are created unconditionally, so none of these pointers is null here.
    for (TCheckBoxML* box : {FSubDirsShort, FSubDirsOption, FHiddenFiles, FMatchCase, FRegEx, FTextFiles})
        box->OnChange = report;
    // Only one of these exists, depending on FilterExtensionGeneral; the other stays null and is
    // skipped.
    for (QLineEdit* edit : {FNameEdit, FExtensionEdit})
        if (edit)
            QObject::connect(edit, &QLineEdit::textChanged, form, [this, edit] { ControlChanged(edit); });
    if (FExtensionBoxes)
        FExtensionBoxes->OnChange = report;

    // The path edit is connected in FormShown, not here, so the first filling of the tree cannot
    // report through it.
    form->PathEdit = FPathEdit;
    form->OnFirstShow = [this] { FormShown(); };
    CenterOnScreen(*form);
}

void TDirSelectDialog::FormShown()
{
    TDirSelectForm* form = FForm.get();
    // Roots must be filled before SetPath can find the starting folder.
    FTree->FillRoots();
    FTree->SetPath(FSelectedDir);
    {
        // The blocker makes setText emit no textChanged.
        const QSignalBlocker blocker(FPathEdit);
        FPathEdit->setText(Utf8ToQString(FSelectedDir));
    }
    // Until the tree reports a selection, the result is the starting folder alone.
    FSelectedDirs = {FSelectedDir};

    // TreeSelectionChanged clears this flag around its own setText, so a text written from the
    // tree does not come back through ControlChanged and MoveTreeTo.
    FPathEditAttached = true;
    QObject::connect(FPathEdit, &QLineEdit::textChanged, form, [this] {
        if (FPathEditAttached)
            ControlChanged(FPathEdit);
    });
    // The filter is installed only now, so Enter handling begins once the tree is ready.
    FPathEdit->installEventFilter(form);
    form->OnPathEditEnter = [this] { MoveTreeTo(QStringToUtf8(FPathEdit->text())); };
    FTree->OnSelectionChanged = [this](QObject*) { TreeSelectionChanged(); };

    form->setWindowTitle(Utf8ToQString(StrCaption));
    FSubDirsShort->SetCaption(StrSearchSubDirs);
    FSubDirsOption->SetCaption(StrSearchSubDirs);
    FHiddenFiles->SetCaption(StrIncludeHiddenFilesAndFolders);
    FOk->setText(Utf8ToQString(StrOk));
    FCancel->setText(Utf8ToQString(StrCancel));
    FOptionsButton->setText(Utf8ToQString(StrFilter + "..."));

    // Each button is sized to its caption, and that width becomes its minimum so the layout cannot
    // squeeze it narrower.
    TControlArranger arranger;
    for (QPushButton* button : {FOk, FCancel}) {
        arranger.SizeButton(button);
        button->setMinimumWidth(button->width());
    }
    FPathEdit->setFocus();
}

void TDirSelectDialog::TreeSelectionChanged()
{
    // In multi-select mode all selected paths are joined: "A" and "B" with ';' become "A;B".
    const std::string text = MultiSelect ? JoinTexts(FTree->Paths(), MultiSelectSeparator) : FTree->Path();
    // The edit is not rewritten while it has focus, so the user's typing is left alone.
    if (QStringToUtf8(FPathEdit->text()) != text && !FPathEdit->hasFocus()) {
        FPathEditAttached = false;
        FPathEdit->setText(Utf8ToQString(text));
        FPathEditAttached = true;
    }
    // FSelectedDir follows the tree's current path even when several folders are selected.
    FSelectedDir = FTree->Path();
    FSelectedDirs = MultiSelect ? FTree->Paths() : TStrArray{FSelectedDir};
}

void TDirSelectDialog::MoveTreeTo(const std::string& AText)
{
    // Clearing first makes the typed path or paths replace the old selection instead of adding to
    // it.
    FTree->clearSelection();
    // A single path gets a trailing delimiter before SetPath. With the separator present, "A;B"
    // gives SetPath("A") and then SetPath("B") without delimiters.
    if (!MultiSelect || AText.find(MultiSelectSeparator) == std::string::npos) {
        FTree->SetPath(WithDelimiter(AText));
        return;
    }
    TStrArray parts;
    ExplodeByChar(parts, MultiSelectSeparator, AText);
    for (const std::string& part : parts)
        FTree->SetPath(part);
}

// Copies the state of whichever control changed into the matching public field, so the fields are
// current when Execute returns.
void TDirSelectDialog::ControlChanged(QObject* ASender)
{
    if (ASender == FPathEdit) {
        const std::string text = QStringToUtf8(FPathEdit->text());
        // The tree is moved only when the text differs from its current path, so text the tree
        // itself wrote causes no extra move.
        if (text != FTree->Path())
            MoveTreeTo(text);
        // Blank parts are dropped but the others are kept untrimmed: "A;;B" gives {"A","B"} and
        // FSelectedDir "A". A text of separators and blanks alone leaves both empty.
        if (MultiSelect && text.find(MultiSelectSeparator) != std::string::npos) {
            TStrArray parts;
            ExplodeByChar(parts, MultiSelectSeparator, text);
            FSelectedDirs.clear();
            for (const std::string& part : parts)
                if (!Trim(part).empty())
                    FSelectedDirs.push_back(part);
            FSelectedDir = FSelectedDirs.empty() ? std::string() : FSelectedDirs.front();
        } else {
            // Without a separator even an empty text is kept, as the single result "".
            FSelectedDir = text;
            FSelectedDirs = {text};
        }
    } else if (ASender == FNameEdit) {
        FilterNameStr = QStringToUtf8(FNameEdit->text());
    } else if (ASender == FExtensionEdit) {
        FilterExtensionCurrent = QStringToUtf8(FExtensionEdit->text());
    } else if (ASender == FExtensionBoxes) {
        // The checked options are joined with "," into FilterExtensionCurrent.
        FExtensionBoxes->GetCheckedOptionsText(",", FilterExtensionCurrent);
    } else if (ASender == FSubDirsShort || ASender == FSubDirsOption) {
        auto* box = static_cast<TCheckBoxML*>(ASender);
        SearchSubDirs = box->isChecked();
        // The two sub-folder boxes mirror each other. The other box is set without events, so it
        // does not report back here.
        SetCheckedWithoutEvents(box == FSubDirsShort ? FSubDirsOption : FSubDirsShort, SearchSubDirs);
    } else if (ASender == FMatchCase) {
        FilterNameMatchCase = FMatchCase->isChecked();
    } else if (ASender == FRegEx) {
        FilterNameIsRegEx = FRegEx->isChecked();
    } else if (ASender == FHiddenFiles) {
        AddHiddenFiles = FHiddenFiles->isChecked();
    } else if (ASender == FTextFiles) {
        AddOnlyTextFiles = FTextFiles->isChecked();
    }
}

// Widens the form by 200 px to make room for the column. The short check box is hidden because the
// column has its own sub-folder box, and the button is hidden because nothing in this dialog
// collapses the column again.
void TDirSelectDialog::ShowOptions()
{
    FForm->resize(FForm->width() + 200, FForm->height());
    FSubDirsShort->hide();
    FOptionsColumn->show();
    FOptionsButton->hide();
}
