// Loads arbitrary settings documents into an options page model that declares
// every item kind, then saves it: nothing may crash, the saved lists may name
// only the list's own entries, and a saved document loads back to itself. The
// page is reset before every run, which brings back values only: every item
// keeps its configuration (ranges, ids, flags), so each run meets the page as
// declared. The model needs no widget, so no QApplication is made.
#include "FuzzSupport.h"
#include "QorDocINI.h"
#include "SettingsContainerModel.h"
#include "SettingsContainerPage.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// What of an item is configuration; a list box's entries are its value.
struct Configuration {
    TIntArray IntList, IntList2;
    TStrArray StrList;
    bool operator==(const Configuration&) const = default;
};

Configuration ConfigurationOf(const TSettingsContainerControl& AItem)
{
    const bool list = SettingsContainerKindValue(AItem.Kind).ListValue;
    return {list ? TIntArray() : AItem.IntList, AItem.IntList2, AItem.StrList};
}

std::vector<Configuration>& Declared()
{
    static std::vector<Configuration> declared;
    return declared;
}

TSettingsContainerModel& Page()
{
    static TSettingsContainerModel page;
    static const bool declared = [] {
        optionstest::DeclareAllKinds(page);
        for (const auto& item : page.Items)
            Declared().push_back(ConfigurationOf(item));
        return true;
    }();
    (void)declared;
    return page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    TSettingsContainerModel& page = Page();
    TDocINI document;
    document.SetText(std::string(reinterpret_cast<const char*>(AData), ASize));
    page.ResetToDefault();
    page.LoadSettings(document);
    TDocINI saved;
    page.SaveSettings(saved);
    const std::set<std::string> names = {"a", "b", "c"};
    for (const int32_t kind : {33, 34}) {
        const std::string text = saved.ReadString("all", "k" + std::to_string(kind), "");
        size_t start = 0;
        while (!text.empty() && start <= text.size()) {
            size_t end = text.find('|', start);
            if (end == std::string::npos)
                end = text.size();
            FuzzCheck(names.count(text.substr(start, end - start)) == 1, "SettingsContainer",
                      "a saved list names something that is no entry");
            start = end + 1;
        }
    }
    // What was saved is what the controls can show: loading it again changes nothing.
    page.LoadSettings(saved);
    TDocINI again;
    page.SaveSettings(again);
    FuzzCheck(again.GetText() == saved.GetText(), "SettingsContainer", "a saved page loads back to another one");
    for (size_t i = 0; i < page.Items.size(); ++i)
        FuzzCheck(ConfigurationOf(page.Items[i]) == Declared()[i], "SettingsContainer",
                  "an item lost its configuration");
    return 0;
}
