#pragma once
// Folder search with extension, name and text-file filters, running counts,
// detailed result records and sorting.
//
// A finder runs on the thread that calls Execute, its events included; it
// shares nothing, so finders on different threads are independent. Only
// AbortSearch may be set from another thread while a search runs.
//
// Hidden entries are dot-names. Symbolic links to folders are reported as
// folders but never searched, so a link back to an ancestor cannot make the
// search run for ever.

#include "QorBasic.h"
#include "QorBlockArray.h"
#include "QorFileFilterObjects.h"
#include "QorTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One found entry.
struct TAdvandedFileRec {
    std::string Path;   // folder plus name
    std::string Folder; // with the trailing delimiter
    std::string Name;   // without folder and extension
    int64_t Size = 0;
    TDateTime Modified = 0; // local time
};
// In fixed blocks: a search of many files never moves the records found.
using TAdvancedFileRecArr = TBlockArray<TAdvandedFileRec>;

// The directory entry handed to OnFileFoundSearchRec. Times are local; a
// birth time the file system does not record is 0.
struct TFileSearchRec {
    std::string Name;
    int64_t Size = 0;
    TDateTime Modified = 0;
    TDateTime Accessed = 0;
    TDateTime Changed = 0;
    TDateTime Created = 0;
    bool IsFolder = false;
    bool IsHidden = false;
    bool IsSymlink = false;
    bool IsReadOnly = false; // no write permission for anyone
};

// Size, times and read-only flag of the entry AName in the folder open as
// ADirFd (AT_FDCWD: AName is a path), following a link; a dangling link gives
// the link itself. Access, change and birth times only with AAllTimes. False,
// with ARec unchanged, when there is no such entry. The finder fills its
// records with it, so a single path and a searched entry read alike; it hands
// its converter in ATimes, else each time is converted on its own.
bool StatFileSearchRec(int ADirFd, const char* AName, bool AAllTimes, TFileSearchRec& ARec,
                       TLocalTimeConverter* ATimes = nullptr);
// The whole record of one path (every time, following a link; a trailing
// delimiter is ignored); false, with an empty record, when it does not exist.
bool GetFileSearchRec(const std::string& APath, TFileSearchRec& ARec);

class TFileFinderObj {
public:
    // Counts of the current run, in this order everywhere: files accepted,
    // files found, folders accepted, folders found.
    using TFolderEnteredEvent =
        std::function<void(TFileFinderObj& ASender, const std::string& AFolder, int64_t AFilesAccepted,
                           int64_t AFilesFound, int64_t AFoldersAccepted, int64_t AFoldersFound)>;
    using TFileFoundEvent =
        std::function<void(TFileFinderObj& ASender, const std::string& APath, int64_t AFilesAccepted,
                           int64_t AFilesFound, int64_t AFoldersAccepted, int64_t AFoldersFound, bool AIsFolder)>;
    using TFileFoundExEvent = std::function<void(
        TFileFinderObj& ASender, const std::string& APath, int64_t ASize, TDateTime AModified, int64_t ATotalSize,
        int64_t AFilesAccepted, int64_t AFilesFound, int64_t AFoldersAccepted, int64_t AFoldersFound, bool AIsFolder)>;
    using TFileFoundSearchRecEvent = std::function<void(
        TFileFinderObj& ASender, const std::string& APath, const TFileSearchRec& ASearchRec, int64_t ATotalSize,
        int64_t AFilesAccepted, int64_t AFilesFound, int64_t AFoldersAccepted, int64_t AFoldersFound, bool AIsFolder)>;
    using TEntryDoneEvent = std::function<void(TFileFinderObj& ASender, const std::string& AFolder,
                                               const std::string& APath, int64_t AFilesAccepted, int64_t AFilesFound,
                                               int64_t AFoldersAccepted, int64_t AFoldersFound)>;

    TFileFinderObj();
    // CreateForFolder: a finder for AFolder, recursive or not.
    TFileFinderObj(const std::string& AFolder, bool ARecursive);
    TFileFinderObj(const TFileFinderObj&) = delete;
    TFileFinderObj& operator=(const TFileFinderObj&) = delete;

    std::string StartFolder;
    // Stops the search; Execute clears it.
    std::atomic<bool> AbortSearch{false};
    TStrArray FolderList;
    TAdvancedFileRecArr FolderRecords;
    bool StoreResults = true;
    // Accept only files that hold no binary content.
    bool OnlyTextFiles = false;
    TFileFoundExEvent OnFileFoundEx;
    TFileFoundSearchRecEvent OnFileFoundSearchRec;
    bool ListFiles = true;
    bool ListFolders = false;
    bool Recursive = true;
    // Upper-case the extension before the extension filter sees it.
    bool UpperCaseExtension = true;
    bool IncludeHidden = false;
    TFileExtensionFilterObj ExtensionFilter{"", ""};
    TFileNameFilterObj NameFilter{"", false, true};
    TStrArray FileList;
    TAdvancedFileRecArr FileRecords;
    // Sum of the sizes of all accepted files, over every run.
    int64_t TotalSize = 0;
    TFileFoundEvent OnFileFound;
    TEntryDoneEvent OnEntryDone;
    TFolderEnteredEvent OnFolderEntered;
    bool SortAscending = true;
    bool SortByDate = false;
    bool SortByFolder = true;
    bool SortByName = false;
    bool KeepDetails = true;
    bool SortBySize = false;

    // Searches StartFolder; false, with nothing done, when it is no existing
    // folder. Lists, records and TotalSize accumulate over runs; the counts
    // start at zero in each run.
    bool Execute();
    // Searches one folder (and, when Recursive, its sub-folders).
    void ScanFolder(const std::string& AFolder);
    // Sorts FileRecords[AFirst..ALast] by the first set key of SortByName,
    // SortByDate and SortBySize, grouped by folder when SortByFolder.
    void SortResults(int64_t AFirst, int64_t ALast);
    // Empties AResult, then adds in FileList order each path that begins with
    // APrefix and ends in "." + AExtension (both exact; an empty prefix selects
    // nothing).
    void GetFilesByPrefixAndExt(const std::string& APrefix, const std::string& AExtension, TStrArray& AResult) const;

    int64_t FilesAccepted() const { return FFilesAccepted; }
    int64_t FilesFound() const { return FFilesFound; }
    int64_t FoldersAccepted() const { return FFoldersAccepted; }
    int64_t FoldersFound() const { return FFoldersFound; }

private:
    void PrepareRun();
    void Scan(const std::string& AFolder);
    int ScanAt(int AFd, const std::string& AFolder);

    // The names of the batch a folder's search is handling (the rest of the
    // folder's names once a sub-folder is to be searched), one after the
    // other in one text, and where each lies; a search into a sub-folder
    // adds its own behind them and takes them off again, so a whole search
    // allocates for its deepest path of folders only.
    struct TListedEntry {
        size_t Offset;
        size_t Length;
        unsigned char Type;
    };
    std::string FNamePool;
    std::vector<TListedEntry> FListed;
    // One per run: the zone the run started in.
    TLocalTimeConverter FTimes;

    int64_t FFilesAccepted = 0;
    int64_t FFilesFound = 0;
    int64_t FFoldersAccepted = 0;
    int64_t FFoldersFound = 0;
    // What a run decided at its start: later changes do not reach it.
    bool FExtensionFilterActive = false;
    bool FNameFilterActive = false;
    TFolderEnteredEvent FRunFolderEntered;
    TFileFoundEvent FRunFileFound;
    TFileFoundExEvent FRunFileFoundEx;
    TFileFoundSearchRecEvent FRunFileFoundSearchRec;
    TEntryDoneEvent FRunEntryDone;
};
