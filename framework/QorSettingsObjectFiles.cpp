// Settings files: saving, loading, profiles and the actions of the save page.

#include "QorSettingsObject.h"

#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorFileLock.h"
#include "QorKeptFiles.h"
#include "QorMergedSave.h"
#include "QorTextFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// Text ids of the messages and dialogs.
constexpr int32_t kTextInformation = 1;
constexpr int32_t kTextError = 7;
constexpr int32_t kTextSettings = 11;
constexpr int32_t kTextFileNotCreated = 118;
constexpr int32_t kTextFileNotFound = 119;
constexpr int32_t kTextDeleted = 140;
constexpr int32_t kTextNotDeleted = 141;
constexpr int32_t kTextSaved = 143;
constexpr int32_t kTextLoaded = 144;
constexpr int32_t kTextCancel = 157;
constexpr int32_t kTextSave = 161;
constexpr int32_t kTextLoad = 179;
constexpr int32_t kTextSaveSettings = 482;
constexpr int32_t kTextLoadSettings = 483;
constexpr int32_t kTextDeleteSettings = 687;
constexpr int32_t kTextDeleteSettingsExplained = 688;
constexpr int32_t kTextSelectName = 694;
constexpr int32_t kTextSelectNamePrompt = 695;
constexpr int32_t kTextSelectProfile = 696;
constexpr int32_t kTextSelectProfilePrompt = 697;
constexpr int32_t kTextNoStoredSettings = 698;

// Follows the reason a file was not read, when a save kept off it.
constexpr int32_t kTextRefusedFileKept = 734;

// Why a profile name was refused.
constexpr const char* kProfileNameNotPlain =
    "a profile name is a plain file name, without \"/\", not \".\" or \"..\", and without control characters.";
constexpr const char* kProfileNameIsStart = "this name belongs to the start settings.";
constexpr const char* kProfileNameTooLong = "this name is too long for a file name.";
// The most bytes a file name takes; a profile's lock file (".<name>.<ext>.lock")
// is the longest name it makes.
constexpr size_t kMaxFileNameBytes = 255;
constexpr size_t kLockNameExtra = 6;

// A name as it may be shown: control characters as "?".
std::string DisplayName(const std::string& AName)
{
    std::string shown = AName;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return shown;
}

// How long a save waits for another instance saving the same settings file.
constexpr int kSettingsLockTimeoutMs = 20000;
// How long the start waits for it to take kept changes back: taking back
// holds it for milliseconds, and the window does not wait for a holder
// that is stuck (the files stay for a later start).
constexpr int kTakeBackLockTimeoutMs = 250;

// Why a merged save did not write, its lock's holder named as the lock's
// wait window names it: another window of this program where it is one.
std::string ReasonNamingTheHolder(const TMergedSaveResult& AResult, const std::string& AProgName)
{
    if (!AResult.LockNotHad() || AResult.Holder.empty() || AResult.Holder != program_invocation_short_name ||
        !AResult.Reason.starts_with(AResult.Holder))
        return AResult.Reason;
    return "another " + AProgName + " window" + AResult.Reason.substr(AResult.Holder.size());
}

constexpr const char* kSectionTextFiles = "textfiles";
constexpr const char* kSectionSettings = "settings";
constexpr const char* kSectionLegacySettings = "savesetting";

// One name for a file however it is reached: links resolved, made absolute.
std::string ResolvedPath(const std::string& APath)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(APath, error);
    if (!error)
        return resolved.string();
    return std::filesystem::absolute(APath, error).lexically_normal().string();
}

// Regular files directly in AFolder whose name ends in ASuffix (case counts).
void AddFilesEndingIn(const std::string& AFolder, const std::string& ASuffix, TStrArray& AFiles)
{
    std::error_code error;
    if (AFolder.empty() || !std::filesystem::is_directory(AFolder, error))
        return;
    for (std::filesystem::directory_iterator it(AFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        if (!it->is_regular_file(statusError))
            continue;
        const std::string name = it->path().filename().string();
        if (name.size() >= ASuffix.size() && name.compare(name.size() - ASuffix.size(), ASuffix.size(), ASuffix) == 0)
            AFiles.push_back(AFolder + name);
    }
}

} // namespace

void TSettingsObj::Message(int32_t ACaptionID, int32_t ATextID, TSettingsMessageKind AKind) const
{
    if (Messenger)
        Messenger->ShowMessage(ACaptionID, ATextID, AKind);
}

void TSettingsObj::MessageText(int32_t ACaptionID, const std::string& AText, TSettingsMessageKind AKind) const
{
    if (Messenger)
        Messenger->ShowMessageText(ACaptionID, AText, AKind);
}

const std::string* TSettingsObj::RefusalOf(const std::string& APath) const
{
    if (FRefusedFiles.empty() || APath.empty())
        return nullptr;
    const std::string resolved = ResolvedPath(APath);
    for (const auto& [path, reason] : FRefusedFiles)
        if (path == resolved)
            return &reason;
    return nullptr;
}

void TSettingsObj::SetRefusal(const std::string& APath, const std::string& AReason)
{
    const std::string resolved = ResolvedPath(APath);
    std::erase_if(FRefusedFiles, [&](const auto& AEntry) { return AEntry.first == resolved; });
    if (!AReason.empty())
        FRefusedFiles.emplace_back(resolved, AReason);
}

// ---- saving and loading ----

namespace {

// Every value of a document by section and key (the first of a key counts,
// as reading takes it).
template <typename F> void ForEachValue(const TConfigSaver& ADocument, F&& AVisit)
{
    for (const TDocINISection& section : ADocument.Sections())
        for (size_t i = 0; i < section.Entries.size(); ++i) {
            const std::string key(section.Entries.KeyAt(i));
            AVisit(section.Name, key, ADocument.ReadString(section.Name, key, ""));
        }
}

// The names of what a save of the start file AStartFile keeps beside it
// ("start-unsaved.xjs" for "start.xjs").
TKeptFileNames KeptSettingsNames(const std::string& AStartFile)
{
    const std::filesystem::path name(AStartFile);
    std::string extension = name.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    return {name.stem().string() + "-unsaved", extension, name.filename().string()};
}

} // namespace

std::string TSettingsObj::KeepChangesBeside(const TConfigSaver& ADocument, const std::string& ATarget) const
{
    // Only what this run changed: kept whole, the file would undo at the next
    // start what other instances saved since.
    TConfigSaver changes;
    ForEachValue(ADocument, [&](const std::string& ASection, const std::string& AKey, const std::string& AValue) {
        const auto known = FStartValues.find(std::make_pair(ASection, AKey));
        if (known == FStartValues.end() || known->second != AValue)
            changes.WriteString(ASection, AKey, AValue);
    });
    std::string text;
    if (changes.Sections().empty() || !changes.FileText(text))
        return "";
    const std::filesystem::path target(ATarget);
    const std::string kept = KeepFileBeside(text, target.parent_path().string(), KeptSettingsNames(FStartFileName));
    if (kept.empty()) {
        std::fprintf(stderr, "%s: the changed settings could not be kept beside %s either (%s)\n",
                     program_invocation_short_name, ATarget.c_str(), std::strerror(errno));
        return ";\nthe changes could not be kept anywhere else either";
    }
    std::fprintf(stderr, "%s: the settings were not saved in %s; the changes are kept in %s\n",
                 program_invocation_short_name, ATarget.c_str(), kept.c_str());
    return ";\nthe changes are kept in\n" + kept + "\nand come back at the next start";
}

void TSettingsObj::TakeBackKeptSettings(const std::string& AFolder)
{
    if (AFolder.empty())
        return;
    const std::string target = (std::filesystem::path(AFolder) / FStartFileName).string();
    const TKeptFileNames names = KeptSettingsNames(FStartFileName);
    // Looked for again under the lock: a temporary is left over only when no
    // instance saves. Without the lock nothing is taken (the folder takes no
    // lock file, or another instance holds it past the wait): the files
    // stay, and so do their values.
    const std::vector<std::string> found = FindKeptFiles(AFolder, names, false);
    if (found.empty() && FindKeptFiles(AFolder, names, true).empty())
        return;
    std::vector<std::string> files;
    std::vector<std::string> taken, dropped;
    TMergedSave save;
    save.Path = target;
    save.LockTimeoutMs = kTakeBackLockTimeoutMs;
    save.MaxBytes = kDocINIMaxFileSize;
    save.Merge = [&](std::string& AText) {
        files = FindKeptFiles(AFolder, names, true);
        // Oldest first: a later keep's values win.
        std::error_code error;
        std::stable_sort(files.begin(), files.end(), [&error](const std::string& A, const std::string& B) {
            return std::filesystem::last_write_time(A, error) < std::filesystem::last_write_time(B, error);
        });
        TConfigSaver file;
        if (!file.LoadFromFile(target) && !file.LoadError().empty())
            return file.LoadError();
        for (const std::string& path : files) {
            TConfigSaver kept;
            if (!kept.LoadFromFile(path)) {
                // A temporary cut short by a killed save holds nothing to take.
                if (!IsKeptFileName(std::filesystem::path(path).filename().string(), names))
                    dropped.push_back(path);
                continue;
            }
            const bool temporary = !IsKeptFileName(std::filesystem::path(path).filename().string(), names);
            // A save killed after the file's last one: its whole text is the
            // newest there is (the window's place of that run among it).
            std::error_code timeError;
            const bool newest = temporary &&
                std::filesystem::last_write_time(path, timeError) > std::filesystem::last_write_time(target, timeError) &&
                !timeError;
            bool added = false;
            ForEachValue(kept, [&](const std::string& ASection, const std::string& AKey, const std::string& AValue) {
                // A kept file holds the changes of its run; a writer's
                // temporary a whole file of a save that never landed, of
                // which only what the file lacks is new, unless that save
                // came after the file's.
                std::string stored;
                const bool present = file.TryReadString(ASection, AKey, stored);
                if ((temporary && !newest && present) || (present && stored == AValue))
                    return;
                file.WriteString(ASection, AKey, AValue);
                added = true;
            });
            (added || !temporary ? taken : dropped).push_back(path);
        }
        return file.FileText(AText) ? std::string() : file.SaveError();
    };
    const TMergedSaveResult result = save.Run();
    if (!result.Saved()) {
        std::fprintf(stderr, "%s: the settings kept by an earlier run stay beside %s (%s)\n",
                     program_invocation_short_name, target.c_str(), result.Reason.c_str());
        // Said to the user: the files (the kept ones; a leftover temporary
        // holds nothing of its own) wait for a later start.
        if (!found.empty())
            FWaitingKeptSettings.push_back({target, ReasonNamingTheHolder(result, ProgName), found});
        return;
    }
    // Said in the order of their names, as they lie in the folder.
    std::stable_sort(taken.begin(), taken.end(), [&](const std::string& A, const std::string& B) {
        return std::find(files.begin(), files.end(), A) < std::find(files.begin(), files.end(), B);
    });
    for (const std::string& path : taken) {
        ::unlink(path.c_str());
        std::fprintf(stderr, "%s: settings kept by an earlier run were added to %s from %s\n",
                     program_invocation_short_name, target.c_str(), path.c_str());
        FTakenBackSettings.push_back(path);
    }
    for (const std::string& path : dropped)
        ::unlink(path.c_str());
}

void TSettingsObj::NoteStartValues(const TConfigSaver* AFile, const TConfigSaver& AProgram)
{
    FStartValues.clear();
    const auto note = [this](const std::string& ASection, const std::string& AKey, const std::string& AValue) {
        FStartValues.emplace(std::make_pair(ASection, AKey), AValue);
    };
    if (AFile)
        ForEachValue(*AFile, note);
    // What the file does not hold (all of it at a first start) counts as it
    // stands now: the declared defaults and what loading set, of the items
    // and of every registered control alike.
    ForEachValue(AProgram, note);
    NoteProgramKeys(AProgram);
}

void TSettingsObj::NoteHostValues()
{
    FHostValuesNoted = true;
    if (!OnWriteHostValues)
        return;
    TConfigSaver host;
    OnWriteHostValues(host);
    // A value the start file held stays noted as the file held it.
    ForEachValue(host, [this](const std::string& ASection, const std::string& AKey, const std::string& AValue) {
        FStartValues.emplace(std::make_pair(ASection, AKey), AValue);
    });
    NoteProgramKeys(host);
}

void TSettingsObj::NoteProgramKeys(const TConfigSaver& ADocument)
{
    for (const TDocINISection& section : ADocument.Sections())
        for (size_t i = 0; i < section.Entries.size(); ++i) {
            const std::string key(section.Entries.KeyAt(i));
            FProgramKeys.emplace(section.Name, key);
            if (const size_t bar = key.find('|'); bar != std::string::npos && IsNumberedRest(key, bar))
                FProgramLists.emplace(section.Name, key.substr(0, bar + 1));
        }
}

bool TSettingsObj::IsNumberedRest(std::string_view AKey, size_t ABar)
{
    const std::string_view rest = AKey.substr(ABar + 1);
    return !rest.empty() && rest.find_first_not_of("0123456789|") == std::string_view::npos;
}

bool TSettingsObj::IsProgramKey(std::string_view ASection, std::string_view AKey) const
{
    // The old name of the save page's section is read, and replaced by the new one.
    if (TabSaveSettings && ASection == kSectionLegacySettings)
        return true;
    const std::string section(ASection);
    if (FProgramKeys.contains(std::make_pair(section, std::string(AKey))))
        return true;
    // Every item of a list the program keeps is its own, also one past the
    // list's length now.
    const size_t bar = AKey.find('|');
    return bar != std::string_view::npos && IsNumberedRest(AKey, bar) &&
        FProgramLists.contains(std::make_pair(section, std::string(AKey.substr(0, bar + 1))));
}

void TSettingsObj::MergeUnchangedFromFile(TConfigSaver& ADocument, const TConfigSaver& AFile) const
{
    std::vector<std::pair<std::string, std::string>> keep;
    ForEachValue(ADocument, [&](const std::string& ASection, const std::string& AKey, const std::string& AValue) {
        const auto known = FStartValues.find(std::make_pair(ASection, AKey));
        if (known == FStartValues.end() || known->second != AValue)
            return;
        std::string stored;
        if (AFile.TryReadString(ASection, AKey, stored) && stored != AValue)
            keep.emplace_back(ASection + '\0' + AKey, stored);
    });
    for (const auto& [where, value] : keep) {
        const size_t split = where.find('\0');
        ADocument.WriteString(where.substr(0, split), where.substr(split + 1), value);
    }
}

void TSettingsObj::WriteOwnSettings(TConfigSaver& ADocument) const
{
    if (RegisteredControls)
        RegisteredControls->SaveRegisteredControls(ADocument);
    const TStoredItems stored = StoredItems();
    for (size_t page = 0; page < stored.ByPage.size(); ++page)
        for (const int32_t id : stored.ByPage[page])
            ADocument.WriteString(FPages[page].Name, FItems[id].Key, FItems[id].Text);
    if (TabCodePage) {
        ADocument.WriteString(kSectionTextFiles, "codepage", EncodingToName(CodePage, false));
        ADocument.WriteString(kSectionTextFiles, "bom", BoolToStr01(CodePageWriteBOM));
    }
    if (TabSaveSettings) {
        ADocument.WriteString(kSectionSettings, "autosave", BoolToStr01(FAutoSaveOnExit));
        ADocument.WriteString(kSectionSettings, "location", BoolToStr01(FSaveToAppDir));
        ADocument.WriteString(kSectionSettings, "windowsize", BoolToStr01(FSaveWindowSize));
        for (const int32_t id : stored.SavePage)
            ADocument.WriteString(kSectionSettings, FItems[id].Key, FItems[id].Text);
    }
}

TSettingsObj::TStoredItems TSettingsObj::StoredItems() const
{
    // One walk sorts the items into their pages: the file keeps its sections
    // in page order and each section its keys in setting-id order, and the
    // cost stays linear however many pages there are.
    TStoredItems result;
    result.ByPage.resize(FPages.size());
    for (size_t id = 0; id < FItems.size(); ++id) {
        const TSettingsObjItem& item = FItems[id];
        if (!item.Store)
            continue;
        if (item.Page >= 0 && static_cast<size_t>(item.Page) < FPages.size())
            result.ByPage[static_cast<size_t>(item.Page)].push_back(static_cast<int32_t>(id));
        if (item.Page == kSettingsPageSave)
            result.SavePage.push_back(static_cast<int32_t>(id));
    }
    return result;
}

bool TSettingsObj::SaveSettings(int32_t AMode, const std::string& AFileName, bool AShowMessage, bool AMergeWithFile)
{
    bool saved = false;
    const std::string* refusal = nullptr;
    std::string target = AFileName;
    std::string failure;
    if (AMode >= 0 && AMode <= 2) {
        TConfigSaver document;
        WriteOwnSettings(document);
        if (OnWriteHostValues)
            OnWriteHostValues(document);
        FSaveAbandoned = false;
        if (OnSaveSettings)
            OnSaveSettings(document);
        // The user chose to keep the window open over something the
        // handler asked: nothing is written, nothing is said.
        if (FSaveAbandoned) {
            FLastSaveFailure.clear();
            return false;
        }
        NoteProgramKeys(document);

        if (AMode == 0) {
            target = GetConfigProgramFolder() + AFileName;
        } else if (AMode == 1) {
            GetSettingsFolder(ProgName, target);
            if (!target.empty())
                target += AFileName;
        }
        // The start file and the profiles are written on the program's own
        // account (at exit too): a file it could not read may hold what the
        // user keeps, so only a path the user picks (mode 2) replaces it.
        refusal = AMode == 2 ? nullptr : RefusalOf(target);
        const bool startFile = AMode != 2 && AFileName == FStartFileName;
        const TConfigSaver ours = startFile ? document : TConfigSaver();
        if (refusal || target.empty()) {
            saved = false;
        } else if (AMode == 2) {
            saved = document.SaveToFile(target);
            failure = document.SaveError();
        } else {
            // Another instance saving the same file waits until this one
            // replaced it, and reads what it wrote. Nothing is written
            // without the lock: where it is not had, the start file's
            // changes are kept beside it for the next start.
            TMergedSave save;
            save.Path = target;
            save.LockTimeoutMs = kSettingsLockTimeoutMs;
            save.MaxBytes = kDocINIMaxFileSize;
            if (OnLockWait)
                save.WhileWaiting = OnLockWait(target);
            // The program's own files keep what it does not own (keys and
            // sections added by hand or by another version, comments) as the
            // file holds them now.
            save.Merge = [&](std::string& AText) {
                TConfigSaver file;
                const TConfigSaver* written = &document;
                if (file.LoadFromFile(target)) {
                    if (AMergeWithFile && startFile)
                        MergeUnchangedFromFile(document, file);
                    file.Adopt(document, [this](std::string_view ASection, std::string_view AKey) {
                        return IsProgramKey(ASection, AKey);
                    });
                    written = &file;
                }
                return written->FileText(AText) ? std::string() : written->SaveError();
            };
            const TMergedSaveResult result = save.Run();
            saved = result.Saved();
            failure = ReasonNamingTheHolder(result, ProgName);
            if (result.LockNotHad() && startFile)
                failure += KeepChangesBeside(document, target);
        }
        if (saved && AMode == 2)
            SetRefusal(AFileName, "");
        FLastSaveFailure = saved ? std::string() : failure;
        // What this object wrote is what it tells its own later changes by,
        // also where the file kept another instance's values.
        if (saved && startFile)
            NoteStartValues(&ours, ours);
    }
    if (AShowMessage) {
        if (refusal)
            MessageText(kTextError, *refusal + "\n" + LanguageStrings[kTextRefusedFileKept], TSettingsMessageKind::Error);
        else if (saved)
            Message(kTextInformation, kTextSaved, TSettingsMessageKind::Information);
        else if (!target.empty() && !failure.empty())
            MessageText(kTextError, LanguageStrings[kTextFileNotCreated] + "\n" + target + ": " + failure,
                        TSettingsMessageKind::Error);
        else
            Message(kTextError, kTextFileNotCreated, TSettingsMessageKind::Error);
    }
    return saved;
}

bool TSettingsObj::LoadSettings(const std::string& AFileName, bool AShowMessage)
{
    TConfigSaver document;
    const std::string withExt = AFileName + "." + FProgFileExtSettings;
    const std::string programFolder = GetConfigProgramFolder();
    std::string userFolder;
    GetSettingsFolder(ProgName, userFolder);
    // The current folder first, then the program folder before the per-user
    // one, whatever SaveToAppDir says.
    TStrArray candidates{AFileName, programFolder + AFileName};
    if (!userFolder.empty())
        candidates.push_back(userFolder + AFileName);
    candidates.push_back(programFolder + withExt);
    if (!userFolder.empty())
        candidates.push_back(userFolder + withExt);
    bool loaded = false;
    std::string refusal;
    for (const std::string& path : candidates) {
        if (document.LoadFromFile(path)) {
            loaded = true;
            SetRefusal(path, "");
            break;
        }
        // A settings file that is there but unread ends the search: reading
        // another one instead would hide it, and the next save would replace it.
        std::error_code error;
        if (!document.LoadError().empty() && std::filesystem::is_regular_file(path, error)) {
            refusal = document.LoadError();
            SetRefusal(path, refusal);
            break;
        }
    }
    FLastRefusal = refusal;
    const bool startFile = AFileName == FStartFileName;
    if (loaded) {
        if (RegisteredControls)
            RegisteredControls->LoadRegisteredControls(document);
        const TStoredItems stored = StoredItems();
        for (size_t page = 0; page < stored.ByPage.size(); ++page)
            for (const int32_t id : stored.ByPage[page]) {
                TSettingsObjItem& item = FItems[id];
                item.Text = document.ReadString(FPages[page].Name, item.Key, item.Text);
                item.Value = ValueFromText(item);
            }
        if (TabCodePage) {
            CodePage =
                NameToEncoding(document.ReadString(kSectionTextFiles, "codepage", EncodingToName(CodePage, false)));
            CodePageWriteBOM = document.ReadBool(kSectionTextFiles, "bom", CodePageWriteBOM);
        }
        if (TabSaveSettings) {
            // Stored directly: loading is no change by the user, so no event.
            if (document.IndexOfSection(kSectionLegacySettings) >= 0) {
                FAutoSaveOnExit = document.ReadBool(kSectionLegacySettings, "autosave", FAutoSaveOnExit);
                FSaveToAppDir = document.ReadBool(kSectionLegacySettings, "location", FSaveToAppDir);
            } else {
                FAutoSaveOnExit = document.ReadBool(kSectionSettings, "autosave", FAutoSaveOnExit);
                FSaveToAppDir = document.ReadBool(kSectionSettings, "location", FSaveToAppDir);
                FSaveWindowSize = document.ReadBool(kSectionSettings, "windowsize", FSaveWindowSize);
            }
            for (const int32_t id : stored.SavePage) {
                TSettingsObjItem& item = FItems[id];
                item.Text = document.ReadString(kSectionSettings, item.Key, item.Text);
                int32_t value = 0;
                if (TryStrToIntOrHex(Trim(item.Text), value))
                    item.Value = value;
            }
        }
        if (OnLoadSettings)
            OnLoadSettings(document);
        if (WindowObserver)
            WindowObserver->RefreshWindowControls();
    }
    if (startFile) {
        TConfigSaver program;
        WriteOwnSettings(program);
        NoteStartValues(loaded ? &document : nullptr, program);
        if (FHostValuesNoted)
            NoteHostValues();
    }
    if (AShowMessage) {
        if (loaded)
            Message(kTextInformation, kTextLoaded, TSettingsMessageKind::Information);
        else if (!refusal.empty())
            MessageText(kTextError, refusal, TSettingsMessageKind::Error);
        else
            Message(kTextError, AFileName == FStartFileName ? kTextNoStoredSettings : kTextFileNotFound,
                    TSettingsMessageKind::Error);
    }
    return loaded;
}

bool TSettingsObj::LoadStartSettings(const TStrArray& AParameters)
{
    FStartRefusals.clear();
    FTakenBackSettings.clear();
    FWaitingKeptSettings.clear();
    // What an earlier run could not save goes into the start file first, in
    // either folder it may be saved in.
    if (!BatchMode) {
        std::string userFolder;
        GetSettingsFolder(ProgName, userFolder);
        TakeBackKeptSettings(userFolder);
        if (const std::string programFolder = GetConfigProgramFolder(); programFolder != userFolder)
            TakeBackKeptSettings(programFolder);
    }
    const auto noteRefusal = [this] {
        if (!FLastRefusal.empty())
            FStartRefusals += (FStartRefusals.empty() ? "" : "\n") + FLastRefusal;
    };
    bool result = BatchMode;
    if (!BatchMode) {
        result = LoadSettings(FStartFileName, false);
        noteRefusal();
    }
    for (const std::string& parameter : AParameters)
        if (SameFileExt(parameter, FProgFileExtSettings)) {
            result = LoadSettings(parameter, false);
            noteRefusal();
        }
    return result;
}

// ---- profiles ----

TStrArray TSettingsObj::GetProfileFiles(bool AIncludeProgramFolder, bool AIncludeSettingsFolder) const
{
    TStrArray files;
    const std::string suffix = "." + FProgFileExtSettings;
    if (AIncludeSettingsFolder) {
        std::string folder;
        GetSettingsFolder(ProgName, folder);
        AddFilesEndingIn(folder, suffix, files);
    }
    if (AIncludeProgramFolder)
        AddFilesEndingIn(GetConfigProgramFolder(), suffix, files);
    std::erase_if(files, [this](const std::string& APath) {
        return std::filesystem::path(APath).filename().string() == FStartFileName;
    });
    SortStrArray(files);
    return files;
}

TStrArray TSettingsObj::GetProfileNames(bool AIncludeProgramFolder, bool AIncludeSettingsFolder) const
{
    const size_t suffixLength = FProgFileExtSettings.size() + 1;
    TStrArray names;
    for (const std::string& path : GetProfileFiles(AIncludeProgramFolder, AIncludeSettingsFolder)) {
        const std::string fileName = std::filesystem::path(path).filename().string();
        const std::string name = fileName.substr(0, fileName.size() - suffixLength);
        if (StrArrayIndexOf(name, true, true, names) < 0)
            names.push_back(name);
    }
    SortStrArray(names);
    return names;
}

// ---- actions of the save page ----

void TSettingsObj::SaveStartClick()
{
    // Saved on purpose after a Delete: from now on kept as before.
    if (SaveSettings(SaveMode(), FStartFileName, true))
        FSettingsDeleted = false;
}

void TSettingsObj::LoadStartClick() { LoadSettings(FStartFileName, true); }

void TSettingsObj::SaveProfileClick()
{
    if (!LineInput)
        return;
    const std::string name =
        LineInput->ShowInputEditDialog(kTextSelectName, kTextSelectNamePrompt, kTextSave, kTextCancel, "", false);
    if (name == kAbsentText || name.empty())
        return;
    // A name that is no plain file name would write into another folder and
    // never show among the profiles: it fails like any save that cannot be made.
    // So does "start" in any case: it would overwrite the start settings, which
    // the profile list leaves out, and clash with them where case is not kept.
    // The message says which name and why.
    if (!IsPlainFileName(name))
        MessageText(kTextError,
                    LanguageStrings[kTextFileNotCreated] + "\n" + DisplayName(name) + ": " + kProfileNameNotPlain,
                    TSettingsMessageKind::Error);
    else if (AsciiUpperCase(name) == "START")
        MessageText(kTextError, LanguageStrings[kTextFileNotCreated] + "\n" + name + ": " + kProfileNameIsStart,
                    TSettingsMessageKind::Error);
    else if (name.size() + 1 + FProgFileExtSettings.size() + kLockNameExtra > kMaxFileNameBytes)
        MessageText(kTextError, LanguageStrings[kTextFileNotCreated] + "\n" + name + ": " + kProfileNameTooLong,
                    TSettingsMessageKind::Error);
    else
        SaveSettings(SaveMode(), name + "." + FProgFileExtSettings, true);
    if (OnProfilesChange)
        OnProfilesChange();
}

void TSettingsObj::LoadProfileClick()
{
    const TStrArray names = GetProfileNames(true, true);
    if (names.empty()) {
        Message(kTextError, kTextNoStoredSettings, TSettingsMessageKind::Error);
        return;
    }
    if (!ListInput)
        return;
    const std::string name =
        ListInput->ShowInputComboDialog(kTextSelectProfile, kTextSelectProfilePrompt, kTextLoad, kTextCancel, names);
    if (name != kAbsentText)
        LoadSettings(name + "." + FProgFileExtSettings, true);
}

std::string TSettingsObj::SettingsFileFilter() const
{
    return ProgName + " " + LanguageStrings[kTextSettings] + " (*." + FProgFileExtSettings + ")|*." +
        FProgFileExtSettings;
}

void TSettingsObj::SaveFileClick()
{
    std::string path;
    if (FileNames &&
        FileNames->ChooseSaveFileName(kTextSaveSettings, LanguageStrings[kTextSettings], FProgFileExtSettings,
                                      SettingsFileFilter(), path) &&
        !path.empty())
        SaveSettings(2, path, true);
}

void TSettingsObj::LoadFileClick()
{
    std::string path;
    if (FileNames &&
        FileNames->ChooseSaveFileName(kTextLoadSettings, "", FProgFileExtSettings, SettingsFileFilter(), path) &&
        !path.empty())
        LoadSettings(path, true);
}

std::string TSettingsObj::DeleteExplained() const
{
    std::string text = LanguageStrings[kTextDeleteSettingsExplained];
    if (DeletedAlsoTextID >= 0)
        text += " " + LanguageStrings[DeletedAlsoTextID];
    return text;
}

void TSettingsObj::DeleteClick()
{
    // Everything stored goes at once: only a Yes deletes, and without anyone
    // to ask nothing is deleted.
    if (!Messenger || !Messenger->AskYesNo(kTextDeleteSettings, DeleteExplained()))
        return;
    if (DeleteSettingsFolder(ProgName)) {
        FSettingsDeleted = true;
        Message(kTextInformation, kTextDeleted, TSettingsMessageKind::Information);
        if (OnProfilesChange)
            OnProfilesChange();
    } else {
        Message(kTextError, kTextNotDeleted, TSettingsMessageKind::Error);
    }
}
