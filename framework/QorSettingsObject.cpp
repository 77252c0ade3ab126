// The registry: declaration, reading, folders, resetting and the save switches.

#include "QorSettingsObject.h"

#include "LanguageStrings.h"
#include "QorSettingsKinds.h"
#include "QorBasic.h"
#include "QorTextFiles.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// An integer text: trimmed, not empty, a 32-bit integer in the form settings
// documents and controls read ("$" hex included), so both agree on a value.
bool IntegerText(const std::string& AText, int32_t& AValue) { return TryStrToIntOrHex(Trim(AText), AValue); }

// Text that is not an integer gives 0, so "  42 " gives 42 and "abc" or "" gives 0; the adders use
// this for an item's Value when its default is text.
int32_t IntegerOrZero(const std::string& AText)
{
    int32_t value = 0;
    return IntegerText(AText, value) ? value : 0;
}

} // namespace

std::string ByLanguage(int32_t ALanguage, std::string_view AEnglish, std::string_view AGerman,
                       std::string_view ASpanish, std::string_view AFrench)
{
    // Every language number other than 1, 4 and 6 takes the English text, negative ones and 0
    // included.
    switch (ALanguage) {
    case 1:
        return std::string(AGerman);
    case 4:
        return std::string(ASpanish);
    case 6:
        return std::string(AFrench);
    default:
        return std::string(AEnglish);
    }
}

std::string MakerWebHost(int32_t ALanguage)
{
    return ByLanguage(ALanguage, "www.vendaromedia.example", "de.vendaromedia.example", "es.vendaromedia.example",
                      "fr.vendaromedia.example");
}

std::string TSettingsObj::GetLanguageText(const std::string& AEnglish, const std::string& AGerman,
                                          const std::string& ASpanish, const std::string& AFrench) const
{
    return ByLanguage(FLanguage, AEnglish, AGerman, ASpanish, AFrench);
}

void TSettingsObj::GetFileAssociationList(TKeyValueArrayObj& AList) const
{
    // The settings extension comes first, with LanguageStrings entry 11 as its description, and
    // only while FileExtensionSettings is on.
    if (FileExtensionSettings)
        AList.Add(FProgFileExtSettings, LanguageStrings[11]);
    for (const std::string& line : FileExtensions) {
        // The split is at the first "|": "txt|Text files" adds "txt" and "Text files", and "a|b|c"
        // adds "a" and "b|c". A line without "|" adds nothing.
        const size_t bar = line.find('|');
        if (bar != std::string::npos)
            AList.Add(Trim(line.substr(0, bar)), Trim(line.substr(bar + 1)));
    }
}

// A null identity is replaced by a fresh one. FIdentity is declared before the reference members,
// so it exists when they bind to its fields, and it never dangles.
TSettingsObj::TSettingsObj(std::shared_ptr<TProgIdentity> AIdentity)
    : FIdentity(AIdentity ? std::move(AIdentity) : std::make_shared<TProgIdentity>())
{
    // The start file name is therefore "start.cfg" from construction on.
    SetProgFileExtSettings("cfg");
}

void TSettingsObj::SetProgFileExtSettings(const std::string& AValue)
{
    FProgFileExtSettings = AValue;
    // AValue goes in as given, without a dot: "ini" gives "start.ini".
    FStartFileName = "start." + AValue;
}

void TSettingsObj::SetLanguage(int32_t ALanguage)
{
    // The first call fills the table even for English, the language a new
    // settings object starts in: a host without the program object has
    // nothing else that fills it.
    if (ALanguage != FLanguage || LanguageStrings.Length() == 0)
        ::SetLanguage(ALanguage);
    // The observer is told even when the language did not change, so a repeated call still
    // relabels an open window.
    FLanguage = ALanguage;
    if (WindowObserver)
        WindowObserver->Relabel(ALanguage);
}

void TSettingsObj::SetSaveSwitch(bool& ASwitch, bool AValue)
{
    // Setting a switch to the value it already has fires nothing, so OnSaveSettingsChange runs
    // only on real changes.
    if (AValue == ASwitch)
        return;
    ASwitch = AValue;
    if (OnSaveSettingsChange)
        OnSaveSettingsChange();
}

void TSettingsObj::SetAutoSaveOnExit(bool AValue) { SetSaveSwitch(FAutoSaveOnExit, AValue); }

void TSettingsObj::SetSaveToAppDir(bool AValue) { SetSaveSwitch(FSaveToAppDir, AValue); }

void TSettingsObj::SetSaveWindowSize(bool AValue) { SetSaveSwitch(FSaveWindowSize, AValue); }

// ---- declaration ----

int32_t TSettingsObj::AddPage(int32_t ACaptionID, const std::string& AName)
{
    // The caption id is also the page's menu caption. A new page has no menu divider.
    FPages.push_back(TSettingsObjPage{ACaptionID, ACaptionID, false, AName});
    // Page indices count from 0 in the order AddPage is called.
    return static_cast<int32_t>(FPages.size()) - 1;
}

int32_t TSettingsObj::AddItem(int32_t APage, int32_t ACaptionID, bool AStore, const std::string& AKey, int32_t AValue,
                              const std::string& AText, bool ABesidePrevious, int32_t ALeft, int32_t AWidth)
{
    TSettingsObjItem item;
    item.Page = APage;
    // ID is the index the item is about to take, which is the same number AddItem returns.
    item.ID = static_cast<int32_t>(FItems.size());
    item.Store = AStore;
    item.CaptionID = ACaptionID;
    item.Key = AKey;
    // Value and Text start equal to their defaults; resetting copies the defaults back.
    item.Value = item.DefaultValue = AValue;
    item.Text = item.DefaultText = AText;
    item.BesidePrevious = ABesidePrevious;
    item.Left = ALeft;
    item.Width = AWidth;
    FItems.push_back(std::move(item));
    return static_cast<int32_t>(FItems.size()) - 1;
}

int32_t TSettingsObj::AddLabel(int32_t APage, int32_t ACaptionID, bool AHeading, bool ABesidePrevious, int32_t ALeft,
                               int32_t AWidth)
{
    // Labels and headings are not stored and have no key, so they never reach a settings file.
    const int32_t id = AddItem(APage, ACaptionID, false, "", 0, "", ABesidePrevious, ALeft, AWidth);
    FItems[id].Kind = AHeading ? ctHeading : ctLabel;
    return id;
}

int32_t TSettingsObj::AddCheckBox(int32_t APage, int32_t ACaptionID, bool AIsRadioButton, const std::string& AKey,
                                  bool ADefault, bool ABesidePrevious, int32_t ALeft)
{
    // The bool default is kept twice: Value from BoolToInt and Text from BoolToStr01.
    // GetSettingBool reads only the Value.
    const int32_t id =
        AddItem(APage, ACaptionID, true, AKey, BoolToInt(ADefault), BoolToStr01(ADefault), ABesidePrevious, ALeft, 0);
    FItems[id].Kind = AIsRadioButton ? ctRadioButton : ctCheckBox;
    return id;
}

int32_t TSettingsObj::AddSaveSettingsCheckBox(int32_t ACaptionID, const std::string& AKey, bool ADefault)
{
    // Items of the save page are always check boxes on kSettingsPageSave, never placed beside a
    // previous item and never indented.
    const int32_t id =
        AddItem(kSettingsPageSave, ACaptionID, true, AKey, BoolToInt(ADefault), BoolToStr01(ADefault), false, 0, 0);
    FItems[id].Kind = ctCheckBox;
    return id;
}

int32_t TSettingsObj::AddEdit(int32_t APage, const std::string& AKey, const std::string& ADefault, bool ABesidePrevious,
                              int32_t ALeft, int32_t AWidth)
{
    // An edit has caption id 0. Its Value is the integer reading of the default, 0 when the
    // default is not an integer.
    const int32_t id = AddItem(APage, 0, true, AKey, IntegerOrZero(ADefault), ADefault, ABesidePrevious, ALeft, AWidth);
    FItems[id].Kind = ctEdit;
    return id;
}

int32_t TSettingsObj::AddComboBox(int32_t APage, int32_t ACaptionID, bool AKind9, const std::string& AKey,
                                  const TStrArray& AItems, const std::string& ADefault, bool ABesidePrevious,
                                  int32_t ALeft, int32_t AWidth)
{
    const int32_t id =
        AddItem(APage, ACaptionID, true, AKey, IntegerOrZero(ADefault), ADefault, ABesidePrevious, ALeft, AWidth);
    // AKind9 picks kind 9 (ctComboBoxTextRight); otherwise kind 8.
    FItems[id].Kind = AKind9 ? ctComboBoxTextRight : ctComboBoxTextTop;
    FItems[id].Items = AItems;
    return id;
}

int32_t TSettingsObj::AddRadioGroup(int32_t APage, const std::string& AKey, int32_t ADefault)
{
    // The group's Text is the decimal form of its default, so 3 gives "3". Caption id -1 marks
    // that the group has no caption.
    const int32_t id = AddItem(APage, -1, true, AKey, ADefault, std::to_string(ADefault), false, 0, 0);
    FItems[id].Kind = ctRadioGroup;
    return id;
}

int32_t TSettingsObj::AddRadioButton(int32_t APage, int32_t AGroupID, int32_t AValue, const std::string& AValueText,
                                     int32_t ACaptionID, bool ABesidePrevious, int32_t ALeft, int32_t AWidth)
{
    // A group id that names no item is the declaring program's error; the
    // button then simply starts unchecked and belongs to no group's list.
    const bool checked = ValidID(AGroupID) && FItems[AGroupID].DefaultValue == AValue;
    const int32_t id =
        AddItem(APage, ACaptionID, false, "", BoolToInt(checked), BoolToStr01(checked), ABesidePrevious, ALeft, AWidth);
    TSettingsObjItem& item = FItems[id];
    item.Kind = ctRadioGroupButton;
    // This overwrites the setting id with the button's value, so a grouped button's ID is not its
    // index. Callers must keep the returned id, which is still the index.
    item.ID = AValue;
    item.ValueText = AValueText;
    item.Group = AGroupID;
    // The group's Children hold the buttons' setting ids in declaration order; RadioValueByName
    // searches them in that order.
    if (ValidID(AGroupID))
        FItems[AGroupID].Children.push_back(id);
    return id;
}

int32_t TSettingsObj::AddResetButton(int32_t APage, int32_t ACaptionID, const TIntArray& AIDs, bool ABesidePrevious,
                                     int32_t ALeft)
{
    std::string text;
    // The ids are joined with commas and no spaces: {3, 5, 8} gives "3,5,8", and an empty list
    // gives "".
    for (size_t i = 0; i < AIDs.size(); ++i) {
        if (i > 0)
            text += ",";
        text += std::to_string(AIDs[i]);
    }
    const int32_t id = AddItem(APage, ACaptionID, false, "", 0, text, ABesidePrevious, ALeft, 0);
    FItems[id].Kind = ctResetButton;
    return id;
}

int32_t TSettingsObj::AddCaptionedField(int32_t APage, int32_t AKind, int32_t ACaptionID, const std::string& AKey,
                                        const std::string& ADefault, bool ABesidePrevious, int32_t ALeft,
                                        int32_t AWidth)
{
    // Whether a kind may be added here is decided by its row in SettingsKind, not by a list of
    // numbers in this file.
    if (!SettingsKind(AKind).CaptionedField)
        return -1;
    const int32_t id = AddItem(APage, ACaptionID, true, AKey, 0, ADefault, ABesidePrevious, ALeft, AWidth);
    TSettingsObjItem& item = FItems[id];
    item.Kind = AKind;
    // The Kind must be set before this call, because ValueFromText falls back on the kind's
    // ValueOfName. With kind 0 still in place, a text form such as a name would read as 0.
    item.Value = item.DefaultValue = ValueFromText(item);
    return id;
}

int32_t TSettingsObj::AddPlainComboBox(int32_t APage, const std::string& AKey, const TStrArray& AItems,
                                       const std::string& ADefault, bool ABesidePrevious, int32_t ALeft, int32_t AWidth)
{
    const int32_t id = AddItem(APage, 0, true, AKey, IntegerOrZero(ADefault), ADefault, ABesidePrevious, ALeft, AWidth);
    FItems[id].Kind = ctComboBox;
    FItems[id].Items = AItems;
    return id;
}

int32_t TSettingsObj::AddMemoButton(int32_t APage, int32_t ACaptionID, int32_t ADescriptionID, const std::string& AKey,
                                    const std::string& ADefault, bool ABesidePrevious, int32_t ALeft)
{
    const int32_t id =
        AddItem(APage, ACaptionID, true, AKey, IntegerOrZero(ADefault), ADefault, ABesidePrevious, ALeft, 0);
    FItems[id].Kind = ctMemoButton;
    FItems[id].DescriptionID = ADescriptionID;
    return id;
}

int32_t TSettingsObj::AddButton(int32_t APage, int32_t ACaptionID, const std::string& AText, bool ABesidePrevious,
                                int32_t ALeft)
{
    // The program's text is kept as the button's Text. Its Value is that text's integer reading,
    // or 0.
    const int32_t id = AddItem(APage, ACaptionID, false, "", IntegerOrZero(AText), AText, ABesidePrevious, ALeft, 0);
    FItems[id].Kind = ctButton;
    return id;
}

int32_t TSettingsObj::AddFileListColumnsButton(int32_t APage, int32_t ACaptionID,
                                               TRegisteredFileListView* ALinkedObject, bool ABesidePrevious,
                                               int32_t ALeft)
{
    const int32_t id = AddItem(APage, ACaptionID, false, "", 0, "", ABesidePrevious, ALeft, 0);
    FItems[id].Kind = ctFileListColumnsButton;
    // The settings object stores the pointer without owning or checking it.
    FItems[id].LinkedObject = ALinkedObject;
    return id;
}

int32_t TSettingsObj::AddCharCheckBox(int32_t APage, int32_t ACaptionID, const std::string& AChars, int32_t ALinkedItem,
                                      bool ABesidePrevious, int32_t ALeft)
{
    // The characters are kept as the item's Text. ALinkedItem is stored as given, without checking
    // that it names an item.
    const int32_t id = AddItem(APage, ACaptionID, false, "", 0, AChars, ABesidePrevious, ALeft, 0);
    FItems[id].Kind = ctCharCheckBox;
    FItems[id].LinkedItem = ALinkedItem;
    return id;
}

// Any id outside the item range gives null.
TSettingsObjItem* TSettingsObj::Item(int32_t AID) { return ValidID(AID) ? &FItems[AID] : nullptr; }

int32_t TSettingsObj::ValueFromText(const TSettingsObjItem& AItem) const
{
    // The text is tried as an integer first. Only when that fails does the kind's ValueOfName read
    // it as a name, and a kind without ValueOfName gives 0.
    const std::string text = Trim(AItem.Text);
    int32_t value = 0;
    if (IntegerText(text, value))
        return value;
    const TSettingsKind& kind = SettingsKind(AItem.Kind);
    return kind.ValueOfName ? kind.ValueOfName(*this, AItem, text) : 0;
}

int32_t TSettingsObj::RadioValueByName(int32_t AGroupID, const std::string& AName, int32_t ADefault) const
{
    if (!ValidID(AGroupID))
        return ADefault;
    // The first child whose value name matches wins. Child ids outside the item range are skipped,
    // and the comparison is case-sensitive.
    for (const int32_t child : FItems[AGroupID].Children)
        if (ValidID(child) && FItems[child].ValueText == AName)
            return FItems[child].ID;
    return ADefault;
}

// ---- reading ----

std::string TSettingsObj::GetSettingString(int32_t AID, const std::string& ADefault) const
{
    // The Text is returned exactly as stored, not trimmed.
    return ValidID(AID) ? FItems[AID].Text : ADefault;
}

bool TSettingsObj::GetSettingBool(int32_t AID, bool ADefault) const
{
    // Only Value 1 counts as true; 2 or -1 give false.
    return ValidID(AID) ? FItems[AID].Value == 1 : ADefault;
}

int32_t TSettingsObj::GetSettingInt(int32_t AID, int32_t ADefault) const
{
    if (!ValidID(AID))
        return ADefault;
    const TSettingsObjItem& item = FItems[AID];
    int32_t value = 0;
    // Integer text wins. Otherwise the text is read as a decimal number with the item's Value as
    // the fallback, so unreadable text ends as that Value.
    if (IntegerText(item.Text, value))
        return value;
    const long double number = StrToFloatDefAnySep(item.Text, item.Value);
    // NaN or infinite text gives the item's Value.
    if (!std::isfinite(number))
        return item.Value;
    // A hand-edited file may hold any size of number; it ends at the 32-bit bounds.
    const long double rounded = std::nearbyint(number);
    // The bounds are compared as long double before the cast, because casting a number outside
    // int32 range is undefined. "1e12" gives INT32_MAX.
    if (rounded <= static_cast<long double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (rounded >= static_cast<long double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

bool TSettingsObj::GetPageMenuDivider(int32_t AIndex) const
{
    // Only the program's own page indices are accepted; the built-in page numbers from 7000 on
    // give false.
    return AIndex >= 0 && AIndex < CustomTabCount() && FPages[AIndex].MenuDivider;
}

void TSettingsObj::GetPageCaption(int32_t AIndex, std::string& ACaption) const
{
    // The caption is read from LanguageStrings, so it follows the language in force at the time of
    // the call.
    if (AIndex >= 0 && AIndex < CustomTabCount())
        ACaption = LanguageStrings[FPages[AIndex].MenuCaptionID];
}

// ---- folders ----

void TSettingsObj::GetActiveSettingsFolder(std::string& APath) const
{
    // The save-to-program-folder switch decides which folder counts as the active one.
    if (FSaveToAppDir)
        APath = GetConfigProgramFolder();
    else
        GetSettingsFolder(ProgName, APath);
}

void TSettingsObj::GetSettingsFolders(TStrArray& AFolders) const
{
    AFolders.clear();
    std::string folder;
    GetSettingsFolder(ProgName, folder);
    if (!folder.empty())
        AFolders.push_back(folder);
    // The program folder is added after the per-user folder, and either is left out when empty.
    folder = GetConfigProgramFolder();
    if (!folder.empty())
        AFolders.push_back(folder);
}

void TSettingsObj::GetSettingsFilePath(const std::string& AFileName, std::string& APath) const
{
    GetActiveSettingsFolder(APath);
    // The file name is appended directly, with no separator added. An unknown folder leaves APath
    // empty instead of giving a bare file name.
    if (!APath.empty())
        APath += AFileName;
}

void TSettingsObj::FindSettingsFiles(const std::string& AFileName, bool AOnlyExisting, TStrArray& AFiles) const
{
    AFiles.clear();
    TStrArray folders;
    GetSettingsFolders(folders);
    for (const std::string& folder : folders) {
        const std::string path = folder + AFileName;
        // This overload of exists reports failures through the error code instead of throwing, so
        // a path that cannot be checked counts as missing.
        std::error_code error;
        // With AOnlyExisting false, every folder's candidate path is listed whether or not the
        // file exists.
        if (!AOnlyExisting || std::filesystem::exists(path, error))
            AFiles.push_back(path);
    }
}

// ---- reset and exit ----

void TSettingsObj::ResetCodePage()
{
    // UTF-8 without a byte order mark is the default that resetting restores.
    CodePage = kEncodingUTF8;
    CodePageWriteBOM = false;
}

void TSettingsObj::ResetItemToDefault(int32_t AID)
{
    if (!ValidID(AID))
        return;
    TSettingsObjItem& item = FItems[AID];
    // Only this item is reset: no registered control and no event. The window refreshes only kinds
    // whose row sets ShowsReset.
    item.Text = item.DefaultText;
    item.Value = item.DefaultValue;
    if (WindowObserver && SettingsKind(item.Kind).ShowsReset)
        WindowObserver->RefreshItemControl(AID);
}

void TSettingsObj::ResetToDefaults()
{
    ResetCodePage();
    // The values are reset first, then the registered controls, then the window. OnResetSettings
    // runs last, so its handler sees both the reset values and the refreshed window.
    for (TSettingsObjItem& item : FItems) {
        item.Text = item.DefaultText;
        item.Value = item.DefaultValue;
    }
    if (RegisteredControls)
        RegisteredControls->ResetRegisteredControls();
    if (WindowObserver)
        WindowObserver->RefreshWindowControls();
    if (OnResetSettings)
        OnResetSettings(*this);
}

bool TSettingsObj::SaveOnExit()
{
    // After Delete the settings stay deleted for the rest of the run: writing
    // them back on closing would undo what the user just asked for.
    if (!FAutoSaveOnExit || BatchMode || FSettingsDeleted)
        return true;
    // This saves in the current save mode, merged with the file and without a message; a failure
    // shows only as the False result.
    return SaveSettings(SaveMode(), FStartFileName, false, true);
}

// ---- registered controls ----

void TSettingsObj::SetLanguageOfRegisteredControls(int32_t ALanguage)
{
    // Each forwarding call does nothing while no registered controls are installed.
    if (RegisteredControls)
        RegisteredControls->SetLanguageOfRegisteredControls(ALanguage);
}

void TSettingsObj::SetURLAppendixOfRegisteredControls(const std::string& AURLAppendix,
                                                      const std::string& AURLAppendixForURLPart)
{
    if (RegisteredControls)
        RegisteredControls->SetURLAppendixOfRegisteredControls(AURLAppendix, AURLAppendixForURLPart);
}

void TSettingsObj::InstallRegisteredNameCallbacks()
{
    if (RegisteredControls)
        RegisteredControls->InstallRegisteredNameCallbacks();
}

bool TSettingsObj::SaveSplitterPositions(TConfigSaver& ADocument)
{
    if (RegisteredControls)
        RegisteredControls->SaveSplitterPositions(ADocument);
    // The result is True even when there are no registered controls or nothing was written.
    return true;
}

bool TSettingsObj::LoadSplitterPositions(TConfigSaver& ADocument)
{
    if (RegisteredControls)
        RegisteredControls->LoadSplitterPositions(ADocument);
    return true;
}
