#include "QorActionListObjetcs.h"

#include "QorBasic.h"
#include "QorTextFiles.h"

#include <filesystem>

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
    if (!token.empty() || (!ALine.empty() && ALine.back() == '"'))
        AResult.push_back(std::move(token));
}

TActionListObj::TActionListObj()
{
    Definitions.emplace_back();
}

int32_t TActionListObj::AddDefinition(const TActionListDefinitionRecord& ADefinition)
{
    const int32_t index = DefinitionCount();
    Definitions.push_back(ADefinition);
    if (!ADefinition.Name.empty() && !NameTable.Contains(ADefinition.Name))
        NameTable.Put(ADefinition.Name, index);
    return index;
}

bool TActionListObj::LoadFromText(const std::string& AText)
{
    Actions.clear();
    TStrArray lines;
    ExplodeLines(lines, AText);
    TStrArray tokens;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        SplitActionLine(line, tokens);
        AddActionFromTokens(tokens);
    }
    return !Actions.empty();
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
    const auto take = [&](int32_t AKind) -> std::string {
        if (AKind == 0 || next >= ATokens.size())
            return {};
        return ATokens[next++];
    };
    const std::string scope = take(definition.ScopeKind);
    const std::string param1 = take(definition.Param1Kind);
    const std::string param2 = take(definition.Param2Kind);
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
    if (definition.Param1Kind == 3 && TryStrToInt(AParam1, number))
        action.Param1Int = number;

    // A model whose actions were emptied, by LoadFromText or by its owner, starts a new total.
    if (Actions.empty())
        scopeNumbers_ = 0;
    if (definition.ScopeListCount > 0) {
        action.ScopeLists.resize(static_cast<size_t>(definition.ScopeListCount));
        const auto read = [&](const std::string& AText, TIntArray& ARow) {
            if (scopeNumbers_ >= kMaxActionListScopeNumbers)
                return;
            ParseNumberList(AText, true, true, -1, ARow);
            scopeNumbers_ += ARow.size();
        };
        if (definition.ScopeListCount == 1) {
            read(AScope, action.ScopeLists[0]);
        } else if (definition.ScopeListCount == 2) {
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

// One token the way SplitActionLine reads it back. A byte after a raw
// backslash is taken literally, so only a plain byte may follow one; the
// quotes close before trailing backslashes, which would swallow them.
void AppendActionToken(std::string& ALine, const std::string& AToken)
{
    if (AToken.empty()) {
        ALine += "\"\"";
        return;
    }
    size_t end = AToken.size();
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
        afterBackslash = c == '\\';
    }
    if (quoted && end == AToken.size())
        ALine += '"';
}

} // namespace

std::string TActionListObj::ActionLineText(int32_t ADefinitionIndex, const std::string& AParam1,
                                           const std::string& AParam2) const
{
    if (ADefinitionIndex < 0 || ADefinitionIndex >= DefinitionCount())
        return {};
    const TActionListDefinitionRecord& definition = Definitions[static_cast<size_t>(ADefinitionIndex)];
    TStrArray tokens;
    if (definition.ScopeKind != 0)
        tokens.emplace_back(kActionListWholeTextScope);
    if (definition.Param1Kind != 0)
        tokens.push_back(AParam1);
    if (definition.Param2Kind != 0)
        tokens.push_back(AParam2);
    // Missing tokens read as empty parameters, so trailing empty ones are left out.
    while (!tokens.empty() && tokens.back().empty())
        tokens.pop_back();
    std::string line = definition.Name;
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
    return !AText.empty() || std::filesystem::is_regular_file(AFileName, error);
}

bool SaveActionListFile(const std::string& AFileName, const std::string& AText)
{
    return SaveTextFile(AText, AFileName, kEncodingUTF8, TSaveMode::Replace, TBOMMode::NoBOM);
}
