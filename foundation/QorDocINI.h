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

#include "QorArrayObjects.h"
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

// A section's entries, kept as their lines "key=value" and LF in one text
// with the start of each: an entry costs its bytes and four more, not two
// strings (a settings file of millions of short entries would otherwise
// take twenty times its size). A key never holds "=" and a stored value
// never holds CR or LF, so each line splits again at its first "=". Entries
// are read as copies (TKeyValueArrayObjItem), or as views into the text
// that the next change of the section ends. A change that rewrites a line
// appends it anew; the text is compacted once the lines no longer used
// outweigh the rest. A section's text stays below 4 GiB: an entry that
// would pass that is not added (files are read up to kDocINIMaxFileSize).
class TDocINIEntries {
public:
    size_t size() const { return FStarts.size(); }
    bool empty() const { return FStarts.empty(); }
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

    // False (and nothing changed) when the section's text would pass 4 GiB.
    bool Append(std::string_view AKey, std::string_view AValue);
    bool SetValue(size_t AIndex, std::string_view AValue);
    void Reserve(size_t AEntries, size_t ABytes);
    void Clear();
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

struct TDocINISection {
    std::string Name;
    // Values in their stored (escaped) form.
    TDocINIEntries Entries;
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

    const std::vector<TDocINISection>& Sections() const { return FSections; }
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

    // Writes GetText as UTF-8 without a byte-order mark, safely: a failed save
    // leaves the old file as it was. True only when the file was written.
    bool SaveToFile(const std::string& AFileName) const;
    // Reads the file as UTF-8 (a byte-order mark is skipped) and adds it with
    // SetText. False when the file is missing, unreadable, empty or longer
    // than kDocINIMaxFileSize bytes; LoadError then says why, fit to be shown
    // to the user ("" for a missing or empty file and after a load).
    bool LoadFromFile(const std::string& AFileName);
    const std::string& LoadError() const { return FLoadError; }

private:
    int32_t AppendSection(const std::string& AName);
    int32_t AddParsedSection(const std::string& AName, TDocINIEntries&& AEntries, bool AAllowDuplicate);
    void AddCommentLine(int32_t ARow, int32_t AColumn, const std::string& ALine);
    // Stored value of the first entry of AKey in the first section holding it.
    std::optional<std::string_view> FindFirst(const std::string& ASection, const std::string& AKey) const;
    // Stored value of the first entry of AKey in the last section holding it.
    std::optional<std::string_view> FindLast(const std::string& ASection, const std::string& AKey) const;
    const TIntArray* SectionsNamed(const std::string& AName) const;

    std::vector<TDocINISection> FSections;
    std::vector<TDocINIParent> FParentIndex;
    // Every section index of a name, in order; keeps lookups fast in large files.
    std::unordered_map<std::string, TIntArray> FSectionsByName;
    std::unordered_map<std::string, size_t> FParentByName;
    std::string FLoadError;
};
