/*
 * Holds the action-list model: definitions found by name, and actions parsed from text lines, each
 * tied to a definition and carrying parameters and numeric scope lists. SplitActionLine reads a
 * line into tokens, and ActionLineText writes one back through AppendActionToken, escaping so that
 * the split yields the same tokens. ActionLineWritable refuses parameters that could not make that
 * round trip. The per-kind tables say which fields stand on a line. The file helpers load and save
 * the text within a size bound, stamp a file, and find overlong lines.
 */
#include "QorActionListObjetcs.h"

#include "QorBasic.h"
#include "QorTextFiles.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace {

using SK = TActionListScopeKind;
using PK = TActionListParamKind;
using PF = TActionListParamField;

constexpr size_t kScopeKindCount = static_cast<size_t>(SK::End);
constexpr size_t kParamKindCount = static_cast<size_t>(PK::End);

// One row per kind, in kind order.
constexpr std::array<TActionListScopeKindRow, kScopeKindCount> kScopeKinds{{
    {SK::None, false, 0},
    {SK::One, true, 1},
    {SK::Two, true, 2},
}};
constexpr TActionListScopeKindRow kUnknownScopeKind{SK::End, true, 0};

constexpr std::array<TActionListParamKindRow, kParamKindCount> kParamKinds{{
    {PK::None, false, PF::None, false, false},
    {PK::Line, true, PF::Edit, true, false},
    {PK::Lines, true, PF::Memo, true, false},
    {PK::Integer, true, PF::Edit, false, true},
    {PK::LineAlike, true, PF::Edit, true, false},
}};
constexpr TActionListParamKindRow kUnknownParamKind{PK::End, true, PF::Edit, false, false};

// Checked at compile time: row i must hold kind i, because the lookups below index by the kind's
// number.
template <class TRows> constexpr bool RowsInKindOrder(const TRows& ARows)
{
    for (size_t i = 0; i < ARows.size(); ++i)
        if (static_cast<size_t>(ARows[i].Kind) != i)
            return false;
    return true;
}
static_assert(RowsInKindOrder(kScopeKinds), "a scope kind row out of kind order");
static_assert(RowsInKindOrder(kParamKinds), "a parameter kind row out of kind order");

} // namespace

const TActionListScopeKindRow& ActionListScopeKind(TActionListScopeKind AKind)
{
    // Negative or too large numbers, End included, get the unknown row instead of indexing past
    // the table.
    const auto number = static_cast<int32_t>(AKind);
    if (number < 0 || static_cast<size_t>(number) >= kScopeKinds.size())
        return kUnknownScopeKind;
    return kScopeKinds[static_cast<size_t>(number)];
}

const TActionListParamKindRow& ActionListParamKind(TActionListParamKind AKind)
{
    const auto number = static_cast<int32_t>(AKind);
    if (number < 0 || static_cast<size_t>(number) >= kParamKinds.size())
        return kUnknownParamKind;
    return kParamKinds[static_cast<size_t>(number)];
}

void SplitActionLine(const std::string& ALine, TStrArray& AResult)
{
    AResult.clear();
    std::string token;
    bool inQuotes = false;
    for (size_t i = 0; i < ALine.size(); ++i) {
        const char c = ALine[i];
        if (i > 0 && ALine[i - 1] == '\\') {
            // The raw byte before decides, so the backslash of an escaped
            // backslash escapes the next byte as well.
            switch (c) {
            case 'n': token += '\n'; break;
            case 'r': token += '\r'; break;
            case 't': token += '\t'; break;
            default: token += c; break;
            }
        } else if (c == '\\') {
            continue;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            AResult.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
        }
    }
    // A trailing "" yields an empty token, because the line ends in a quote; a trailing blank adds
    // none.
    if (!token.empty() || (!ALine.empty() && ALine.back() == '"'))
        AResult.push_back(std::move(token));
}

TActionListObj::TActionListObj()
{
    // Slot 0 is a blank definition, so FindDefinition's 0 for an unknown name means none.
    Definitions.emplace_back();
}

int32_t TActionListObj::AddDefinition(const TActionListDefinitionRecord& ADefinition)
{
    const int32_t index = DefinitionCount();
    Definitions.push_back(ADefinition);
    // Only the first definition of a name is found by name; later duplicates are reachable by
    // index alone.
    if (!ADefinition.Name.empty() && !NameTable.Contains(ADefinition.Name))
        NameTable.Put(ADefinition.Name, index);
    return index;
}

bool TActionListObj::LoadFromText(const std::string& AText)
{
    Actions.clear();
    AddActionsFromText(AText);
    return !Actions.empty();
}

void TActionListObj::AddActionsFromText(const std::string& AText)
{
    TStrArray lines;
    ExplodeLines(lines, AText);
    TStrArray tokens;
    for (const std::string& line : lines) {
        // A line whose first token names no definition is dropped by AddActionFromTokens.
        if (line.empty())
            continue;
        SplitActionLine(line, tokens);
        AddActionFromTokens(tokens);
    }
}

int32_t TActionListObj::AddActionFromTokens(const TStrArray& ATokens)
{
    if (ATokens.empty())
        return -1;
    const int32_t index = FindDefinition(ATokens[0]);
    if (index == 0)
        return -1;
    const TActionListDefinitionRecord& definition = Definitions[static_cast<size_t>(index)];
    size_t next = 1;
    // Hands out tokens in order only to fields that stand on the line; other fields, and fields
    // past the last token, get an empty string.
    const auto take = [&](bool AOnLine) -> std::string {
        if (!AOnLine || next >= ATokens.size())
            return {};
        return ATokens[next++];
    };
    const std::string scope = take(ActionListScopeKind(definition.ScopeKind).OnLine);
    const std::string param1 = take(ActionListParamKind(definition.Param1Kind).OnLine);
    const std::string param2 = take(ActionListParamKind(definition.Param2Kind).OnLine);
    return AddAction(index, param1, param2, scope);
}

int32_t TActionListObj::AddAction(int32_t ADefinitionIndex, const std::string& AParam1, const std::string& AParam2,
                                  const std::string& AScope)
{
    if (ADefinitionIndex < 0 || ADefinitionIndex >= DefinitionCount())
        return -1;
    const TActionListDefinitionRecord& definition = Definitions[static_cast<size_t>(ADefinitionIndex)];
    TActionListActionRecord action;
    action.DefinitionIndex = ADefinitionIndex;
    action.Code = definition.Code;
    action.Param1 = AParam1;
    action.Param2 = AParam2;
    action.Scope = AScope;
    int32_t number = 0;
    // Param1Int is set only for an integer kind whose text parses.
    if (ActionListParamKind(definition.Param1Kind).Integer && TryStrToInt(AParam1, number))
        action.Param1Int = number;

    // A model whose actions were emptied, by LoadFromText or by its owner, starts a new total.
    if (Actions.empty())
        scopeNumbers_ = 0;
    if (definition.ScopeListCount > 0) {
        action.ScopeLists.resize(static_cast<size_t>(definition.ScopeListCount));
        const auto read = [&](const std::string& AText, TIntArray& ARow) {
            // The limit is checked before a list is read, so the list that crosses it is kept
            // whole and later ones stay empty.
            if (scopeNumbers_ >= kMaxActionListScopeNumbers)
                return;
            ParseNumberList(AText, true, true, -1, ARow);
            scopeNumbers_ += ARow.size();
        };
        if (definition.ScopeListCount == 1) {
            read(AScope, action.ScopeLists[0]);
        } else if (definition.ScopeListCount == 2) {
            // Text before the first colon fills list 1 and the rest fills list 2, both trimmed;
            // with no colon list 2 stays empty.
            const size_t colon = AScope.find(':');
            if (colon == std::string::npos) {
                read(AScope, action.ScopeLists[0]);
            } else {
                read(Trim(AScope.substr(0, colon)), action.ScopeLists[0]);
                read(Trim(AScope.substr(colon + 1)), action.ScopeLists[1]);
            }
        }
    }
    Actions.push_back(std::move(action));
    return ActionCount() - 1;
}

int32_t TActionListObj::FindDefinition(const std::string& AName) const
{
    return NameTable.Get(AName, 0);
}

void TActionListObj::GetActionName(int32_t AActionIndex, std::string& AName) const
{
    AName.clear();
    if (AActionIndex < 0 || AActionIndex >= ActionCount())
        return;
    const int32_t definition = Actions[static_cast<size_t>(AActionIndex)].DefinitionIndex;
    if (definition >= 0 && definition < DefinitionCount())
        AName = Definitions[static_cast<size_t>(definition)].Name;
}

namespace {

// Whether parameter 2 gets a token: the definition takes it and it is not
// empty (an empty last token is left out, it reads back as empty anyway).
bool ActionLineWritten2(const TActionListDefinitionRecord& ADefinition, const std::string& AParam2)
{
    return ActionListParamKind(ADefinition.Param2Kind).OnLine && !AParam2.empty();
}

// One token the way SplitActionLine reads it back. A byte after a raw
// backslash is taken literally, so only a plain byte may follow one; the
// quotes close before trailing backslashes, which would swallow them.
void AppendActionToken(std::string& ALine, const std::string& AToken)
{
    // A pair of quotes, which SplitActionLine reads back as an empty token.
    if (AToken.empty()) {
        ALine += "\"\"";
        return;
    }
    size_t end = AToken.size();
    // The closing quote goes before any trailing backslashes, since a quote after a raw backslash
    // would be read as a literal one.
    while (end > 0 && AToken[end - 1] == '\\')
        --end;
    const bool quoted = AToken.find(' ') != std::string::npos;
    if (quoted)
        ALine += '"';
    bool afterBackslash = false;
    for (size_t i = 0; i < AToken.size(); ++i) {
        if (quoted && i == end)
            ALine += '"';
        const char c = AToken[i];
        const char* escape = nullptr;
        switch (c) {
        case '\n': escape = "n"; break;
        case '\r': escape = "r"; break;
        case '\t': escape = "t"; break;
        default: break;
        }
        if (afterBackslash) {
            // Already escaped by the raw byte before.
            ALine += escape != nullptr ? *escape : c;
        } else if (escape != nullptr) {
            ALine += '\\';
            ALine += escape;
        } else if (c == '\\' || c == '"' || (c == ' ' && !quoted)) {
            ALine += '\\';
            ALine += c;
        } else {
            ALine += c;
        }
        // Tracks the raw byte, as the reader does. For example, a\b is written a\\b: the second
        // backslash is read literally, and as it is raw it also makes the b literal, so the b
        // needs no escape.
        afterBackslash = c == '\\';
    }
    // Closes here only when no trailing backslash moved the closing quote into the loop.
    if (quoted && end == AToken.size())
        ALine += '"';
}

} // namespace

bool TActionListObj::ActionLineWritable(int32_t ADefinitionIndex, const std::string& AParam1,
                                        const std::string& AParam2, TActionLineProblem* AProblem) const
{
    // An unknown definition reports writable; ActionLineText checks the range itself.
    if (ADefinitionIndex < 0 || ADefinitionIndex >= DefinitionCount())
        return true;
    const TActionListDefinitionRecord& definition = Definitions[static_cast<size_t>(ADefinitionIndex)];
    const bool written1 = ActionListParamKind(definition.Param1Kind).OnLine;
    // Missing tokens read as empty parameters, so an empty last one is left out.
    const bool written2 = ActionLineWritten2(definition, AParam2);
    const auto check = [&](int32_t AParam, const std::string& AText, bool AAnotherFollows) {
        for (size_t i = 1; i < AText.size(); ++i) {
            const char c = AText[i];
            if (AText[i - 1] == '\\' && (c == 'n' || c == 'r' || c == 't')) {
                if (AProblem)
                    *AProblem = {AParam, c};
                return false;
            }
        }
        if (AAnotherFollows && !AText.empty() && AText.back() == '\\') {
            if (AProblem)
                *AProblem = {AParam, 0};
            return false;
        }
        return true;
    };
    return (!written1 || check(1, AParam1, written2)) && (!written2 || check(2, AParam2, false));
}

std::string TActionListObj::ActionLineText(int32_t ADefinitionIndex, const std::string& AParam1,
                                           const std::string& AParam2) const
{
    if (ADefinitionIndex < 0 || ADefinitionIndex >= DefinitionCount() ||
        !ActionLineWritable(ADefinitionIndex, AParam1, AParam2))
        return {};
    const TActionListDefinitionRecord& definition = Definitions[static_cast<size_t>(ADefinitionIndex)];
    TStrArray tokens;
    if (ActionListScopeKind(definition.ScopeKind).OnLine)
        tokens.emplace_back(kActionListWholeTextScope);
    if (ActionListParamKind(definition.Param1Kind).OnLine)
        tokens.push_back(AParam1);
    if (ActionListParamKind(definition.Param2Kind).OnLine)
        tokens.push_back(AParam2);
    // Missing tokens read as empty parameters, so trailing empty ones are left out.
    while (!tokens.empty() && tokens.back().empty())
        tokens.pop_back();
    std::string line = definition.Name;
    // A remaining inner empty token is written as "" so the tokens after it keep their places.
    for (const std::string& token : tokens) {
        line += ' ';
        AppendActionToken(line, token);
    }
    return line;
}

bool LoadActionListFile(const std::string& AFileName, std::string& AText, std::string* AError)
{
    AText.clear();
    if (AError)
        AError->clear();
    try {
        // Bounded on the open file, so one swapped or grown meanwhile is refused too.
        AText = LoadTextFileBounded(AFileName, kMaxActionListFileSize);
    } catch (const EFoundationError& e) {
        AText.clear();
        if (AError)
            *AError = e.what();
        return false;
    }
    std::error_code error;
    // Empty text counts as loaded only when the name is a regular file.
    return !AText.empty() || std::filesystem::is_regular_file(AFileName, error);
}

bool SaveActionListFile(const std::string& AFileName, const std::string& AText, std::string* AError)
{
    // Saves what loads: LoadActionListFile reads at most kMaxActionListFileSize bytes.
    errno = 0;
    if (SaveTextFile(AText, AFileName, kEncodingUTF8, TSaveMode::Replace, TBOMMode::NoBOM, kMaxActionListFileSize))
        return true;
    if (AError)
        *AError = SaveTextFileFailure(AFileName, errno);
    return false;
}

TActionListFileStamp ActionListFileStamp(const std::string& AFileName)
{
    TActionListFileStamp stamp;
    struct stat st {};
    if (stat(AFileName.c_str(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = static_cast<uint64_t>(st.st_dev);
    stamp.Inode = static_cast<uint64_t>(st.st_ino);
    stamp.Size = static_cast<uint64_t>(st.st_size);
    // Nanoseconds: 2 s and 5 ns give 2000000005.
    stamp.ChangeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

// Returns the 1-based number of the first line longer than ALimit bytes, with its length in
// ALength, or 0. For example, "ab" CR LF "cdef" with limit 3 gives 2 and length 4.
size_t FirstLineLongerThan(const std::string& AText, size_t ALimit, size_t& ALength)
{
    ALength = 0;
    const char* const text = AText.data();
    const size_t size = AText.size();
    size_t start = 0;
    for (size_t line = 1; start <= size; ++line) {
        // The next break, LF or CR, found a block at a time.
        const auto* lf = static_cast<const char*>(std::memchr(text + start, '\n', size - start));
        const size_t lfAt = lf ? static_cast<size_t>(lf - text) : size;
        // CR is searched for only up to the LF, so whichever comes first ends the line.
        const auto* cr = static_cast<const char*>(std::memchr(text + start, '\r', lfAt - start));
        const size_t end = cr ? static_cast<size_t>(cr - text) : lfAt;
        if (end - start > ALimit) {
            ALength = end - start;
            return line;
        }
        if (end == size)
            break;
        // CR LF counts as one break.
        start = end + (text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? 2 : 1);
    }
    return 0;
}
