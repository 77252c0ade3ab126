#pragma once
// Filters that decide which files a folder search keeps: by extension
// (TFileExtensionFilterObj) and by bare file name (TFileNameFilterObj).

#include "QorHashTables.h"
#include "QorTypes.h"

#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TRegExprA;
class TRegExprWholeA;
class TRegExprW;

// Tests an extension (upper case, without the dot) against two lists: the
// general list of every extension the owner can handle, and the specific list
// the user chose, which is restricted to the general one when that is not
// empty. Both empty: every extension passes. Entries may hold "*" and "?".
// List texts separate entries by "," or ";".
class TFileExtensionFilterObj {
public:
    // Every extension passes. Every lookup rebuild sets it to "both lists
    // empty"; a value written by a caller lasts until then.
    bool AllowAllExtensions = true;

    // Captions of the open-dialog filter; owners with translated texts
    // overwrite them.
    std::string StrAllFiles = "All Files";
    std::string StrDocuments = "Documents";
    std::string StrFiles = "Files";
    std::string StrFonts = "Fonts";
    std::string StrImages = "Images";
    std::string StrTextFiles = "Text Files";

    explicit TFileExtensionFilterObj(const std::string& ASpecific = "", const std::string& AGeneral = "");

    bool ContainsGeneralAllowedExtensions() const { return containsGeneral_; }
    const TStrArray& SpecificExtensions() const { return specific_; }
    const TStrArray& GeneralExtensions() const { return general_; }

    // Stores both texts for Revert, then applies them.
    void SetExtensions(const std::string& ASpecific, const std::string& AGeneral);
    // Parses both texts into the lists and rebuilds the lookup; the texts for
    // Revert stay.
    void ApplyExtensions(const std::string& ASpecific, const std::string& AGeneral);
    // Replaces only the specific list.
    void SetAllowedExtensions(const std::string& AText);
    // Appends the pieces of AText between separators to the specific list as
    // they are; the lookup is not rebuilt (Assign or a rebuild normalises them).
    void AddExtensions(const std::string& AText, const std::string& ASeparator, bool AClear);
    void RebuildLookup();
    // Takes over the lists of ASource (normalised again); the texts for Revert stay.
    void Assign(const TFileExtensionFilterObj& ASource);
    // Back to the texts of the last SetExtensions.
    void Revert();

    // AGeneral false: does the user's choice allow the extension; true: can
    // the owner handle it at all.
    bool IsAllowedExtension(const std::string& AExtension, bool AGeneral) const;
    // "Caption (*.a;*.b)|*.a;*.b|..." with one entry per kind of file in the
    // general list, and "All Files|*.*" last while every extension passes.
    std::string GetDialogFilter() const;
    std::string GetExtensionsText(const std::string& ASeparator) const;
    std::string GetGeneralExtensionsText(const std::string& ASeparator) const;

private:
    void ParseInto(TStrArray& AList, const std::string& AText, bool ASpecific);

    bool containsGeneral_ = false;
    bool generalWildcards_ = false;
    bool specificWildcards_ = false;
    TStrArray specific_;
    TStrArray general_;
    TStrIntHashTable effectiveSet_{117};
    TStrIntHashTable generalSet_{117};
    std::string storedSpecific_;
    std::string storedGeneral_;
};

// Tests the bare file name (no folder, no extension) against a pattern: a
// regular expression that must span the whole name, a wildcard pattern when
// the pattern holds "*" or "?", else a substring. A regular expression that
// does not compile turns the filter into a wildcard or substring filter.
// Testing a name runs the kept expression, so one thread at a time.
class TFileNameFilterObj {
public:
    TFileNameFilterObj(const std::string& APattern = "", bool AIsRegex = false, bool AMatchCase = false);
    ~TFileNameFilterObj();
    TFileNameFilterObj(const TFileNameFilterObj&) = delete;
    TFileNameFilterObj& operator=(const TFileNameFilterObj&) = delete;

    // Every name passes (the pattern is empty).
    bool AllowAllNames() const { return allowAllNames_; }
    void SetAllowAllNames(bool AValue) { allowAllNames_ = AValue; }
    const std::string& FilterStr() const { return filterStr_; }
    // True only while a compiled expression exists.
    bool FilterStrIsRegex() const { return filterStrIsRegex_; }
    bool FilterStrMatchCase() const { return filterStrMatchCase_; }
    // These setters apply the filter again with the one value changed, so the
    // upper-case pattern and the compiled expression always follow.
    void SetFilterStr(const std::string& AValue);
    void SetFilterStrIsRegex(bool AValue);
    void SetFilterStrMatchCase(bool AValue);

    // Applies the filter and stores pattern and regex flag for Revert.
    void SetFilter(const std::string& APattern, bool AIsRegex, bool AMatchCase);
    // Applies the filter without storing anything.
    void ApplyFilter(const std::string& APattern, bool AIsRegex, bool AMatchCase);
    // Compiles APattern, case-insensitively unless FilterStrMatchCase; on
    // failure no expression is kept and FilterStrIsRegex becomes false.
    bool CompileRegex(const std::string& APattern);
    void Assign(const TFileNameFilterObj& ASource);
    // Back to the pattern and regex flag of the last SetFilter (match case stays).
    void Revert();

    bool IsAllowedName(std::string_view AFileName) const;

private:
    // The byte-wise wildcard test of AName (ASCII, or a bytewise pattern).
    bool WildcardAscii(std::string_view AName, std::string_view APattern, bool AFold) const;

    bool allowAllNames_ = true;
    std::string filterStr_;
    std::string upperPattern_;
    // The pattern holds "*" or "?", so it is matched as a wildcard pattern.
    bool hasWildcard_ = false;
    std::string storedPattern_;
    bool filterStrIsRegex_ = false;
    bool storedIsRegex_ = false;
    bool filterStrMatchCase_ = false;
    std::unique_ptr<TRegExprW> regex_;
    // The same expression on UTF-8, for the names that are valid UTF-8 (all
    // but a few); null when the expression is not valid UTF-8 itself.
    std::unique_ptr<TRegExprA> regexUTF8_;
    // regexUTF8_'s test of ASCII names (nearly all), straight through the
    // JIT; made with it, dropped before it.
    mutable std::unique_ptr<TRegExprWholeA> regexWhole_;
    // Reused per name, so that testing a name allocates nothing once warm.
    mutable std::u16string wideScratch_;
    // The ASCII characters a wildcard pattern starts with before its first
    // "*", "?" or character outside ASCII (upper case unless the match is
    // case-sensitive): a name whose first bytes differ is refused before
    // its bare name is cut out.
    std::string literalPrefix_;
    // The number of upper-cased code points before the first "*" or "?":
    // without matching case, a name whose first characters upper-case to
    // others is refused the same way.
    size_t prefixCodes_ = 0;
    // A pattern without matching case of ASCII and "*" only, no "?", none of
    // whose characters is the upper case of one outside ASCII: it matches a
    // name's bytes as it matches its characters (no byte outside ASCII
    // matches a character of it, and "*" takes any run), so every name is
    // matched byte by byte.
    bool bytewiseWildcard_ = false;
    // The byte-wise wildcard test's pattern (upper case unless the match is
    // case-sensitive) taken apart at its "*": the part before the first is
    // matched at the name's start, the part after the last at its end, the
    // parts between each where it first fits, which for "*" and "?" gives
    // the greedy match's answer without going back over the name.
    struct TWildcardPart {
        uint32_t start = 0;
        uint32_t length = 0;
    };
    struct TWildcardParts {
        bool anyStar = false;
        TWildcardPart head;
        TWildcardPart tail;
        std::vector<TWildcardPart> middles;
        // The bytes a matching name has at least: the parts' lengths.
        size_t minLength = 0;
    };
    TWildcardParts wildcardParts_;
    // A wildcard pattern that is a head of ASCII characters and "?" followed
    // by stars only ("dsc0*", "?a*"): whether a name matches is decided by
    // the first bytes after its last delimiter, without cutting out the bare
    // name, unless a byte outside ASCII or a dot that the head takes leaves
    // it open. The head is upper case unless the match is case-sensitive;
    // headOpenMask_ has a bit for each place where a character outside ASCII
    // may match ("?", or a letter that is the upper case of one outside
    // ASCII, as "S" of "ſ"). A head of up to 8 bytes is also kept as words,
    // one byte a place: its bytes ("?" as zero), 0xFF where a byte must be
    // equal, 0xFF for each place, and 0x80 for each open place.
    enum class THeadAnswer { Refused, Matched, Open };
    // ARest: the path's text after its last delimiter.
    THeadAnswer HeadAnswer(std::string_view APath, std::string_view ARest) const;
    // Everything but the head-only test.
    bool IsAllowedNameGenerally(std::string_view AFileName) const;
    bool headOnly_ = false;
    std::string head_;
    uint64_t headOpenMask_ = 0;
    uint64_t headWord_ = 0;
    uint64_t headCompared_ = 0;
    uint64_t headPlaces_ = 0;
    uint64_t headOpenBytes_ = 0;
    // The upper-cased pattern as code points, and the name's, for wildcards.
    std::vector<uint32_t> upperPatternCodes_;
    mutable std::vector<uint32_t> codeScratch_;
    // A name outside ASCII, upper-cased, for the caseless substring test.
    mutable std::string upperScratch_;
};

// The bare name of a path, as GetFileNameOnly gives it, without a copy: the
// text after the last delimiter, up to its last dot. AAscii tells whether
// the bytes after the delimiter (the extension's too) are all ASCII.
std::string_view BareName(std::string_view APath, bool& AAscii);
// The text after the last delimiter (the bare name is a prefix of it), found
// without the pass over every byte BareName makes.
std::string_view AfterDelimiter(std::string_view APath);
