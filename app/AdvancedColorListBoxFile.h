#pragma once
// The colour list without its widget: the ordered colours with a count per
// colour (so a refused duplicate costs one lookup, not a scan), and the colour
// list file format.
//
// The colours of a file have 24 bits: the store marks those in a bit per
// colour (2 MiB of address space, its pages made only as colours fall on
// them) and counts only those listed more than once, so that loading a list
// of a million colours costs a bit test each, not a hash-table entry.
//
// File format: one line per colour, "#" and six upper-case hex digits (red,
// green, blue), every line ended by CR LF, no byte-order mark; an empty list
// is an empty file. Reading detects the encoding, splits at every CR LF, LF
// and CR (a text with none of them at its own kind of line break), removes
// every "#", trims bytes below 33 at both ends and takes only lines of
// exactly six hex digits (either case); other lines are skipped.

#include "QorColorFuncs.h"
#include "QorMergedSave.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TColorListStore {
public:
    // AddColor accepts a colour that is already listed.
    bool AllowDuplicates = false;

    int32_t Count() const { return static_cast<int32_t>(FColors.size()); }
    const std::vector<TColor>& Colors() const { return FColors; }
    // The index must lie within the list.
    TColor At(int32_t AIndex) const { return FColors[static_cast<size_t>(AIndex)]; }

    // The first index holding the colour (all 32 bits compared), -1 when none.
    int32_t IndexOfColor(TColor AColor) const;
    bool Contains(TColor AColor) const;
    // Appends the colour; -1 (and nothing added) when duplicates are refused
    // and the colour is listed already.
    int32_t AddColor(TColor AColor);
    // The index must lie within the list.
    void SetColor(int32_t AIndex, TColor AColor);
    void Clear();
    // Removes the items whose flag is set (AFlags holds one flag per item).
    void RemoveFlagged(const std::vector<bool>& AFlags);
    // Keeps the first ACount items.
    void Truncate(int32_t ACount);
    // Appends every colour, whatever AllowDuplicates says.
    void AppendUnchecked(const std::vector<TColor>& AColors);
    // Moves one item so that it ends at ATo; both indexes within the list.
    void Move(int32_t AFrom, int32_t ATo);

    TColorListStore() = default;
    TColorListStore(const TColorListStore& AOther);
    TColorListStore& operator=(const TColorListStore& AOther);
    TColorListStore(TColorListStore&&) noexcept = default;
    TColorListStore& operator=(TColorListStore&&) noexcept = default;

private:
    void CountIn(TColor AColor);
    void CountOut(TColor AColor);

    struct TFree {
        void operator()(uint64_t* AWords) const;
    };
    std::vector<TColor> FColors;
    // A bit per colour below 2^24 that is listed at least once (null until
    // the first); FMore holds how many more times such a colour is listed
    // when that is once more or more, FWide the count of every colour with
    // higher bits set.
    std::unique_ptr<uint64_t[], TFree> FListed;
    std::unordered_map<TColor, uint32_t> FMore;
    std::unordered_map<TColor, uint32_t> FWide;
};

// The bytes of a colour list file for the colours (only the low 24 bits of each).
std::string ColorListFileText(const std::vector<TColor>& AColors);

// Calls AAdd for every qualifying line of the text, in order.
void ReadColorListText(const std::string& AText, const std::function<void(TColor)>& AAdd);

// A colour list of a million colours takes 9 MB; a larger file is refused
// unread, so no path reads a huge file into memory on the UI thread.
inline constexpr int64_t kMaxColorListFileSize = 16 * 1024 * 1024;

enum class TColorListFileResult {
    Loaded,
    // No such file, or a folder.
    Missing,
    // It exists but is no regular file (a pipe or device), or opening or
    // reading it failed.
    Unreadable,
    // Larger than kMaxColorListFileSize.
    TooLarge,
};

// Reads a colour list file's text (encoding detected, mark skipped) without
// ever raising. The file is opened once, without blocking (a pipe is refused
// at once), and only a regular file is read, never more than one byte past
// kMaxColorListFileSize: a file that is or grows larger while read is
// TooLarge. A file that exists but cannot be opened is Unreadable.
TColorListFileResult ReadColorListFile(const std::string& AFileName, std::string& AText);

// The whole load: the file is read first; only when that worked is the store
// cleared (when asked) and are the file's colours added through AddColor, so
// the duplicates rule applies among the file's own lines too. A missing or
// unreadable file leaves the store as it was and gives False.
bool LoadColorListFile(TColorListStore& AStore, const std::string& AFileName, bool AClearFirst);

// The list to write over a colour list file that changed since this list
// was read from it or written to it: ATheirs (the file now) with the colours
// removed here since then (in ABase, the list as read or written, but not in
// AOurs) taken out, once each, and the colours added here since then (in
// AOurs but not in ABase) appended in their order; with AAllowDuplicates off
// an added colour the file already holds is not added again.
std::vector<TColor> MergeColorLists(const std::vector<TColor>& ABase, const std::vector<TColor>& AOurs,
                                    const std::vector<TColor>& ATheirs, bool AAllowDuplicates);

// Writes the file through the safe writer; True when it was written.
bool SaveColorListFile(const std::vector<TColor>& AColors, const std::string& AFileName);

// Keeps the colours beside a colour list file that could not take them, in
// the first of "colors-unsaved.txt", "colors-unsaved-2.txt", ...
// "colors-unsaved-99.txt" in AFolder that nothing else holds. The file is
// written whole under a temporary name and then given its name only where
// that name is free (never replacing a file another process kept there in the
// meantime); a taken name moves on to the next. The path of the file kept, or
// empty (errno then tells why) when the folder took none.
std::string KeepColorListBeside(const std::vector<TColor>& AColors, const std::string& AFolder);

// ---------------------------------------------------------------------------
// The colour list file a window keeps with its settings: what keeps it from
// being replaced, the base a save merges against, the save, and the files
// that keep colours a save could not.

enum class TColorListFileProblem {
    // A colour list, or no file: it may be replaced.
    None,
    // A folder stands in the file's place.
    Folder,
    // It exists but is no regular file (a pipe, a device).
    NotRegular,
    // Larger than kMaxColorListFileSize.
    TooLarge,
    // Opening or reading it failed (Error says why).
    Unreadable,
    // It holds lines that are not colours (notes, a list edited by hand):
    // not the picker's to replace.
    OtherLines,
};

struct TColorListFileCheck {
    TColorListFileProblem Problem = TColorListFileProblem::None;
    // errno of an Unreadable file.
    int Error = 0;
    // The file was read (an empty file is an empty list, not a missing one).
    bool Loaded = false;
    // The text read.
    std::string Text;
};

// Reads the colour list file at APath, as a save or a load that would replace
// or read it sees it.
TColorListFileCheck CheckColorListFile(const std::string& APath);

// True when every line of the text that is not blank is a colour.
bool IsColorListText(const std::string& AText);

// The colour list as its file holds it: last loaded from it or written to it.
// A save writes only a list that differs, so a window that changed nothing
// never overwrites what another saved; a file that changed since (another
// window, the user) is merged with the list's changes, never overwritten.
struct TColorListBase {
    std::vector<TColor> Colors;
    std::string Path;
    // What tells one state of the file from another (empty when missing).
    std::string Stamp;

    // Notes AColors as what APath holds now.
    void Keep(const std::vector<TColor>& AColors, const std::string& APath);
    // True when APath held AColors when last kept.
    bool Holds(const std::vector<TColor>& AColors, const std::string& APath) const;
};

// A file that keeps colours a save could not: a colors-unsaved*.txt beside
// the list, or the temporary file of a save that never ended.
struct TKeptColorList {
    std::string Path;
    std::string Text;
    // The very file read (KeptFileIdentity).
    std::string Identity;
};

// True while AKept.Path is still the very file read into AKept, holding the
// same text.
bool IsUnchangedKeptColorList(const TKeptColorList& AKept);

// A kept file whose colours a window took into its list, which no save of
// the list holds yet.
struct TTakenColorList {
    TKeptColorList File;
    // What the list took from it: its colours the list did not hold.
    std::vector<TColor> Added;
};

struct TColorListSave {
    std::string Path;
    // The window's list.
    std::vector<TColor> Colors;
    bool AllowDuplicates = false;
    int LockTimeoutMs = 20000;
    // The lock's poll (see TMergedSave).
    std::function<bool()> WhileWaiting;
    // Under the lock, once the file holds the list: AMerged when it holds the
    // merge with another window's changes rather than Colors.
    std::function<void(bool AMerged)> OnSaved;
    // Kept files whose colours Colors holds. Each counts once, whoever
    // takes it: under the lock, one still there unchanged is this list's to
    // add, and is removed once the file holds the list; one gone or changed
    // was taken (or written) by another window, whose colours the file
    // already has, so they count in the base and are not added again.
    std::vector<TTakenColorList> Taken;
};

struct TColorListSaveResult {
    TMergedSaveStatus Status = TMergedSaveStatus::WriteFailed;
    // What the file is, when it was refused or could not be written;
    // Unreadable with Error for a write that failed for another reason.
    TColorListFileProblem Problem = TColorListFileProblem::None;
    int Error = 0;
    // Who held the lock, when the wait ended without it (see TMergedSaveResult).
    std::string Holder;
    // Why the file was not replaced, fit to be shown with its name.
    std::string Reason;
    // The list saved, or the one to keep elsewhere when it was not.
    std::vector<TColor> Colors;
    // The taken files the save removed.
    std::vector<std::string> Removed;

    bool Saved() const { return Status == TMergedSaveStatus::Saved; }
};

// Saves the list through the merged save: under the file's lock, a file that
// changed since ABase was kept is read again; a colour list there gets this
// list's changes since ABase merged into it (MergeColorLists), a file that is
// no colour list is refused, and the result replaces the file.
TColorListSaveResult SaveColorListMerged(const TColorListBase& ABase, const TColorListSave& ASave);

// The kept files beside the list at AListPath that can be read, in the
// order of FindKeptFiles (by number): colors-unsaved.txt and colors-unsaved-2.txt ... -99.txt where they
// hold a colour list (no other name: a user's colors-unsaved-mine.txt is
// theirs), and, only while no save holds the list's lock, the temporary
// files of saves of the list (".<name>.<12 hex digits>~") and of keeps
// (".colors-unsaved.XXXXXX"), whose last line may be cut.
std::vector<TKeptColorList> FindKeptColorLists(const std::string& AListPath);
