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
// backslash and a line feed, and ActionLineText cannot write a backslash
// followed by n, r or t, nor one ending a parameter that another follows.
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

struct TActionListDefinitionRecord {
    // Looked up exactly, case-sensitive, as the first token of a line.
    std::string Name;
    int32_t Code = 0;
    // Number lists in the scope: 0 none, 1 one, 2 two separated by ":".
    int32_t ScopeListCount = 0;
    // Scope token on the line and scope fields in the editor: 0 none, 1 one, 2 two.
    int32_t ScopeKind = 0;
    // 0 none, 1 single-line text, 2 multi-line text, 3 integer, 4 single-line text.
    int32_t Param1Kind = 0;
    int32_t Param2Kind = 0;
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
    // Param1 as a number when the definition's Param1Kind is 3 and it is one, else 0.
    int32_t Param1Int = 0;
    std::string Scope;
    // ScopeListCount rows of zero-based, sorted, duplicate-free numbers.
    TIntArray2D ScopeLists;
};
using TActionListActionRecordArr = std::vector<TActionListActionRecord>;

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
    // escaped. Within the limit the header names, the tokens equal the
    // parameters; "" for a definition index outside the definitions.
    std::string ActionLineText(int32_t ADefinitionIndex, const std::string& AParam1,
                               const std::string& AParam2) const;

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
// over the old one; True only when the file now holds it.
bool SaveActionListFile(const std::string& AFileName, const std::string& AText);
