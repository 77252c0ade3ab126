// The options page's language layer, folder chooser and action-list commands.

#include "SettingsContainerSpr.h"

#include "SettingsContainerDialogsSpr.h"
#include "SettingsContainerKinds.h"
#include "SettingsContainerSprFiles.h"

#include "AdvancedComboBox.h"
#include "CodeListComboBox.h"
#include "CodePageNames.h"
#include "EditWithButton.h"
#include "EventGuard.h"
#include "LanguageStrings.h"
#include "OptionsDialogSupport.h"
#include "PaddingButton.h"
#include "QorBasic.h"
#include "QorDialogs.h"
#include "QorDirSelectDialogSpr.h"
#include "QorTextFiles.h"
#include "QtBridge.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <filesystem>
#include <system_error>

namespace {

constexpr int32_t kTextError = 7;
constexpr int32_t kTextOptions = 19;
constexpr int32_t kTextOK = 149;
constexpr int32_t kTextCancel = 157;
constexpr int32_t kTextName = 195;
constexpr int32_t kTextNewActionList = 604;
constexpr int32_t kUTF8 = 65001;

constexpr int32_t kEditorNew = 1;
constexpr int32_t kEditorEdit = 2;

const char* const kMessageExists =
    "Eine Actionlist mit diesem Namen existiert bereits. Bitte wählen Sie einen anderen Namen.";
const char* const kMessageNotCreated = "Actionliste konnte nicht erstellt werden.";
const char* const kMessageNotDeleted = "Actionliste konnte nicht gelöscht werden.";
const char* const kMessageNotOffered =
    "Eine Actionliste, deren Name mit einem Punkt beginnt, wäre eine versteckte Datei und würde nicht angeboten. "
    "Bitte wählen Sie einen anderen Namen.";

// Why a list the box names cannot be opened or deleted: a name that would
// leave the folder, or a list missing from it.
std::string RefusedNameMessage(const std::string& AName, bool ADeleting)
{
    return "Der Name \"" + AName +
        "\" ist kein gültiger Name einer Actionliste: Er darf weder \"/\" noch Steuerzeichen enthalten und "
        "nicht \".\" oder \"..\" sein. Die Actionliste wurde nicht " +
        (ADeleting ? "gelöscht." : "geöffnet.");
}

std::string MissingListMessage(const std::string& AName, const std::string& AFolder, bool ADeleting)
{
    return "Die Actionliste \"" + AName + "\" fehlt in ihrem Ordner und konnte nicht " +
        (ADeleting ? "gelöscht" : "geöffnet") + " werden.\n" + AFolder;
}

bool PathExists(const std::string& APath)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(APath), error);
}

} // namespace

TSettingsContainerSpr::TSettingsContainerSpr(QWidget* AOwner) : TSettingsContainer(AOwner)
{
    TextLookup = [this](int32_t ATextId) { return GetLanguageText(ATextId); };
    MemoEditor = [this](int32_t AControlIndex, const std::string& ACaption, const std::string& AText) {
        OpenMemoDialog(AControlIndex, ACaption, AText);
    };
    OnActionListButton = [this](QObject* ASender) { ActionListCommand(ASender); };
}

TSettingsContainerSpr::~TSettingsContainerSpr() = default;

void TSettingsContainerSpr::SaveSettings(TConfigSaver& ASettings) { TSettingsContainer::SaveSettings(ASettings); }

void TSettingsContainerSpr::LoadSettings(TConfigSaver& ASettings) { TSettingsContainer::LoadSettings(ASettings); }

void TSettingsContainerSpr::SetURLAppendix(const std::string& AValue) { SetURLAppendixValue(AValue); }

void TSettingsContainerSpr::SetURLAppendixForURLPart(const std::string& AValue)
{
    SetURLAppendixForURLPartValue(AValue);
}

std::string TSettingsContainerSpr::GetLanguageText(int32_t ATextId) const { return LanguageStrings[ATextId]; }

void TSettingsContainerSpr::SetLanguage(int32_t ALanguage)
{
    Language = ALanguage;
    if (LanguageStrings.Length() == 0)
        return;
    // Texts of other lengths wrap to other heights: the control the user
    // looks at stays where it is.
    const TPlace place = Place();
    SetStrCaptionOptionButtons(GetLanguageText(kTextOptions));
    for (int32_t t = 0; t < TabCount(); ++t)
        if (const TSettingsContainerTab& tab = *Tabs[static_cast<size_t>(t)]; tab.CaptionTextId != -1)
            SetTabCaption(t, TextOf(tab.CaptionTextId, tab.Caption));
    for (size_t i = 0; i < Items.size(); ++i) {
        const TSettingsContainerControl& item = Items[i];
        const TSettingsContainerKind& kind = SettingsContainerKind(item.Kind);
        TScRelabel relabel;
        relabel.Language = ALanguage;
        relabel.HasCaption = item.CaptionTextId != -1;
        relabel.Caption = TextOf(item.CaptionTextId, item.Caption);
        if (item.CaptionTextId != -1 || item.DefaultTextId != -1) {
            if (kind.Relabel)
                kind.Relabel(*this, item, relabel);
        } else if (kind.RelabelUnnamed) {
            kind.RelabelUnnamed(*this, static_cast<int32_t>(i), relabel);
        }
        // A picker refilled in the new language shows the record again.
        if (kind.RelabelEntries) {
            kind.RelabelEntries(*this, item, relabel);
            if (kind.Write && item.Included && ControlOf(item))
                WithUpdating([&] { kind.Write(*this, item); });
        }
    }
    UpdateTabCounts();
    // The windows the page opened speak the new language too.
    for (const auto& [index, window] : FMemoDialogs)
        if (window.Dialog)
            window.Dialog->Relabel(Utf8ToQString(MemoCaption(index)));
    RelabelListItemWindows();
    RelabelActionListEditors();
    KeepPlace(place);
}

void TSettingsContainerSpr::InstallNameCallbacks()
{
    CreateControls();
    using IK = TSettingsContainerItemKind;
    for (const auto& item : Items) {
        if (auto* codes = qobject_cast<TCodeListComboBox*>(ControlOf(item))) {
            if (item.Kind == IK::CodePage)
                codes->DisplayNameFunc = CodePageDisplayName;
            else if (item.Kind == IK::LineBreak)
                codes->DisplayNameFunc = LineBreakDisplayName;
        }
        if (auto* folder = qobject_cast<TEditWithButton*>(ControlOf(item)); folder && item.Kind == IK::Folder)
            folder->OnButtonClick = [this](QObject* ASender) { EditFolderClick(ASender); };
    }
}

void TSettingsContainerSpr::ResetToDefault()
{
    Model().ApplyTranslatedDefaults();
    TSettingsContainer::ResetToDefault();
}

void TSettingsContainerSpr::EditFolderClick(QObject* Sender)
{
    auto* field = qobject_cast<TEditWithButton*>(Sender);
    const int32_t index = ItemIndexOf(field);
    if (!field || index < 0)
        return;
    TDirSelectDialogSpr chooser(false);
    chooser.SetInitialDir(Items[static_cast<size_t>(index)].ValueText);
    if (!chooser.Execute())
        return;
    Model().SetValue(index, chooser.SelectedDir(), Items[static_cast<size_t>(index)].ValueInt);
    // The field reports the new folder as the user's change.
    field->SetValue(chooser.SelectedDir());
}

void TSettingsContainerSpr::ActionListCommand(QObject* Sender)
{
    auto* button = qobject_cast<TPaddingButton*>(Sender);
    if (!button)
        return;
    const int32_t index = ItemIndexOf(button->parentWidget());
    std::string folder, name, extension;
    if (index < 0 || !GetActionListInfo(index, folder, name, extension))
        return;
    const TSettingsContainerControl& item = Items[static_cast<size_t>(index)];
    TSettingsContainerActionListWrapper& list = ActionLists[static_cast<size_t>(item.RefIndex)];
    auto* combo = qobject_cast<TAdvancedComboBox*>(ControlOf(item));
    auto showError = [this](const std::string& AText) {
        ShowOKDialog(GetLanguageText(kTextError), AText, GetLanguageText(kTextOK));
    };
    // Where the list should have gone, so the user can see why it could not.
    const std::string notCreated = std::string(kMessageNotCreated) + "\n" + folder;
    std::string path;
    int32_t mode = 0;
    switch (RowButtonNumber(button)) {
    case 1: {
        std::string typed;
        ShowInputEditDialog(GetLanguageText(kTextNewActionList), CaptionWithColon(GetLanguageText(kTextName)),
                            GetLanguageText(kTextOK), GetLanguageText(kTextCancel),
                            GetLanguageText(kTextNewActionList), false, typed);
        if (typed == kAbsentText || typed.empty())
            return;
        if (!ActionListPath(folder, typed, extension, path)) {
            showError(notCreated);
            return;
        }
        if (!IsOfferedActionListName(typed)) {
            showError(kMessageNotOffered);
            return;
        }
        if (PathExists(path)) {
            showError(kMessageExists);
            return;
        }
        if (!SaveTextFile("", path, kUTF8, TSaveMode::Replace, TBOMMode::NoBOM)) {
            showError(notCreated);
            return;
        }
        const QSignalBlocker blocker(combo);
        // A missing list of this name is there again.
        combo->DeleteItemsWithText(typed);
        combo->addItem(Utf8ToQString(typed));
        combo->setCurrentIndex(combo->count() - 1);
        mode = kEditorNew;
        break;
    }
    case 2:
        if (!ActionListPath(folder, name, extension, path)) {
            showError(RefusedNameMessage(name, false));
            return;
        }
        // A list deleted or moved away meanwhile would open as an empty one.
        if (!PathExists(path)) {
            showError(MissingListMessage(name, folder, false));
            return;
        }
        mode = kEditorEdit;
        break;
    case 3: {
        if (!ActionListPath(folder, name, extension, path)) {
            showError(RefusedNameMessage(name, true));
            return;
        }
        if (!PathExists(path)) {
            showError(MissingListMessage(name, folder, true));
            return;
        }
        std::error_code error;
        if (!std::filesystem::remove(std::filesystem::path(path), error) || error) {
            showError(kMessageNotDeleted);
            return;
        }
        // An editor still open on the list goes with it: its Save would write
        // the list back while the page shows none.
        CloseActionListEditorsOf(Utf8ToQString(path));
        const QSignalBlocker blocker(combo);
        combo->DeleteItemsWithText(name);
        break;
    }
    default:
        return;
    }
    // The lists there are now, and the current one, go to the model; the
    // other rows on the same folder offer the same lists.
    const TStrArray names = FoundActionListNames(*combo);
    Model().SetActionListNames(index, names);
    Model().SetValue(index, QStringToUtf8(combo->currentText()), 0);
    ShowActionListState(item.RefIndex);
    if (mode != kEditorEdit)
        ActionListsChanged(item.RefIndex, names);
    if (mode != 0)
        OpenActionListEditor(index, path, list.FilterMode, mode);
}

void TSettingsContainerSpr::OpenMemoDialog(int32_t AControlIndex, const std::string& ACaption,
                                           const std::string& AText)
{
    // One dialog per memo: a second one would hand back its own starting text
    // on Cancel, over what the other confirmed.
    if (const auto open = FMemoDialogs.find(AControlIndex); open != FMemoDialogs.end()) {
        if (TSettingsContainerMemoDialogSpr* dialog = open->second.Dialog; dialog && dialog->isVisible()) {
            dialog->raise();
            dialog->activateWindow();
            return;
        }
        FMemoDialogs.erase(open);
    }
    const auto change = [this](QObject* ASender, int32_t AIndex, const QString& AText) {
        const bool outer = FTakingMemoDialogText;
        FTakingMemoDialogText = true;
        MemoDialogChange(ASender, AIndex, QStringToUtf8(AText));
        FTakingMemoDialogText = outer;
    };
    TSettingsContainerMemoDialogSpr* dialog =
        ShowMemoDialog(AControlIndex, Utf8ToQString(ACaption), Utf8ToQString(AText), this, change);
    FMemoDialogs[AControlIndex] = {dialog, Model().ValueOf(AControlIndex)};
    // Cancel gives the item back all it held, also that nobody had set it:
    // an untouched item goes on showing the default of the language in use.
    dialog->OnCancel = GuardedByReceiver(this, TSettingsContainerMemoDialogSprCancel([this](QObject* ASender, int32_t AIndex) {
        const auto open = FMemoDialogs.find(AIndex);
        if (open == FMemoDialogs.end() || open->second.Dialog != ASender)
            return;
        const bool outer = FTakingMemoDialogText;
        FTakingMemoDialogText = true;
        RestoreValue(AIndex, open->second.Start);
        FTakingMemoDialogText = outer;
    }));
    // The text is edited in the window while it is open: typing beside it on
    // the page would be overwritten by the window's next change or its Cancel.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(ControlOf(AControlIndex))) {
        memo->setReadOnly(true);
        connect(dialog, &QObject::destroyed, memo, [memo] { memo->setReadOnly(false); });
        // Every write of the page's own (a reset, a load, the program's
        // write, a translated default) shows in the memo, signals blocked or
        // not; the window takes the text the item holds then, so its Cancel
        // keeps it.
        connect(memo->document(), &QTextDocument::contentsChanged, dialog, [this, dialog, AControlIndex] {
            const auto open = FMemoDialogs.find(AControlIndex);
            if (FTakingMemoDialogText || open == FMemoDialogs.end() || open->second.Dialog != dialog)
                return;
            open->second.Start = Model().ValueOf(AControlIndex);
            dialog->TakeItemText(Utf8ToQString(Items[static_cast<size_t>(AControlIndex)].ValueText));
        });
    }
}

void TSettingsContainerSpr::OpenActionListEditor(int32_t AControlIndex, const std::string& AFileName,
                                                 int32_t AFilterMode, int32_t AMode)
{
    ShowActionListEditor(AControlIndex, ActionListModel, Utf8ToQString(AFileName), AFilterMode, AMode, this,
                         [this](QObject* ASender, int32_t AIndex) { ActionListEditorChange(ASender, AIndex); });
}
