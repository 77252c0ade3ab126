// Action-list text, by the first byte's choice: arbitrary bytes as a file's
// text (every action names a real definition and has its scope rows); two
// arbitrary parameters written as a line and read back equal, or refused (no
// line) exactly when they hold what the line form cannot carry (a backslash
// before n, r or t, or one ending parameter 1 when parameter 2 is written);
// or the placeholder translation of arbitrary text into a language.
#include "FuzzSupport.h"
#include "QorActionListObjetcs.h"
#include "SaveSettingsContainerSprPlaceholders.h"

#include <cstdint>
#include <string>

namespace {

TActionListObj& Model()
{
    static TActionListObj model = [] {
        TActionListObj m;
        const int32_t kinds[][4] = {{0, 0, 1, 1}, {1, 1, 1, 0}, {2, 2, 0, 0}, {0, 0, 3, 0}, {1, 1, 1, 1}, {2, 1, 2, 4}};
        const char* names[] = {"replace", "cut", "span", "num", "crop", "memo"};
        for (size_t i = 0; i < std::size(names); ++i) {
            TActionListDefinitionRecord definition;
            definition.Name = names[i];
            definition.ScopeListCount = kinds[i][0];
            definition.ScopeKind = static_cast<TActionListScopeKind>(kinds[i][1]);
            definition.Param1Kind = static_cast<TActionListParamKind>(kinds[i][2]);
            definition.Param2Kind = static_cast<TActionListParamKind>(kinds[i][3]);
            m.AddDefinition(definition);
        }
        return m;
    }();
    return model;
}

bool WritableParameter(const std::string& AParam, bool AAnotherFollows)
{
    for (size_t i = 1; i < AParam.size(); ++i)
        if (AParam[i - 1] == '\\' && (AParam[i] == 'n' || AParam[i] == 'r' || AParam[i] == 't'))
            return false;
    return !(AAnotherFollows && !AParam.empty() && AParam.back() == '\\');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(AData + 1), ASize - 1);
    TActionListObj& model = Model();
    switch (AData[0] % 3) {
    case 0: {
        model.LoadFromText(bytes);
        for (const TActionListActionRecord& action : model.Actions) {
            FuzzCheck(action.DefinitionIndex > 0 && action.DefinitionIndex < model.DefinitionCount(), "ActionList",
                      "an action of no definition");
            const auto& definition = model.Definitions[static_cast<size_t>(action.DefinitionIndex)];
            FuzzCheck(action.ScopeLists.size() == static_cast<size_t>(std::max(definition.ScopeListCount, 0)),
                      "ActionList", "scope rows");
        }
        break;
    }
    case 1: {
        // Parameter 1 up to the first zero byte, parameter 2 after it.
        const size_t cut = bytes.find('\0');
        const std::string param1 = bytes.substr(0, cut);
        const std::string param2 = cut == std::string::npos ? std::string() : bytes.substr(cut + 1);
        const int32_t crop = model.FindDefinition("crop");
        const std::string line = model.ActionLineText(crop, param1, param2);
        const bool writable = WritableParameter(param1, !param2.empty()) && WritableParameter(param2, false);
        FuzzCheck(model.ActionLineWritable(crop, param1, param2) == writable, "ActionList",
                  "parameters refused or let through wrongly");
        FuzzCheck(line.empty() != writable, "ActionList", "a line written for parameters it cannot carry");
        if (writable) {
            model.LoadFromText(line);
            FuzzCheck(model.ActionCount() == 1, "ActionList", "a written line does not read back");
            const TActionListActionRecord& action = model.Actions[0];
            FuzzCheck(action.Scope == kActionListWholeTextScope, "ActionList", "scope read back");
            FuzzCheck(action.Param1 == param1, "ActionList", "parameter 1 read back");
            FuzzCheck(action.Param2 == param2, "ActionList", "parameter 2 read back");
        }
        break;
    }
    default: {
        const int32_t language = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]) % 8;
        const std::string shown = TranslatePlaceholders(bytes, language);
        FuzzCheck(shown.empty() == bytes.empty(), "ActionList", "a translation emptied a text");
        break;
    }
    }
    return 0;
}
