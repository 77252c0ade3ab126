/*
 * Builds the autostart and file-association dialogs in code and carries out what the user picks in
 * them. For autostart, GetAutostartState reads the entries and startup shortcuts that exist to
 * preselect the dialog's radios. After Save, ShowAutostartDialog gathers every all-users change
 * into one list for EnsureAdminRights, and only once that succeeds touches the current user's
 * entries. The association dialog keeps one record per file type in FRows, each with a status
 * label and two buttons whose integer "tag" property encodes the row and the action. Each click
 * refreshes its row through UpdateRow before the result message shows.
 */
#include "QorSystemIntegrationDialogsSpr.h"

#include "ColumnLabel.h"
#include "DialogRunner.h"
#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorDialogs.h"
#include "QorSystemIntegration.h"
#include "QorTypes.h"
#include "QtBridge.h"
#include "RawPanel.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kCRLF = "\r\n";
// An entry whose arguments equal exactly this text is read back as the tray variant; any other
// arguments count as a normal start.
constexpr const char* kTray = kAutostartTrayArgument;
constexpr int kSideSpacing = 10;

QString Text(int32_t AId) { return Utf8ToQString(LanguageStrings[AId]); }

// Only the system menu among the border icons, a fixed border, sized to content.
void SetUpForm(QDialog& AForm, int32_t ACaptionId, int AMinimumWidth)
{
    AForm.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint);
    AForm.setWindowTitle(Text(ACaptionId));
    // Vertical gaps come only from the headings' spacing and the button panel's margins, so the
    // layout adds none of its own.
    auto* layout = new QVBoxLayout(&AForm);
    layout->setContentsMargins(kSideSpacing, 0, kSideSpacing, 0);
    layout->setSpacing(0);
    // The form takes the layout's size hint and cannot be resized; with a minimum of 450 the strut
    // is 430, which with the two side margins of 10 gives back 450.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A fixed-size layout overrides the form's own minimum; a strut keeps it.
    layout->addStrut(AMinimumWidth - 2 * kSideSpacing);
}

// Zero margins and spacing, so every gap in a panel comes from the explicit addSpacing calls.
QVBoxLayout* StackOf(TRawPanel* APanel)
{
    auto* stack = new QVBoxLayout(APanel);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    return stack;
}

// The label gets no parent here; adding it to the stack reparents it to the stack's panel. It
// keeps 10 pixels above and 5 below.
void AddHeading(QVBoxLayout* AStack, const QString& AText)
{
    auto* heading = new QLabel(AText);
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    AStack->addSpacing(10);
    AStack->addWidget(heading);
    AStack->addSpacing(5);
}

// The left and top alignment keeps the radio at its natural width instead of stretching it across
// the form.
QRadioButton* AddRadio(QVBoxLayout* AStack, int32_t ATextId, const char* AName)
{
    auto* radio = new QRadioButton(Text(ATextId));
    radio->setObjectName(QString::fromLatin1(AName));
    AStack->addWidget(radio, 0, Qt::AlignLeft | Qt::AlignTop);
    AStack->addSpacing(5);
    return radio;
}

// With autoDefault off, Enter does not press whichever button happens to have focus.
QPushButton* MakeButton(int32_t ATextId, const QString& AName)
{
    auto* button = new QPushButton(Text(ATextId));
    button->setObjectName(AName);
    button->setAutoDefault(false);
    return button;
}

// The platform's message with one OK button, information or error.
void ShowResultMessage(bool AOk, const std::string& AText)
{
    // The caption text is picked by the outcome, and the message is parented to the main window.
    ShowPlatformMessage(AOk ? TMessageKind::Information : TMessageKind::Error, LanguageStrings[AOk ? 1 : 7], AText,
                        GetMainForm());
}

std::string WithExtension(int32_t ATextId, const std::string& AExtension)
{
    // Replaces every "<EXT>" in the string, e.g. extension "pdf" becomes "PDF" at each place it
    // occurs.
    return StringReplaceAll(LanguageStrings[ATextId], "<EXT>", UTF8UpperCase(AExtension));
}

} // namespace

bool EnsureAdminRights(const TSystemAutostartChanges& AChanges)
{
    // A root process applies the changes itself, without asking.
    if (IsUserAdmin())
        return ApplySystemAutostartChanges(AChanges);
    // The helper writes only its own program's entries with that program's
    // command line: a change it would make differently is not asked for.
    const std::string helper = AutostartHelperPath();
    // One change the helper would not make fails the whole call before any question, so nothing is
    // changed. An empty list passes this test and would still ask, which is why
    // ShowAutostartDialog calls this only with changes.
    if (!std::all_of(AChanges.begin(), AChanges.end(), [&helper](const TSystemAutostartChange& AChange) {
            return IsSystemAutostartHelperChange(AChange, helper);
        }))
        return false;
    if (!AskYesNo(LanguageStrings[1],
                  LanguageStrings[666] + " " + LanguageStrings[668] + kCRLF + kCRLF + LanguageStrings[669],
                  LanguageStrings[150], LanguageStrings[157], TButtonIcons::Shown))
        return false;
    // Reached only after the user answered yes; a no returns False above.
    return RunElevated(SystemAutostartHelperArguments(AChanges));
}

// Removes every blank before trimming, e.g. "My Prog 2" becomes "MyProg2".
std::string AutostartEntryName(const std::string& AProgName) { return Trim(StringReplaceAll(AProgName, " ", "")); }

std::string AutostartTrayName(const std::string& AProgName) { return AutostartEntryName(AProgName) + kAutostartTraySuffix; }

TSystemIntegrationAutostartState GetAutostartState(const std::string& AProgName, const std::string& AProgramPath,
                                                   int32_t AMethod)
{
    TSystemIntegrationAutostartState state;
    const std::string name = AutostartEntryName(AProgName);
    const std::string tray = AutostartTrayName(AProgName);
    // Later findings overwrite earlier ones, so an all-users entry wins over a current-user entry.
    // The run entry always uses the plain name; the tray variant shows only in its arguments.
    for (bool allUsers : {false, true}) {
        std::string arguments;
        if (GetAutostartEntry(name, AProgramPath, allUsers, arguments))
            state = {arguments == kTray ? siAutoStartTray : siAutoStartNormal, allUsers};
    }
    // For the shortcut method, an existing startup shortcut overrides the entries. The last one
    // found in the order user normal, user tray, all-users normal, all-users tray decides. When
    // nothing is found the state stays Off for the current user.
    if (AMethod == kAutostartMethodShortcut) {
        // The name references point at name and tray, which outlive the loop.
        struct Probe {
            const std::string& name;
            int32_t kind;
            TSystemIntegrationAutoStartOption option;
        };
        for (const Probe& probe :
             {Probe{name, kShortcutStartup, siAutoStartNormal}, Probe{tray, kShortcutStartup, siAutoStartTray},
              Probe{name, kShortcutCommonStartup, siAutoStartNormal},
              Probe{tray, kShortcutCommonStartup, siAutoStartTray}}) {
            if (ShortcutExists(probe.name, probe.kind, ""))
                state = {probe.option, probe.kind == kShortcutCommonStartup};
        }
    }
    return state;
}

TSystemIntegrationAutostartDialog::TSystemIntegrationAutostartDialog(const std::string& AProgName, int32_t AMethod,
                                                                     int32_t AOptions, const std::string& AProgramPath,
                                                                     QWidget* AParent)
    : QDialog(AParent)
{
    SetUpForm(*this, 663, 450);
    const TSystemIntegrationAutostartState state = GetAutostartState(AProgName, AProgramPath, AMethod);
    // This is the QVBoxLayout that SetUpForm installed, so the cast holds.
    auto* form = static_cast<QVBoxLayout*>(layout());

    FOptionsPanel = new TRawPanel(this);
    QVBoxLayout* options = StackOf(FOptionsPanel);
    AddHeading(options, Text(663));
    auto* optionGroup = new QButtonGroup(this);
    struct Offer {
        int32_t bit, textId;
        const char* name;
        TSystemIntegrationAutoStartOption option;
        QRadioButton** field;
    };
    for (const Offer& offer : {Offer{kAutostartOfferOff, 657, "rb_autostart_off", siAutoStartOff, &FOff},
                               Offer{kAutostartOfferNormal, 658, "rb_autostart_normal", siAutoStartNormal, &FNormal},
                               Offer{kAutostartOfferTray, 659, "rb_autostart_tray", siAutoStartTray, &FTray}}) {
        // An option whose bit is missing gets no radio, and its field stays null. With AOptions 6
        // there is no Off radio, so a current state of Off leaves both offered radios unchecked.
        if (!(AOptions & offer.bit))
            continue;
        *offer.field = AddRadio(options, offer.textId, offer.name);
        (*offer.field)->setChecked(state.Option == offer.option);
        optionGroup->addButton(*offer.field);
    }
    form->addWidget(FOptionsPanel);

    FScopePanel = new TRawPanel(this);
    QVBoxLayout* scope = StackOf(FScopePanel);
    AddHeading(scope, Text(19));
    auto* scopeGroup = new QButtonGroup(this);
    FCurrentUser = AddRadio(scope, 664, "rb_current_user");
    FAllUsers = AddRadio(scope, 665, "rb_all_users");
    scopeGroup->addButton(FCurrentUser);
    scopeGroup->addButton(FAllUsers);
    FCurrentUser->setChecked(!state.AllUsers);
    FAllUsers->setChecked(state.AllUsers);
    scope->addStretch(1);
    // The scope panel takes the spare height, which keeps the buttons at the bottom.
    form->addWidget(FScopePanel, 1);

    FButtonPanel = new TRawPanel(this);
    auto* buttons = new QHBoxLayout(FButtonPanel);
    buttons->setContentsMargins(0, 5, 0, 10);
    buttons->setSpacing(5);
    buttons->addStretch(1);
    QPushButton* save = MakeButton(161, QStringLiteral("bt_save"));
    QPushButton* cancel = MakeButton(157, QStringLiteral("bt_cancel"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    // Save and Cancel only end the dialog; the caller reads the radios and makes the changes.
    connect(save, &QPushButton::clicked, this, [this] { done(kModalOK); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(kModalCancel); });
    form->addWidget(FButtonPanel);
}

// Tray is tested before Normal, and null fields are skipped. When no option radio is checked, the
// result is Off.
TSystemIntegrationAutoStartOption TSystemIntegrationAutostartDialog::SelectedAutoStartOption() const
{
    if (FTray && FTray->isChecked())
        return siAutoStartTray;
    if (FNormal && FNormal->isChecked())
        return siAutoStartNormal;
    return siAutoStartOff;
}

// FAllUsers is always created by the constructor, so it is never null here.
bool TSystemIntegrationAutostartDialog::ForAllUsers() const { return FAllUsers->isChecked(); }

void ShowAutostartDialog(const std::string& AProgName, const std::string& AProgramPath, int32_t AOptions,
                         int32_t AMethod)
{
    // A window of its own (the settings window that opened it is modal),
    // centred over the main window.
    TSystemIntegrationAutostartDialog dialog(AProgName, AMethod, AOptions, AProgramPath);
    CenterOnMainForm(dialog);
    if (RunModalDialog(dialog) != kModalOK)
        return;
    const TSystemIntegrationAutoStartOption option = dialog.SelectedAutoStartOption();
    const bool allUsers = dialog.ForAllUsers();
    const std::string name = AutostartEntryName(AProgName);
    const std::string tray = AutostartTrayName(AProgName);
    // Both methods pass the tray argument for the tray variant. The shortcut method also uses the
    // tray name, while the run method keeps the plain name.
    const std::string arguments = option == siAutoStartTray ? kTray : "";
    const std::string& chosenName = option == siAutoStartTray ? tray : name;

    // The all-users part first and in one elevated run, so a refused or
    // cancelled authentication leaves everything as it was. Removing an entry
    // that is not there needs no rights.
    TSystemAutostartChanges system;
    // A removal is queued only when the all-users file exists; adds are always queued. For a
    // current-user choice with no all-users files, the list stays empty and no rights are asked.
    const auto add = [&system](const TSystemAutostartChange& AChange) {
        if (!AChange.Remove || SystemAutostartEntryExists(AChange.FileName))
            system.push_back(AChange);
    };
    // The removals come before the write, so a new all-users entry replaces the old one within the
    // same elevated run.
    add(SystemAutostartEntryChange(name, AProgramPath, "", true));
    if (AMethod == kAutostartMethodShortcut) {
        add(SystemShortcutChange(AProgramPath, "", name, true));
        add(SystemShortcutChange(AProgramPath, "", tray, true));
    }
    // An all-users write is made only when all users and an option other than Off were chosen.
    if (allUsers && option != siAutoStartOff) {
        if (AMethod == kAutostartMethodShortcut)
            add(SystemShortcutChange(AProgramPath, arguments, chosenName, false));
        else if (AMethod == kAutostartMethodRun)
            add(SystemAutostartEntryChange(name, AProgramPath, arguments, false));
    }
    // On failure the current user's entries are left untouched as well.
    if (!system.empty() && !EnsureAdminRights(system)) {
        ShowResultMessage(false, LanguageStrings[661]);
        return;
    }

    // Then the current user's part, a write for all users counting as done.
    bool ok = SetAutostartEntry(name, AProgramPath, "", true, false);
    if (AMethod == kAutostartMethodShortcut) {
        // Short-circuits, so a failed deletion skips the deletions after it.
        ok = ok && DeleteShortcut(name, kShortcutStartup, "") && DeleteShortcut(tray, kShortcutStartup, "");
        // When all users was chosen, the elevated step already wrote the shortcut, so no per-user
        // shortcut is made.
        if (option != siAutoStartOff)
            ok = allUsers || CreateShortcut(AProgramPath, arguments, chosenName, "", kShortcutStartup);
    } else if (AMethod == kAutostartMethodRun) {
        // Likewise, an all-users run entry was already written by the elevated step.
        if (option != siAutoStartOff)
            ok = allUsers || SetAutostartEntry(name, AProgramPath, arguments, false, false);
    }
    ShowResultMessage(ok, LanguageStrings[ok ? 660 : 661]);
}

// One row per key and value pair in AFileTypes. The row's label and buttons are made here, and its
// status and button visibility are filled in at once by UpdateRow.
TSystemIntegrationFileAssociationsDialog::TSystemIntegrationFileAssociationsDialog(const std::string& AProgName,
                                                                                   const TKeyValueArrayObj& AFileTypes,
                                                                                   const std::string& AProgramPath,
                                                                                   QWidget* AParent)
    : QDialog(AParent), FProgName(AProgName), FProgramPath(AProgramPath)
{
    SetUpForm(*this, 636, 400);
    auto* panel = new TRawPanel(this);
    QVBoxLayout* stack = StackOf(panel);
    static_cast<QVBoxLayout*>(layout())->addWidget(panel);

    const int32_t count = AFileTypes.Count();
    for (int32_t i = 0; i < count; ++i) {
        TSystemIntegrationFileAssociationsRec row;
        row.Extension = AFileTypes.GetKey(i);
        row.Description = AFileTypes.GetValueAt(i);
        AddHeading(stack, Utf8ToQString(row.Description));
        row.StatusLabel = new TColumnLabel(panel);
        row.StatusLabel->setObjectName(QStringLiteral("la_status_%1").arg(i));
        // Formatting lets UpdateRow's status text carry the label's \b and \c codes, and the tabs
        // line the values up in a column.
        row.StatusLabel->SetFormattingEnabled(true);
        row.StatusLabel->SetAutoSize(true);
        stack->addSpacing(10);
        stack->addWidget(row.StatusLabel, 0, Qt::AlignTop);
        stack->addSpacing(8);

        auto* rowPanel = new TRawPanel(panel);
        auto* buttons = new QHBoxLayout(rowPanel);
        buttons->setContentsMargins(0, 5, 0, 10);
        buttons->setSpacing(5);
        row.AssociateButton = MakeButton(642, QStringLiteral("bt_associate_%1").arg(i));
        // Associate tags start at 1 and Delete tags are ~i. Row 0 gets 1 and -1, row 2 gets 3 and
        // -3, so both signs decode to the same row.
        row.AssociateButton->setProperty("tag", i + 1);
        row.DeleteButton = MakeButton(643, QStringLiteral("bt_delete_%1").arg(i));
        row.DeleteButton->setProperty("tag", ~i);
        for (QPushButton* button : {row.AssociateButton, row.DeleteButton}) {
            buttons->addWidget(button);
            // Both buttons share one handler; the captured pointer serves as the sender, and the
            // handler reads its tag.
            connect(button, &QPushButton::clicked, this, [this, button] { AssociateButtonClick(button); });
        }
        buttons->addStretch(1);
        // The Close button sits in the last row; a dialog without rows still
        // gets it in a row of its own, since the show handler focuses it.
        if (i == count - 1) {
            FCloseButton = MakeButton(181, QStringLiteral("bt_close"));
            buttons->addWidget(FCloseButton);
        }
        stack->addWidget(rowPanel);
        stack->addSpacing(5);
        FRows.push_back(row);
        // The record is pushed first so that the index it passes is valid.
        UpdateRow(FRows.size() - 1);
    }
    // Reached only when AFileTypes is empty.
    if (!FCloseButton) {
        auto* rowPanel = new TRawPanel(panel);
        auto* buttons = new QHBoxLayout(rowPanel);
        buttons->setContentsMargins(0, 5, 0, 10);
        buttons->addStretch(1);
        FCloseButton = MakeButton(181, QStringLiteral("bt_close"));
        buttons->addWidget(FCloseButton);
        stack->addWidget(rowPanel);
    }
    connect(FCloseButton, &QPushButton::clicked, this, [this] { done(kModalOK); });
}

// Clears only the row records; the widgets they point to belong to the dialog's panels.
TSystemIntegrationFileAssociationsDialog::~TSystemIntegrationFileAssociationsDialog() { FormDestroyProc(); }

void TSystemIntegrationFileAssociationsDialog::showEvent(QShowEvent* AEvent)
{
    // Focus is set after the base handler, so Close holds the focus when the dialog opens.
    QDialog::showEvent(AEvent);
    FormShowProc();
}

void TSystemIntegrationFileAssociationsDialog::FormShowProc()
{
    if (FCloseButton)
        FCloseButton->setFocus();
}

void TSystemIntegrationFileAssociationsDialog::FormDestroyProc() { FRows.clear(); }

void TSystemIntegrationFileAssociationsDialog::UpdateRow(size_t ARow)
{
    if (ARow >= FRows.size())
        return;
    TSystemIntegrationFileAssociationsRec& row = FRows[ARow];
    // Read fresh on each call, so the row shows the association as it is now, even one changed
    // outside this dialog.
    const std::string current = GetFileAssociationCommand(row.Extension);
    const bool ours = current != kAbsentText && IsSameProgramPath(current, FProgramPath);
    std::string status =
        LanguageStrings[249] + ":\t" + UTF8UpperCase(row.Extension) + kCRLF + LanguageStrings[199] + ": \t";
    // When the type belongs to another program, a third line shows that program's command.
    if (current == kAbsentText)
        status += "\\b\\c9B0000 " + LanguageStrings[640];
    else if (ours)
        status += "\\b\\c007500 " + LanguageStrings[639];
    else
        status += "\\b\\c9B0000 " + LanguageStrings[641] + kCRLF + " \t" + current;
    row.StatusLabel->SetCaption(status);
    // Exactly one of the two buttons is visible: Delete when the type is ours, Associate
    // otherwise.
    row.AssociateButton->setVisible(!ours);
    row.DeleteButton->setVisible(ours);
}

void TSystemIntegrationFileAssociationsDialog::AssociateButtonClick(QObject* Sender)
{
    if (!Sender)
        return;
    const int tag = Sender->property("tag").toInt();
    // Tag 3 selects row 2 to associate, and tag -3 gives ~(-3) = 2 to remove. A sender without a
    // tag reads 0, which becomes ~0 cast to size_t and fails the bounds check.
    const size_t row = static_cast<size_t>(tag >= 1 ? tag - 1 : ~tag);
    if (row >= FRows.size())
        return;
    const std::string extension = FRows[row].Extension;
    if (tag >= 1) {
        const std::string current = GetFileAssociationCommand(extension);
        // Taking a type from another program needs a yes; a no changes nothing.
        if (current != kAbsentText && !IsSameProgramPath(current, FProgramPath) &&
            !AskYesNo(LanguageStrings[3],
                      WithExtension(648, extension) + kCRLF + kCRLF + current + kCRLF + kCRLF +
                          WithExtension(649, extension),
                      LanguageStrings[150], LanguageStrings[151], TButtonIcons::Shown))
            return;
        // The description passed is "<program name> <type description>", which sets the file id.
        // "%1" is the file placeholder, and the empty icon selects the program's own.
        const bool ok =
            AssociateFileType(extension, FProgName + " " + FRows[row].Description, FProgramPath, "%1", "", true);
        // The row is refreshed before the message, so it is already current while the message
        // shows.
        UpdateRow(row);
        ShowResultMessage(ok, WithExtension(ok ? 644 : 645, extension));
    } else {
        const bool ok = RemoveFileAssociation(extension, true);
        UpdateRow(row);
        ShowResultMessage(ok, LanguageStrings[ok ? 646 : 647]);
    }
}

void ShowFileAssociationsDialog(const std::string& AProgName, const std::string& AProgramPath,
                                const TKeyValueArrayObj& AFileTypes)
{
    TSystemIntegrationFileAssociationsDialog dialog(AProgName, AFileTypes, AProgramPath);
    CenterOnMainForm(dialog);
    // The result is ignored, because whether the dialog is closed or cancelled, its changes were
    // already made at each click.
    RunModalDialog(dialog);
}
