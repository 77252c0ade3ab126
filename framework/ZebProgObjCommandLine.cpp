// The command line: settings files, folders, files, key=value pairs and other
// words, handed to the program in a normal or a batch start.

#include "ZebProgObj.h"

#include "QorBasic.h"
#include "QorFileFilterObjects.h"

#include <filesystem>
#include <system_error>

// The words come from the CommandLineSource callback on every call; with no callback set the
// command line reads as empty.
TStrArray TZebProgObj::CommandLineParams() const { return CommandLineSource ? CommandLineSource() : TStrArray(); }

// The match is exact and case-sensitive against each whole word, so "-batch" does not match
// "-batch=1" or "-Batch".
bool TZebProgObj::HasParam(const std::string& AText) const
{
    for (const std::string& param : CommandLineParams())
        if (param == AText)
            return true;
    return false;
}

namespace {

bool IsExistingFile(const std::string& APath)
{
    // The error_code overload keeps a filesystem error from throwing; exists then returns false,
    // so an unreadable path counts as no file, as does empty text.
    std::error_code error;
    return !APath.empty() && std::filesystem::exists(std::filesystem::u8path(APath), error);
}

// The value of a batch switch key; a key missing from the list reads as AMissing.
bool KeyIsOne(const TKeyValueArrayObj& AKeyValues, const std::string& AKey, const char* AMissing)
{
    return AKeyValues.GetValueDef(AKey, AMissing) == "1";
}

// A save part: trimmed, and "<keep>" when empty or "keep".
std::string SavePart(const TKeyValueArrayObj& AKeyValues, const std::string& AKey)
{
    const std::string value = Trim(AKeyValues.GetValueDef(AKey, ""));
    return value.empty() || value == "keep" ? "<keep>" : value;
}

} // namespace

// Each word lands in the first class that fits, in this order: settings file by extension, folder,
// existing file, batch switch, key=value, other word. An existing file named "a=b" is therefore a
// file, not a key. Key values start from a copy of BatchKeys, so BatchKeys itself is left
// unchanged.
void TZebProgObj::ProcessParameters(bool ABatchMode, const TStrArray& AParams)
{
    TStrArray files, folders, parameters;
    TKeyValueArrayObj keyValues = BatchKeys;
    for (const std::string& param : AParams) {
        if (SameFileExt(param, GetProgFileExtSettings())) {
            // A settings file that cannot be read is skipped without a word.
            Guarded("loading settings from the command line", [&] { FSettings->LoadSettings(param, false); });
        } else if (IsDirectory(param)) {
            // Folders always end with the delimiter: "dir" becomes "dir" followed by kPathDelim,
            // and "dir" already ending in it is kept.
            folders.push_back(param.ends_with(kPathDelim) ? param : param + kPathDelim);
        } else if (IsExistingFile(param)) {
            files.push_back(param);
        } else if (param == "-batch" || param == "-cl") {
            continue;
        } else if (const size_t equals = param.find('='); equals != std::string::npos) {
            // The split is at the first '=': "a=b=c" gives key "a" and value "b=c", and "=x" gives
            // an empty key.
            keyValues.SetValue(param.substr(0, equals), param.substr(equals + 1));
        } else {
            parameters.push_back(param);
        }
    }

    // In a normal start only files and folders are used; key values and other words are dropped.
    if (!ABatchMode) {
        if (OnOpenFiles && (!files.empty() || !folders.empty()))
            Guarded("opening files", [&] { OnOpenFiles(files, folders); });
        return;
    }

    if (BatchFileList) {
        TBatchFileList& list = *BatchFileList;
        list.SetShowFileSearchProgressDialog(false);
        list.SetShowFileIcons(false);
        for (const std::string& file : files)
            list.AddFileToList(file, false);
        if (!folders.empty()) {
            // Filters are set before any folder is added so that the folder search uses them. An
            // empty name or extension leaves that filter as it was, while the regex and match-case
            // switches are always set and default to on when the key is missing.
            list.ChangeAddingFilters([name = Trim(keyValues.GetValueDef("filter-name", "")),
                                      extensions = Trim(keyValues.GetValueDef("filter-ext", "")),
                                      regex = KeyIsOne(keyValues, "filter-name-regex", "1"),
                                      matchCase = KeyIsOne(keyValues, "filter-name-matchcase", "1")](
                                         TFileExtensionFilterObj& AExtensions, TFileNameFilterObj& ANames) {
                if (!name.empty())
                    ANames.SetFilterStr(name);
                if (!extensions.empty())
                    AExtensions.AddExtensions(extensions, "-", true);
                ANames.SetFilterStrIsRegex(regex);
                ANames.SetFilterStrMatchCase(matchCase);
            });
            // Missing keys read as "1", so these default to on; any other value, such as "0" or
            // "yes", turns them off.
            list.SetSearchSubDirectories(KeyIsOne(keyValues, "search-subdirs", "1"));
            list.SetAddHiddenFiles(KeyIsOne(keyValues, "filter-hiddenfiles", "1"));
            list.SetAddOnlyTextFiles(KeyIsOne(keyValues, "filter-onlytextfiles", "1"));
            for (const std::string& folder : folders)
                list.AddFolder(folder);
        }
    }

    if (BatchSaveBlock) {
        TBatchSaveBlock& block = *BatchSaveBlock;
        const std::string folder = SavePart(keyValues, "save-folder");
        const std::string name = SavePart(keyValues, "save-name");
        const std::string extension = SavePart(keyValues, "save-ext");
        // A missing or "keep" format follows the extension part: save-ext=png alone gives format
        // "png", and with neither given both stay "<keep>".
        std::string format = SavePart(keyValues, "save-format");
        if (format == "<keep>")
            format = extension;
        block.SetValFolder(folder);
        block.SetValName(name);
        block.SetValFormat(format);
        // Opening and deleting default to off; only the value "1" turns them on.
        block.SetOptOpenFileAfterCreating(KeyIsOne(keyValues, "openfile", "0"));
        block.SetOptDeleteOriginalFile(KeyIsOne(keyValues, "delfile", "0"));
        std::string path;
        // A non-blank "save" value sets a whole trimmed path after the folder, name and format
        // parts are set.
        if (keyValues.TryGetValue("save", path, "") && !Trim(path).empty())
            block.SetValPath(Trim(path));
    }

    // Count includes keys copied from BatchKeys, so stored batch keys alone are enough to start
    // batch processing.
    if (OnBatchProcess && (!files.empty() || !folders.empty() || !parameters.empty() || keyValues.Count() > 0))
        Guarded("batch processing", [&] { OnBatchProcess(files, folders, parameters, keyValues); });
}
