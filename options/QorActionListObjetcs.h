#pragma once
// The action-list model: which actions a program offers (its definitions),
// how one line of an action-list file splits into tokens, and the actions a
// text names.
//
// A line is an action name, then a scope token when the definition has a
// scope, then parameter 1 and parameter 2 when the definition has them.
// Tokens are separated by single blanks; double quotes group blanks into a
// token and are dropped; a backslash is dropped and makes the byte after it
// literal, with n, r and t giving line feed, carriage return and tab. Whether
// a byte is escaped is decided by the raw byte before it alone, so in "\\n"
// the second backslash escapes the n: files written that way read as a
// backslash and a line feed, and no line can carry a backslash followed by
// n, r or t, nor one ending a parameter that another follows
// (ActionLineWritable tells; the editor refuses such parameters).
//
// Index 0 of the definitions is a placeholder the model puts there itself: the
// name table answers 0 for an unknown name, so every real definition starts
// at 1 and is reachable from text. Nothing here raises; unknown names skip
// their line, scope items that are no numbers are ignored.

#include "QorTypes.h"
#include "QorHashTables.h"

#include <cstdint>
#include <string>
#include <vector>

// What a definition puts on a line as its scope, and how many scope fields
// the editor shows for it. The numbers are those programs declare their
// definitions with.
enum class TActionListScopeKind : int32_t {
    None = 0, // no scope token
    One = 1,  // a scope token, one field
    Two = 2,  // a scope token, two fields
    End
};

// What a parameter holds. The numbers are those programs declare their
// definitions with; Line and LineAlike behave alike.
enum class TActionListParamKind : int32_t {
    None = 0,      // not on the line, no row in the editor
    Line = 1,      // single-line text
    Lines = 2,     // multi-line text
    Integer = 3,   // a number: parameter 1 is also read as one
    LineAlike = 4, // single-line text
    End
};

// Where the editor keeps a parameter's text.
enum class TActionListParamField : int32_t { None, Edit, Memo };

struct TActionListScopeKindRow {
    TActionListScopeKind Kind;
    bool OnLine;          // the line holds a scope token
    int32_t EditorFields; // scope fields the editor shows
};

struct TActionListParamKindRow {
    TActionListParamKind Kind;
    bool OnLine;                 // the line holds the parameter; the editor shows its row
    TActionListParamField Field; // where the editor takes the text from
    bool FieldShown;             // False: the row shows its caption alone
    bool Integer;                // parameter 1 is read as a number too
};

// The row of a kind. A number a program declares outside the table is a kind
// this unit does not know: it still takes its token of a line (scope or
// parameter), the editor shows no scope field for it, and a parameter row
// with its caption alone whose text comes from the hidden edit.
const TActionListScopeKindRow& ActionListScopeKind(TActionListScopeKind AKind);
const TActionListParamKindRow& ActionListParamKind(TActionListParamKind AKind);

struct TActionListDefinitionRecord {
    // Looked up exactly, case-sensitive, as the first token of a line.
    std::string Name;
    int32_t Code = 0;
    // Number lists in the scope: 0 none, 1 one, 2 two separated by ":".
    int32_t ScopeListCount = 0;
    TActionListScopeKind ScopeKind = TActionListScopeKind::None;
    TActionListParamKind Param1Kind = TActionListParamKind::None;
    TActionListParamKind Param2Kind = TActionListParamKind::None;
    int32_t CaptionTextId = -1;
    int32_t Param1TextId = -1;
    int32_t Param2TextId = -1;
    int32_t Scope1TextId = -1;
    int32_t Scope2TextId = -1;
};

struct TActionListActionRecord {
    int32_t DefinitionIndex = 0;
    int32_t Code = 0;
    std::string Param1;
    std::string Param2;
    // Param1 as a number when the definition's Param1Kind is Integer and it is one, else 0.
    int32_t Param1Int = 0;
    std::string Scope;
    // ScopeListCount rows of zero-based, sorted, duplicate-free numbers.
    TIntArray2D ScopeLists;
};
using TActionListActionRecordArr = std::vector<TActionListActionRecord>;

// What keeps a parameter from being written as it is.
struct TActionLineProblem {
    int32_t Param = 0; // 1 or 2
    // The letter after a backslash: 'n', 'r' or 't'; 0 when the parameter
    // ends in a backslash and another parameter follows it.
    char Letter = 0;
};

// The scope token the editor writes for an action added by hand.
inline constexpr const char* kActionListWholeTextScope = "Gesamter Text";

// Scope numbers all actions of one model may hold together. Each scope list is
// capped by the foundation's number-list limit already; without a total, a
// small file repeating a huge range on every line would take gigabytes. Once
// the total is reached, later scope lists stay empty.
inline constexpr size_t kMaxActionListScopeNumbers = 4000000;

// The tokens of one line (AResult is emptied first).
void SplitActionLine(const std::string& ALine, TStrArray& AResult);

class TActionListObj {
public:
    TActionListActionRecordArr Actions;
    // Index 0 is the model's own placeholder, named "".
    std::vector<TActionListDefinitionRecord> Definitions;
    TStrIntHashTable NameTable{64};

    TActionListObj();

    // Appends a definition and returns its index (1 or more). A name that is
    // empty or already taken is not entered into the name table, so lines keep
    // reaching the first definition of that name.
    int32_t AddDefinition(const TActionListDefinitionRecord& ADefinition);

    // Replaces the actions by those the text's lines name; True when there is any.
    bool LoadFromText(const std::string& AText);
    // Adds the actions the text's lines name after those there are (a long
    // text read in parts, each ending at a line break).
    void AddActionsFromText(const std::string& AText);
    // The index of the new action, -1 when the tokens name no known action.
    int32_t AddActionFromTokens(const TStrArray& ATokens);
    // -1, adding nothing, for a definition index outside the definitions.
    int32_t AddAction(int32_t ADefinitionIndex, const std::string& AParam1, const std::string& AParam2,
                      const std::string& AScope);
    // The definition's index, 0 for an unknown name.
    int32_t FindDefinition(const std::string& AName) const;
    // The action's definition name, "" for an index outside the actions.
    void GetActionName(int32_t AActionIndex, std::string& AName) const;

    int32_t ActionCount() const { return static_cast<int32_t>(Actions.size()); }
    int32_t DefinitionCount() const { return static_cast<int32_t>(Definitions.size()); }

    // The line that reads back through LoadFromText as an action of the
    // definition with these parameters and, when the definition has a scope,
    // the whole-text scope: parameters the definition does not take are left
    // out, an empty parameter before a written one is "", one holding a blank
    // is quoted, and quote, line feed, carriage return, tab and backslash are
    // escaped. The tokens read back equal the parameters byte for byte; ""
    // for a definition index outside the definitions, and for parameters the
    // line cannot carry (ActionLineWritable).
    std::string ActionLineText(int32_t ADefinitionIndex, const std::string& AParam1,
                               const std::string& AParam2) const;
    // Whether ActionLineText can write these parameters. The reader takes the
    // byte after a backslash as escaped, so a written parameter cannot hold a
    // backslash before the letter n, r or t, and cannot end in a backslash
    // when a written parameter follows it. False, with AProblem (when given)
    // naming the first such parameter, for those; parameters the definition
    // does not take are not written and never refused.
    bool ActionLineWritable(int32_t ADefinitionIndex, const std::string& AParam1, const std::string& AParam2,
                            TActionLineProblem* AProblem = nullptr) const;

private:
    size_t scopeNumbers_ = 0;
};

// Action lists are kept by hand: a few hundred lines. The bound leaves room
// for lists a program wrote, and refuses a file of gigabytes before reading.
inline constexpr uint64_t kMaxActionListFileSize = 16u << 20;

// Reads an action-list file in its detected encoding into AText; False with
// AText empty when the file does not exist, cannot be read or is longer than
// kMaxActionListFileSize bytes. AError, when given, then says why in a text
// fit to be shown to the user ("" for a missing file, and after a load).
bool LoadActionListFile(const std::string& AFileName, std::string& AText, std::string* AError = nullptr);
// Writes the text as UTF-8 without a mark through a temporary file renamed
// over the old one; True only when the file now holds it. AError, when given,
// then says why not in a text fit to be shown to the user.
bool SaveActionListFile(const std::string& AFileName, const std::string& AText, std::string* AError = nullptr);

// What an action-list file was when the editor read it: there or not, which
// file (a safe write renames a new one over the old), its size and the time
// of its last change. Two stamps differ when another writer touched the file.
struct TActionListFileStamp {
    bool Exists = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    uint64_t Size = 0;
    int64_t ChangeNs = 0;
    bool operator==(const TActionListFileStamp&) const = default;
};
TActionListFileStamp ActionListFileStamp(const std::string& AFileName);

// The longest line, in bytes, the editor shows: a list is read by hand, and a
// line of megabytes takes the text view minutes to lay out.
inline constexpr size_t kMaxActionListEditorLine = 64u << 10;
// The first line (from 1) of AText longer than ALimit bytes, 0 when there is
// none; ALength is then its length. Line breaks are LF, CR LF or CR.
size_t FirstLineLongerThan(const std::string& AText, size_t ALimit, size_t& ALength);
