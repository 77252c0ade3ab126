#pragma once
// The in-memory INI document behind every settings file.
//
// Text form (what GetText writes and SetText reads): UTF-8; every line ends in
// CR LF, the last one included; no blank lines. A section is a line "[name]"
// followed by its entries "key=value", split at the first "=" with nothing
// trimmed. Comment lines keep their place: the lines before the first section,
// after a section's header and after each entry. Sections and entries keep the
// order in which they were added; names and keys are compared exactly. A name of
// the form parent|child makes the section a child of the group "parent".
//
// Values are held as stored: CR and LF become \r and \n, and a \r or \n already
// in a text gets its backslash doubled. A backslash followed by a line break,
// directly or after some "~", is stored with one "~" more after it: a backslash
// before an LF as \~\n, "\~" before a CR as \~~\r. Reading takes "\~" and
// its tildes before a \r or \n escape that way; every other value reads as it
// always did.
//
// Reading splits lines at CR LF, LF and CR alike. Every write keeps the text
// readable: a section name that is empty or holds "]", CR or LF, and a key
// that is empty, holds "=", CR or LF, starts with CommentChar, or would make
// its line look like a header, are not written (the write changes nothing).
// A document holds up to INT32_MAX sections whose names together stay below
// 4 GiB; a section past either is not added (files are read up to
// kDocINIMaxFileSize).

#include "QorArrayObjects.h"
#include "LargeArrayAllocator.h"
#include "QorTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Settings files hold a few kilobytes; the bound leaves room for the longest
// lists an options page keeps in them, while a file of gigabytes (which the
// parsed document would need twice over in memory) is refused unread.
inline constexpr uint64_t kDocINIMaxFileSize = 64u << 20;

// A section's entries as read: views into the document's text, where each
// entry is its line "key=value" and LF, found through a 32-bit start. A key
// never holds "=" and a stored value never holds CR or LF, so each line
// splits again at its first "=". Entries are read as copies
// (TKeyValueArrayObjItem), or as views (KeyAt, ValueAt); this object and
// every view from it last until the document's next change.
class TDocINIEntries {
public:
    TDocINIEntries() = default;
    TDocINIEntries(std::string_view AText, const uint32_t* AStarts, size_t ACount)
        : FText(AText), FStarts(AStarts), FCount(ACount)
    {
    }
    size_t size() const { return FCount; }
    bool empty() const { return FCount == 0; }
    std::string_view KeyAt(size_t AIndex) const;
    std::string_view ValueAt(size_t AIndex) const;
    TKeyValueArrayObjItem operator[](size_t AIndex) const
    {
        return {std::string(KeyAt(AIndex)), std::string(ValueAt(AIndex))};
    }
    TKeyValueArrayObjItem front() const { return (*this)[0]; }
    TKeyValueArrayObjItem back() const { return (*this)[size() - 1]; }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TKeyValueArrayObjItem;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TKeyValueArrayObjItem;
        const_iterator(const TDocINIEntries* AOwner, size_t AIndex) : FOwner(AOwner), FIndex(AIndex) {}
        TKeyValueArrayObjItem operator*() const { return (*FOwner)[FIndex]; }
        const_iterator& operator++()
        {
            ++FIndex;
            return *this;
        }
        bool operator==(const const_iterator& AOther) const { return FIndex == AOther.FIndex; }

    private:
        const TDocINIEntries* FOwner;
        size_t FIndex;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // The line that starts at AStart, without its LF.
    std::string_view LineAt(size_t AIndex) const;
    std::string_view FText;
    const uint32_t* FStarts = nullptr;
    size_t FCount = 0;
};

// The entries of one section that was changed after it was read, in a text
// of its own: a change that rewrites a line appends it anew; the text is
// compacted once the lines no longer used outweigh the rest. Its text stays
// below 4 GiB: an entry that would pass that is not added.
class TDocINILines {
public:
    size_t size() const { return FStarts.size(); }
    TDocINIEntries View() const { return {FText, FStarts.data(), FStarts.size()}; }
    // False (and nothing changed) when the text would pass 4 GiB.
    bool Append(std::string_view AKey, std::string_view AValue);
    bool SetValue(size_t AIndex, std::string_view AValue);
    void Reserve(size_t AEntries, size_t ABytes);
    // Keeps the entries for which AKeep(index, key) is true, each under the
    // key AKeep leaves in its second argument, in one pass.
    void Rewrite(const std::function<bool(size_t AIndex, std::string& AKey)>& AKeep);

private:
    bool Fits(size_t ABytes) const;
    void Compact();
    std::string FText;
    std::vector<uint32_t> FStarts;
    // Bytes of lines no entry uses any more.
    size_t FUnused = 0;
};

// One section as read: a copy of its name and a view of its entries (values
// in their stored, escaped form) that lasts until the document's next change.
struct TDocINISection {
    std::string Name;
    TDocINIEntries Entries;
};

class TDocINI;

// The document's sections in their order, read as TDocINISection values; the
// list lasts as long as the document, its items until its next change.
class TDocINISections {
public:
    explicit TDocINISections(const TDocINI* ADocument) : FDocument(ADocument) {}
    size_t size() const;
    bool empty() const { return size() == 0; }
    TDocINISection operator[](size_t AIndex) const;
    // Raises std::out_of_range for an index past the end.
    TDocINISection at(size_t AIndex) const;
    TDocINISection front() const { return (*this)[0]; }
    TDocINISection back() const { return (*this)[size() - 1]; }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TDocINISection;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TDocINISection;
        const_iterator(const TDocINISections* AOwner, size_t AIndex) : FOwner(AOwner), FIndex(AIndex) {}
        TDocINISection operator*() const { return (*FOwner)[FIndex]; }
        const_iterator& operator++()
        {
            ++FIndex;
            return *this;
        }
        bool operator==(const const_iterator& AOther) const { return FIndex == AOther.FIndex; }

    private:
        const TDocINISections* FOwner;
        size_t FIndex;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    const TDocINI* FDocument;
};

// The sections whose name is Name|child, each section index listed once.
struct TDocINIParent {
    std::string Name;
    TIntArray SectionIndexes;
};

class TDocINI {
public:
    TDocINI();
    virtual ~TDocINI();
    TDocINI(const TDocINI&) = default;
    TDocINI& operator=(const TDocINI&) = default;

    // A new document with the file loaded into it; a failed load leaves it empty.
    static std::unique_ptr<TDocINI> CreateFromFile(const std::string& AFileName);

    // Comment lines are collected while parsing and written back.
    bool KeepComments = true;
    // Row 0, column 0: the lines before the first section. Row s + 1 belongs to
    // section s: column 0 holds the lines after its header, column k + 1 the lines
    // after its entry k. A cell of several lines joins them with CR LF. Rows are
    // not widened to one length.
    TStrArray2DObj Comments;
    // A line whose first byte is this character is never an entry.
    char CommentChar = '#';

    TDocINISections Sections() const { return TDocINISections(this); }
    const std::vector<TDocINIParent>& ParentIndex() const { return FParentIndex; }

    // Appends an empty section when AForce is on or no section of that name exists.
    void AddSection(const std::string& AName, bool AForce);
    // Puts AEntries into a new section (AAllowDuplicate) or into the first section
    // of that name, replacing its entries; returns that section's index.
    int32_t AddParsedSection(const std::string& AName, const TKeyValueArrayObj& AEntries, bool AAllowDuplicate);
    // Index of the first section of that name, -1 when there is none.
    int32_t IndexOfSection(const std::string& AName) const;
    bool SectionExists(const std::string& AName) const;

    // Sets the value in the first section of that name, creating the section
    // and the entry (at the section's end) as needed.
    void WriteString(const std::string& ASection, const std::string& AKey, const std::string& AValue);
    void WriteBool(const std::string& ASection, const std::string& AKey, bool AValue);
    void WriteInteger(const std::string& ASection, const std::string& AKey, int32_t AValue);
    // Replaces the table AName: removes every key AName|..., then writes the
    // cells as AName|row|column at the section's end, row after row.
    void WriteStrArray2D(const std::string& ASection, const std::string& AName, const TStrArray2D& ATable);

    // Text reads take the first section of that name that holds the key.
    std::string ReadString(const std::string& ASection, const std::string& AKey, const std::string& ADefault) const;
    bool TryReadString(const std::string& ASection, const std::string& AKey, std::string& AValue) const;
    // Boolean and integer reads take the last section of that name that holds the
    // key. "1" is True, "0" False; any other text gives the default.
    bool ReadBool(const std::string& ASection, const std::string& AKey, bool ADefault) const;
    // True when the key is present; AValue is whether the stored text is "1".
    bool TryReadBool(const std::string& ASection, const std::string& AKey, bool& AValue) const;
    // Decimal with an optional sign, or "$" and hexadecimal digits, in 32 bits.
    int32_t ReadInteger(const std::string& ASection, const std::string& AKey, int32_t ADefault) const;
    bool TryReadInteger(const std::string& ASection, const std::string& AKey, int32_t& AValue) const;
    // A row ends at its first missing column, the table at the first row without
    // column 0.
    void ReadStrArray2D(const std::string& ASection, const std::string& AName, TStrArray2D& ATable) const;
    bool TryReadStrArray2D(const std::string& ASection, const std::string& AName, TStrArray2D& ATable) const;

    // Removes the first entry of that key from the first section of that name.
    // Removing a list key name|n renumbers the other list keys name|n of that
    // section from 0 in their order; every other key stays as it is.
    bool DeleteKey(const std::string& ASection, const std::string& AKey);
    // Removes every entry whose key begins with APrefix; False when the section is missing.
    bool DeleteList(const std::string& ASection, const std::string& APrefix);

    std::string GetText() const;
    // Adds the parsed text to the document; False for an empty text. Into an
    // empty document every header becomes a section of its own; into one that
    // has sections, each parsed section replaces the entries of the first section
    // of its name. Sections without entries are dropped.
    bool SetText(const std::string& AText);

    // Takes ANewer's values for the keys the program owns, keeping everything
    // else of this document (a file as it stands) where it is: keys and
    // sections the program does not know, and the comment lines. A key is the
    // program's when ANewer holds it or AOwned(section, key) says so; such a
    // key ends up once, in the first section of its name, with ANewer's value,
    // and is removed when ANewer lacks it. ANewer's keys not here yet go to
    // the end of their section, its new sections to the end; a section left
    // without entries goes, as loading drops it.
    using TOwnedKey = std::function<bool(std::string_view ASection, std::string_view AKey)>;
    void Adopt(const TDocINI& ANewer, const TOwnedKey& AOwned);

    // Writes GetText as UTF-8 without a byte-order mark, safely: a failed save
    // leaves the old file as it was. True only when the file was written; a
    // text longer than kDocINIMaxFileSize, which LoadFromFile would refuse, is
    // not written. SaveError then says why, fit to be shown to the user with
    // the file's name ("" after a save).
    bool SaveToFile(const std::string& AFileName) const;
    // The text SaveToFile writes, into AText; False (SaveError says why) when
    // it is longer than a load takes.
    bool FileText(std::string& AText) const;
    const std::string& SaveError() const { return FSaveError; }
    // Reads the file as UTF-8 (a byte-order mark is skipped) and adds it with
    // SetText; an empty file is read as a document with nothing in it. False
    // when the file is missing, unreadable or longer than kDocINIMaxFileSize
    // bytes; LoadError then says why, fit to be shown to the user ("" for a
    // missing file and after a load).
    bool LoadFromFile(const std::string& AFileName);
    const std::string& LoadError() const { return FLoadError; }

private:
    friend class TDocINISections;
    // Where a section's entries are: FPackedStarts[First] on, Count of them;
    // with Count 1, the line that starts at First in FPackedText (most
    // sections of a large file hold one entry, and so need no start of
    // their own in FPackedStarts); or (Count kOwnLines) in FOwnLines[First].
    struct TEntriesPlace {
        uint32_t First = 0;
        uint32_t Count = 0;
    };
    static constexpr uint32_t kOwnLines = UINT32_MAX;
    // The starts of a packed place's lines in FPackedText.
    const uint32_t* PackedStartsOf(const TEntriesPlace& APlace) const
    {
        return APlace.Count == 1 ? &APlace.First : FPackedStarts.data() + APlace.First;
    }

    size_t SectionCount() const { return FPlaces.size(); }
    std::string_view NameOf(size_t ASection) const;
    TDocINIEntries EntriesOf(size_t ASection) const;
    // The section's entries made its own to change; the packed lines it used
    // become unused.
    TDocINILines& OwnLinesOf(size_t ASection);
    // -1 when the names would pass 4 GiB or the sections INT32_MAX.
    int32_t AppendSection(std::string_view AName);
    // Files the parsed entries as a new section (AAllowDuplicate) or in place
    // of the entries of the first section of that name; returns its index.
    int32_t FileSection(std::string_view AName, TDocINILines&& ALines, bool AAllowDuplicate);
    // The same for the packed lines from AFirstStart on, the last ones of
    // FPackedStarts.
    int32_t FilePackedSection(std::string_view AName, size_t AFirstStart, bool AAllowDuplicate);
    void ForgetPacked(const TEntriesPlace& APlace);
    void CompactPackedIfWorthIt();
    void AddCommentLine(int32_t ARow, int32_t AColumn, const std::string& ALine);
    // Adds the lines ALines gives (Next(line) until false) as SetText adds
    // those of a text; ABytes and AHeaders bound the text's bytes and headers.
    template <class TLines> void Parse(TLines& ALines, size_t ABytes, size_t AHeaders);
    // Keeps the section's entries for which AKeep(index, key) is true, each
    // under the key AKeep leaves in its second argument; the comment lines
    // after a removed entry stay with the line before it.
    void RewriteSection(size_t ASection, const std::function<bool(size_t AIndex, std::string& AKey)>& AKeep);
    // WriteString with a value in its stored form.
    void WriteStored(const std::string& ASection, const std::string& AKey, std::string_view AStored);
    // Stored value of the first entry of AKey in the first section holding it.
    std::optional<std::string_view> FindFirst(const std::string& ASection, const std::string& AKey) const;
    // Stored value of the first entry of AKey in the last section holding it.
    std::optional<std::string_view> FindLast(const std::string& ASection, const std::string& AKey) const;
    // Calls AVisit with every section index of that name in order (in reverse
    // order with AReverse) until it returns true.
    template <typename Visit> void VisitSectionsNamed(std::string_view AName, bool AReverse, Visit AVisit) const;
    // The first section of that name, -1 when there is none.
    int32_t FirstSectionNamed(std::string_view AName) const;
    // The name table's slot for AName: one holding its first section, or the
    // empty one where it would go.
    size_t NameSlot(std::string_view AName, uint32_t AHash) const;
    // Makes the name table large enough for AMore names more.
    void EnsureNameRoom(size_t AMore);
    // Enters the sections from FIndexedSections on into the name table, the
    // parent index and the lists of later sections of a name.
    void IndexNewSections();
    // Enters the sections AFrom to ATo into the name table; ANew: they were
    // not entered before, so the lists of later sections of a name and the
    // parent index take them too.
    void InsertNames(size_t AFrom, size_t ATo, bool ANew);

    // Every section's name, one after another; section s's name ends at
    // FNameEnds[s]. Sections are only ever appended.
    template <typename T> using TAllocator = TLargeArrayAllocator<T, TLargeArrayReuse::GiveBack>;
    using TText = std::basic_string<char, std::char_traits<char>, TAllocator<char>>;
    template <typename T> using TArray = std::vector<T, TAllocator<T>>;
    TText FNames;
    TArray<uint32_t> FNameEnds;
    TArray<TEntriesPlace> FPlaces;
    // The lines of sections as read and not changed since, each section's
    // lines in a row: most sections of a large file are never changed, so
    // a section costs its bytes and a few more, not two strings and two
    // allocations.
    TText FPackedText;
    TArray<uint32_t> FPackedStarts;
    // Starts in FPackedStarts and packed bytes that no section uses any more.
    size_t FPackedUnusedLines = 0;
    size_t FPackedUnusedBytes = 0;
    std::vector<TDocINILines> FOwnLines;
    // Open addressing over the first section of each name (its index + 1),
    // a power of two in size, with seven bits of each name's hash in a byte
    // beside it (0 for an empty slot) so that a probe seldom compares names;
    // the later sections of a name are listed in FLaterSameName under the
    // first one's index, a run of consecutive ones as its first index and its
    // last one negated.
    TArray<uint32_t> FNameSlots;
    TArray<uint8_t> FNameTags;
    size_t FNameCount = 0;
    std::unordered_map<int32_t, TIntArray> FLaterSameName;
    // The sections below this index are in the name table. While a text is
    // parsed into an empty document (which looks up no name), sections are
    // entered all at once at the end.
    size_t FIndexedSections = 0;
    bool FDeferIndex = false;
    std::vector<TDocINIParent> FParentIndex;
    std::unordered_map<std::string, size_t> FParentByName;
    std::string FLoadError;
    mutable std::string FSaveError;
};
