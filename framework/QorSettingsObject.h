#pragma once
// The settings object: the registry of every setting a program declares, the
// framework's own switches, and saving and loading them as settings files.
//
// A program declares pages (each one tab of the settings window and one
// section of the file) and items on them; every adder returns the item's
// setting id, its index among all items of all pages, counted in declaration
// order. Each item keeps its value twice: Text, as written to the file, and
// Value, its integer reading. Values change only through loading, resetting
// and the settings window.
//
// A settings file is a TDocINI: the registered controls' sections, one section
// per page with stored items (key = Text, in setting-id order), "textfiles"
// with the code page when TabCodePage is on, "settings" with the three save
// switches and the items of the save page when TabSaveSettings is on, then
// whatever OnSaveSettings adds. A save reports the writer's real result; a
// failed save leaves the old file as it was.
//
// The object reaches the user and the settings window only through the small
// interfaces below, which the window layer installs; an interface left unset
// is skipped. Exceptions thrown by event handlers pass on to the caller.

#include "QorArrayObjects.h"
#include "QorConfig.h"
#include "QorTypes.h"
#include "SprConsts.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The built-in pages of the settings window.
inline constexpr int32_t kSettingsPageCodePage = 7000;
inline constexpr int32_t kSettingsPageLanguage = 7001;
inline constexpr int32_t kSettingsPageSave = 7002;
inline constexpr int32_t kSettingsPageSystemIntegration = 7003;

// Item kinds; the numbers are fixed.
enum TSettingsControlType : int32_t {
    ctHeading = 0,
    ctLabel = 1,
    ctCheckBox = 2,
    ctRadioButton = 3,
    ctEdit = 4,
    ctEditTextTop = 5,
    ctEditTextRight = 6,
    ctComboBox = 7,
    ctComboBoxTextTop = 8,
    ctComboBoxTextRight = 9,
    ctMemoButton = 10,
    ctButton = 11,
    ctRadioGroup = 12,
    ctRadioGroupButton = 13,
    ctColorEditTextTop = 14,
    ctColorEditTextRight = 15,
    ctFontNameEditTextTop = 16,
    ctFontNameEditTextRight = 17,
    ctCodePageComboBoxTextTop = 18,
    ctCodePageComboBoxTextRight = 19,
    ctAlignmentComboBoxTextTop = 20,
    ctAlignmentComboBoxTextRight = 21,
    ctAlignmentVerticalComboBoxTextTop = 22,
    ctAlignmentVerticalComboBoxTextRight = 23,
    ctResetButton = 24,
    ctFileListColumnsButton = 25,
    ctCharCheckBox = 26,
};

// The calls the settings object makes on a file list view (QorSettingsObjectControls.h).
class TRegisteredFileListView;

struct TSettingsObjPage {
    int32_t CaptionID = 0;
    int32_t MenuCaptionID = 0;
    bool MenuDivider = false;
    std::string Name; // section of the page's items
};

struct TSettingsObjItem {
    int32_t Page = 0;      // page index, or kSettingsPageSave
    int32_t ID = 0;        // own setting id; a grouped radio button's integer value
    std::string ValueText; // a grouped radio button's value name
    int32_t Group = -1;    // a grouped radio button's group
    bool Store = false;    // kept in the settings file
    int32_t CaptionID = 0;
    int32_t DescriptionID = 0; // prompt of the text dialog of a memo button
    int32_t Kind = ctHeading;
    int32_t LinkedItem = -1;      // the item whose text a character check box edits
    TRegisteredFileListView* LinkedObject = nullptr; // the file list whose columns a columns button edits
    int32_t Left = 0;
    int32_t Width = 0;
    std::string Key;
    int32_t Value = 0;
    int32_t DefaultValue = 0;
    std::string Text;
    std::string DefaultText;
    bool BesidePrevious = false;
    TIntArray Children; // a radio group's buttons
    TStrArray Items;    // a combo box's entries
};

// The maker's sites and texts come in four languages: AGerman for language 1,
// ASpanish for 4, AFrench for 6, AEnglish for every other.
std::string ByLanguage(int32_t ALanguage, std::string_view AEnglish, std::string_view AGerman,
                       std::string_view ASpanish, std::string_view AFrench);

// The maker's web site for a language (German 1, Spanish 4, French 6, else
// English), without scheme; the help links and the program's links start here.
std::string MakerWebHost(int32_t ALanguage);

class TSettingsObj;

// The program's identity: its names, version, the maker's pages for it, its
// languages and the file types it offers. Held once and shared by the program
// object and its settings object; the per-user settings folder is named after Name.
struct TProgIdentity {
    std::string Name;
    std::string NameDE;
    std::string ID;
    std::string VersionAsYYMMDD;
    std::string WebsiteDE, WebsiteEN, WebsiteES, WebsiteFR;
    TLanguageSet Languages;
    bool FileExtensionSettings = true;
    TStrArray FileExtensions; // lines "extension|description"
};

enum class TSettingsMessageKind { Information, Error };

// A message with one OK button; the caption, and the text of ShowMessage, are
// ids of LanguageStrings. ShowMessageText shows a text made at run time (a
// reason that names a file). AskYesNo asks a question (a caption id and its
// text) with Yes and No buttons: True for Yes, False for No or a dialog closed
// otherwise.
class TSettingsMessenger {
public:
    virtual ~TSettingsMessenger() = default;
    virtual void ShowMessage(int32_t ACaptionID, int32_t ATextID, TSettingsMessageKind AKind) = 0;
    virtual void ShowMessageText(int32_t ACaptionID, const std::string& AText, TSettingsMessageKind AKind) = 0;
    virtual bool AskYesNo(int32_t ACaptionID, const std::string& AText) = 0;
};

// A single-line input; kAbsentText when the user cancels.
class TSettingsLineInput {
public:
    virtual ~TSettingsLineInput() = default;
    virtual std::string ShowInputEditDialog(int32_t ACaptionID, int32_t APromptID, int32_t AOkID, int32_t ACancelID,
                                            const std::string& ADefault, bool APasswordMask) = 0;
};

// A choice among AItems; kAbsentText when the user cancels.
class TSettingsListInput {
public:
    virtual ~TSettingsListInput() = default;
    virtual std::string ShowInputComboDialog(int32_t ACaptionID, int32_t APromptID, int32_t AOkID, int32_t ACancelID,
                                             const TStrArray& AItems) = 0;
};

// The save-type file dialog; AFilter is "description|mask". False when cancelled.
class TSettingsFileNames {
public:
    virtual ~TSettingsFileNames() = default;
    virtual bool ChooseSaveFileName(int32_t ATitleID, const std::string& AFileName, const std::string& ADefaultExt,
                                    const std::string& AFilter, std::string& APath) = 0;
};

// The open settings window; installed while it exists.
class TSettingsWindowObserver {
public:
    virtual ~TSettingsWindowObserver() = default;
    // Every control shows the registry's value again.
    virtual void RefreshWindowControls() = 0;
    // One item's control shows its value again, without reporting a change.
    virtual void RefreshItemControl(int32_t AID) = 0;
    // Captions follow the language, and the active page is laid out again.
    virtual void Relabel(int32_t ALanguage) = 0;
};

// Controls that live elsewhere in the program and are kept with the settings.
class TSettingsRegisteredControls {
public:
    virtual ~TSettingsRegisteredControls() = default;
    virtual void SaveRegisteredControls(TConfigSaver& ADocument) = 0;
    virtual void LoadRegisteredControls(TConfigSaver& ADocument) = 0;
    virtual void ResetRegisteredControls() = 0;
    virtual void SetLanguageOfRegisteredControls(int32_t ALanguage) = 0;
    virtual void SetURLAppendixOfRegisteredControls(const std::string& AURLAppendix,
                                                    const std::string& AURLAppendixForURLPart) = 0;
    virtual void InstallRegisteredNameCallbacks() = 0;
    // Kept with the window size, not with the other controls.
    virtual void SaveSplitterPositions(TConfigSaver& ADocument) = 0;
    virtual void LoadSplitterPositions(TConfigSaver& ADocument) = 0;
};

using TSettingsObjChangeNotification = std::function<void()>;
using TSettingsLoadOrSaveNotification = std::function<void(TConfigSaver& ASettings)>;
using TTabCustomControlChangeNotification =
    std::function<void(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt)>;
using TSettingsButtonClickNotification = std::function<void(int32_t AControlID)>;
using TSettingsObjNotifyEvent = std::function<void(TSettingsObj& ASender)>;

class TSettingsObj {
    // First, so that the identity's names below can refer to it.
    std::shared_ptr<TProgIdentity> FIdentity;

public:
    // An identity of its own, or the program object's when given.
    explicit TSettingsObj(std::shared_ptr<TProgIdentity> AIdentity = nullptr);
    TSettingsObj(const TSettingsObj&) = delete;
    TSettingsObj& operator=(const TSettingsObj&) = delete;

    // ---- identity (shared) and switches ----
    std::string& ProgName = FIdentity->Name;
    std::string& ProgNameDE = FIdentity->NameDE;
    std::string& ProgID = FIdentity->ID;
    std::string& ProgVersionAsYYMMDD = FIdentity->VersionAsYYMMDD;
    std::string& ProgWebsiteDE = FIdentity->WebsiteDE;
    std::string& ProgWebsiteEN = FIdentity->WebsiteEN;
    std::string& ProgWebsiteES = FIdentity->WebsiteES;
    std::string& ProgWebsiteFR = FIdentity->WebsiteFR;
    std::string ProgURLRef;
    TLanguageSet& Languages = FIdentity->Languages;
    bool EnableParameterTray = false;
    bool EnableBatchProcessor = false;
    // A batch run reads no start settings and saves nothing on exit.
    bool BatchMode = false;
    int32_t CodePage = 65001;
    bool CodePageWriteBOM = false;
    bool& FileExtensionSettings = FIdentity->FileExtensionSettings;
    TStrArray& FileExtensions = FIdentity->FileExtensions;
    bool TabCodePage = false;
    bool TabLanguage = true;
    bool TabSaveSettings = true;
    bool TabAutoStart = false;
    bool TabContextMenu = false;
    bool TabFileAssociations = false;
    bool TabProgramShortCut = false;
    int32_t ControlArrangementStartPositionLeft = 12;
    int32_t ControlArrangementStartPositionTop = 16;
    int32_t ControlArrangementSpaceVertical = 12;
    int32_t ControlArrangementSpaceVerticalBetweenControls = 7;
    uint32_t ColorLinks = 0xB57254;

    // Sets the extension without dot, and with it the start file name "start.<ext>".
    void SetProgFileExtSettings(const std::string& AValue);
    const std::string& GetProgFileExtSettings() const { return FProgFileExtSettings; }
    const std::string& GetStartFileName() const { return FStartFileName; }

    // Refills LanguageStrings when the language changes, or when nothing filled
    // it yet (English for 0), and relabels an open window; the registered
    // controls follow SetLanguageOfRegisteredControls.
    void SetLanguage(int32_t ALanguage);
    int32_t GetLanguage() const { return FLanguage; }
    // AGerman for language 1, ASpanish for 4, AFrench for 6, else AEnglish.
    std::string GetLanguageText(const std::string& AEnglish, const std::string& AGerman, const std::string& ASpanish,
                                const std::string& AFrench) const;

    // The three save switches fire OnSaveSettingsChange when they change.
    void SetAutoSaveOnExit(bool AValue);
    void SetSaveToAppDir(bool AValue);
    void SetSaveWindowSize(bool AValue);
    bool GetAutoSaveOnExit() const { return FAutoSaveOnExit; }
    bool GetSaveToAppDir() const { return FSaveToAppDir; }
    bool GetSaveWindowSize() const { return FSaveWindowSize; }

    // ---- the user and the window (not owned; none = skipped) ----
    TSettingsMessenger* Messenger = nullptr;
    TSettingsLineInput* LineInput = nullptr;
    TSettingsListInput* ListInput = nullptr;
    TSettingsFileNames* FileNames = nullptr;
    TSettingsWindowObserver* WindowObserver = nullptr;
    TSettingsRegisteredControls* RegisteredControls = nullptr;

    // ---- events ----
    TLanguageChangeNotification OnLanguageChange;
    std::function<void(int32_t ANewCodePage, bool AWriteBOM)> OnCodePageChange;
    TSettingsObjChangeNotification OnSaveSettingsChange;
    TSettingsObjChangeNotification OnProfilesChange;
    TSettingsLoadOrSaveNotification OnLoadSettings;
    // The host's own values (window size, folders it remembers) written into
    // the document and nothing else touched: every save calls it before
    // OnSaveSettings, and NoteHostValues calls it to learn what they are.
    TSettingsLoadOrSaveNotification OnWriteHostValues;
    // The host's part of a save that reaches beyond the document (files it
    // keeps beside the settings); values belong in OnWriteHostValues.
    TSettingsLoadOrSaveNotification OnSaveSettings;
    TTabCustomControlChangeNotification OnCustomControlChange;
    TSettingsButtonClickNotification OnButtonClick;
    TSettingsObjNotifyEvent OnResetSettings;
    // A save of the program's own files waits for another instance saving
    // the same file: called as the wait begins, it gives the wait's poll
    // (called about every 10 ms, false stops waiting; the save then does not
    // happen and fails), which ends with the wait. None: the wait only sleeps.
    std::function<std::function<bool()>(const std::string& APath)> OnLockWait;

    // ---- declaration ----
    int32_t AddPage(int32_t ACaptionID, const std::string& AName);
    // The common step of the adders: a record of kind 0 with the given values.
    int32_t AddItem(int32_t APage, int32_t ACaptionID, bool AStore, const std::string& AKey, int32_t AValue,
                    const std::string& AText, bool ABesidePrevious, int32_t ALeft, int32_t AWidth);
    int32_t AddLabel(int32_t APage, int32_t ACaptionID, bool AHeading, bool ABesidePrevious, int32_t ALeft,
                     int32_t AWidth);
    int32_t AddCheckBox(int32_t APage, int32_t ACaptionID, bool AIsRadioButton, const std::string& AKey, bool ADefault,
                        bool ABesidePrevious, int32_t ALeft);
    int32_t AddSaveSettingsCheckBox(int32_t ACaptionID, const std::string& AKey, bool ADefault);
    int32_t AddEdit(int32_t APage, const std::string& AKey, const std::string& ADefault, bool ABesidePrevious,
                    int32_t ALeft, int32_t AWidth);
    int32_t AddComboBox(int32_t APage, int32_t ACaptionID, bool AKind9, const std::string& AKey,
                        const TStrArray& AItems, const std::string& ADefault, bool ABesidePrevious, int32_t ALeft,
                        int32_t AWidth);
    int32_t AddRadioGroup(int32_t APage, const std::string& AKey, int32_t ADefault);
    int32_t AddRadioButton(int32_t APage, int32_t AGroupID, int32_t AValue, const std::string& AValueText,
                           int32_t ACaptionID, bool ABesidePrevious, int32_t ALeft, int32_t AWidth);
    int32_t AddResetButton(int32_t APage, int32_t ACaptionID, const TIntArray& AIDs, bool ABesidePrevious,
                           int32_t ALeft);
    // A stored field with its own caption label: kinds 5, 6 and 14 to 23. The
    // default is the stored text form (a hex colour, a font name, a short
    // encoding name, an alignment word); -1 and nothing added for another kind.
    int32_t AddCaptionedField(int32_t APage, int32_t AKind, int32_t ACaptionID, const std::string& AKey,
                              const std::string& ADefault, bool ABesidePrevious, int32_t ALeft, int32_t AWidth);
    // A stored combo box without caption (kind 7).
    int32_t AddPlainComboBox(int32_t APage, const std::string& AKey, const TStrArray& AItems,
                             const std::string& ADefault, bool ABesidePrevious, int32_t ALeft, int32_t AWidth);
    // A stored text edited in a multi-line dialog (kind 10); ADescriptionID is its prompt, 0 for none.
    int32_t AddMemoButton(int32_t APage, int32_t ACaptionID, int32_t ADescriptionID, const std::string& AKey,
                          const std::string& ADefault, bool ABesidePrevious, int32_t ALeft);
    // A button that fires OnButtonClick (kind 11), holding the program's text.
    int32_t AddButton(int32_t APage, int32_t ACaptionID, const std::string& AText, bool ABesidePrevious, int32_t ALeft);
    // A button that opens the columns dialog of ALinkedObject (kind 25); the
    // program keeps the list as long as the settings window can show it.
    int32_t AddFileListColumnsButton(int32_t APage, int32_t ACaptionID, TRegisteredFileListView* ALinkedObject,
                                     bool ABesidePrevious, int32_t ALeft);
    // A check box that adds AChars to the text of ALinkedItem or removes them (kind 26).
    int32_t AddCharCheckBox(int32_t APage, int32_t ACaptionID, const std::string& AChars, int32_t ALinkedItem,
                            bool ABesidePrevious, int32_t ALeft);

    const std::vector<TSettingsObjPage>& Pages() const { return FPages; }
    const std::vector<TSettingsObjItem>& Items() const { return FItems; }
    // The item of a setting id, or none; the window writes values through it.
    TSettingsObjItem* Item(int32_t AID);
    int32_t ItemCount() const { return static_cast<int32_t>(FItems.size()); }

    // ---- reading values; an id that names no item gives ADefault ----
    std::string GetSettingString(int32_t AID, const std::string& ADefault) const;
    // True exactly when the item's Value is 1.
    bool GetSettingBool(int32_t AID, bool ADefault) const;
    // The Text as an integer; else read as a decimal number ("," or "."),
    // rounded half to even and clamped to 32 bits; the item's Value when it is
    // neither.
    int32_t GetSettingInt(int32_t AID, int32_t ADefault) const;

    // ---- pages for the Settings menu ----
    int32_t CustomTabCount() const { return static_cast<int32_t>(FPages.size()); }
    bool GetPageMenuDivider(int32_t AIndex) const;
    // ACaption is left as it is for an index past the last page.
    void GetPageCaption(int32_t AIndex, std::string& ACaption) const;

    // ---- folders; the empty text where the per-user folder is unknown ----
    void GetActiveSettingsFolder(std::string& APath) const;
    // The per-user folder first, the program folder second; unknown ones left out.
    void GetSettingsFolders(TStrArray& AFolders) const;
    void GetSettingsFilePath(const std::string& AFileName, std::string& APath) const;
    void FindSettingsFiles(const std::string& AFileName, bool AOnlyExisting, TStrArray& AFiles) const;

    // ---- files ----
    // AMode 0: AFileName in the program folder; 1: in the per-user folder; 2: a full path.
    // Modes 0 and 1 never write over a file that loading refused (False, and
    // the message names it); mode 2, a path the user chose, may, and the file
    // then counts as ours again.
    // Modes 0 and 1 hold the file's lock (TFileLock) from reading it to
    // replacing it, and keep what the file holds that the program does not
    // write (keys and sections added by hand, comments) where it stands
    // (TDocINI::Adopt); mode 2 writes the document alone. With
    // AMergeWithFile, a value this object did not change since it last read
    // or wrote the start file keeps what the file holds now: another
    // instance's change saved meanwhile is not undone. That covers every
    // value the program writes (items, registered controls, the host's
    // values once NoteHostValues learnt them), also at a first start without
    // a file.
    // Nothing is written without the lock: where the start file's lock is not
    // had (held past the wait, stopped, or no lock file to be made), the save
    // fails and what this run changed is kept beside the file
    // ("start-unsaved.xjs", see KeepFileBeside) for the next start.
    // A failed save's message names the file and the reason.
    bool SaveSettings(int32_t AMode, const std::string& AFileName, bool AShowMessage, bool AMergeWithFile = false);
    // Why the last SaveSettings failed, fit to follow the file's name; "" after
    // one that saved or gave no reason.
    const std::string& LastSaveFailure() const { return FLastSaveFailure; }
    // Called by a handler of OnSaveSettings whose user chose to go back (a
    // Cancel on a question at closing): the save running now writes nothing
    // and says nothing, and SaveAbandoned tells its caller so until the
    // next save.
    void AbandonSave() { FSaveAbandoned = true; }
    bool SaveAbandoned() const { return FSaveAbandoned; }
    // AFileName itself (absolute, or relative to the current folder), then in
    // the program folder and the per-user folder, then the same with
    // ".<ext>" added. True when a file was found and read (an empty file holds
    // no settings and is read as such). A settings file that
    // exists but is not read (too large, no access) ends the search: it is
    // refused, its message gives the reason, and saves keep off it.
    bool LoadSettings(const std::string& AFileName, bool AShowMessage);
    // The start file (not in batch mode), then every settings file among
    // AParameters, the program's command-line parameters; the result of the last load.
    // First, under the start file's lock, the changes an earlier run kept
    // beside it go into it (and their files away), as does what the file
    // lacks of a temporary file a killed save left.
    bool LoadStartSettings(const TStrArray& AParameters);
    // The kept files the last LoadStartSettings took into the start file.
    const std::vector<std::string>& TakenBackSettings() const { return FTakenBackSettings; }
    // Kept files the last LoadStartSettings could not take into the start
    // file (its lock held by a stuck instance past a short wait, the file
    // not writable): they stay for a later start.
    struct TWaitingKeptSettings {
        std::string Target;
        std::string Reason;
        std::vector<std::string> Files;
    };
    const std::vector<TWaitingKeptSettings>& WaitingKeptSettings() const { return FWaitingKeptSettings; }
    // Why the last LoadStartSettings refused files, one line each; "" when it
    // refused none. No messenger exists at start, so the program shows it.
    const std::string& StartRefusals() const { return FStartRefusals; }
    // The value of the first button of the group whose value name is AName.
    int32_t RadioValueByName(int32_t AGroupID, const std::string& AName, int32_t ADefault) const;

    // ---- reset and exit ----
    void ResetCodePage();
    // The item back to its declared values; no event.
    void ResetItemToDefault(int32_t AID);
    // Code page and every item back to their defaults, registered controls
    // reset, then OnResetSettings. The save switches and the language stay.
    void ResetToDefaults();
    // Saves the start file when saving on exit is on, outside a batch run and
    // unless the stored settings were deleted in this run; merged with the
    // file (see SaveSettings). False only when that save failed.
    bool SaveOnExit();
    // Notes what OnWriteHostValues writes now as the start values of the keys
    // the start file did not hold (all of them at a first start), so that the
    // merged save tells the host's own changes from another instance's. The
    // program calls it once its window stands where it starts; later loads of
    // the start file note them at once.
    void NoteHostValues();
    // True after DeleteClick deleted the stored settings, until the start
    // settings are saved again by the user.
    bool SettingsDeleted() const { return FSettingsDeleted; }
    // What Delete removes, as its question and the save page say it: the
    // profiles and start settings, then DeletedAlsoTextID's text.
    std::string DeleteExplained() const;
    // LanguageStrings entry naming what else the program keeps in its settings
    // folder, which Delete removes with the settings; -1 = nothing else.
    int32_t DeletedAlsoTextID = -1;

    // ---- registered controls (through RegisteredControls) ----
    void SetLanguageOfRegisteredControls(int32_t ALanguage);
    void SetURLAppendixOfRegisteredControls(const std::string& AURLAppendix, const std::string& AURLAppendixForURLPart);
    void InstallRegisteredNameCallbacks();
    // Both always True.
    bool SaveSplitterPositions(TConfigSaver& ADocument);
    bool LoadSplitterPositions(TConfigSaver& ADocument);

    // ---- profiles: settings files "<name>.<ext>" other than the start file ----
    // Full paths, per-user folder first, sorted without regard to case.
    TStrArray GetProfileFiles(bool AIncludeProgramFolder, bool AIncludeSettingsFolder) const;
    // Names without folder and extension, each once (case ignored), sorted.
    TStrArray GetProfileNames(bool AIncludeProgramFolder, bool AIncludeSettingsFolder) const;

    // ---- system integration ----
    // The file types the association dialog offers: the settings extension
    // when FileExtensionSettings is on, then every FileExtensions line with a
    // "|", split at the first one and trimmed; other lines are skipped.
    void GetFileAssociationList(TKeyValueArrayObj& AList) const;

    // ---- actions of the save page ----
    void SaveStartClick();
    void LoadStartClick();
    void SaveProfileClick();
    void LoadProfileClick();
    void SaveFileClick();
    void LoadFileClick();
    void DeleteClick();

private:
    // The stored items a settings file holds: those of the program's pages in
    // page order (setting-id order within a page), and those of the save page.
    struct TStoredItems {
        std::vector<std::vector<int32_t>> ByPage;
        std::vector<int32_t> SavePage;
    };
    TStoredItems StoredItems() const;
    int32_t SaveMode() const { return FSaveToAppDir ? 0 : 1; }
    void SetSaveSwitch(bool& ASwitch, bool AValue);
    void Message(int32_t ACaptionID, int32_t ATextID, TSettingsMessageKind AKind) const;
    void MessageText(int32_t ACaptionID, const std::string& AText, TSettingsMessageKind AKind) const;
    // The reason a file at APath was refused, or null; paths are compared
    // after resolving links, so another name for the file is caught too.
    const std::string* RefusalOf(const std::string& APath) const;
    void SetRefusal(const std::string& APath, const std::string& AReason);
    // An item's integer reading of its Text, as loading computes it.
    int32_t ValueFromText(const TSettingsObjItem& AItem) const;
    bool ValidID(int32_t AID) const { return AID >= 0 && AID < static_cast<int32_t>(FItems.size()); }
    std::string SettingsFileFilter() const;

    std::string FProgFileExtSettings;
    std::string FStartFileName;
    int32_t FLanguage = 0;
    bool FAutoSaveOnExit = false;
    bool FSaveToAppDir = false;
    bool FSaveWindowSize = true;
    std::vector<TSettingsObjPage> FPages;
    std::vector<TSettingsObjItem> FItems;
    // Settings files loading refused, by resolved path, with the reason.
    std::vector<std::pair<std::string, std::string>> FRefusedFiles;
    std::string FStartRefusals;
    std::string FLastRefusal; // of the last LoadSettings
    std::vector<std::string> FTakenBackSettings;
    std::vector<TWaitingKeptSettings> FWaitingKeptSettings;
    std::string FLastSaveFailure;
    bool FSaveAbandoned = false;
    // Keeps the values of ADocument this run changed beside ATarget; what to
    // add to the save's reason (where they went).
    std::string KeepChangesBeside(const TConfigSaver& ADocument, const std::string& ATarget) const;
    // Takes what is kept beside the start file in AFolder into it.
    void TakeBackKeptSettings(const std::string& AFolder);
    // Every value of the start file as this object last read or wrote it, by
    // section and key: what a merged save tells this object's changes by.
    using TStoredValues = std::map<std::pair<std::string, std::string>, std::string>;
    TStoredValues FStartValues;
    // AFile's values, then those of AProgram (what the program writes) that
    // AFile lacks; AProgram's keys become the program's.
    void NoteStartValues(const TConfigSaver* AFile, const TConfigSaver& AProgram);
    void MergeUnchangedFromFile(TConfigSaver& ADocument, const TConfigSaver& AFile) const;
    // What a save writes before OnSaveSettings: the registered controls, the
    // pages' items, the code page and the save page.
    void WriteOwnSettings(TConfigSaver& ADocument) const;
    // The keys the program has written or would write in this run, by section,
    // and the lists among them ("name|" of keys name|0, name|1|2 and so on):
    // a save replaces these in the file and keeps every other key there.
    std::set<std::pair<std::string, std::string>> FProgramKeys;
    std::set<std::pair<std::string, std::string>> FProgramLists;
    void NoteProgramKeys(const TConfigSaver& ADocument);
    bool IsProgramKey(std::string_view ASection, std::string_view AKey) const;
    // Whether AKey holds only digits and "|" after the "|" at ABar.
    static bool IsNumberedRest(std::string_view AKey, size_t ABar);
    bool FSettingsDeleted = false;
    bool FHostValuesNoted = false;
};
