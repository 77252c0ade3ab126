// Loads arbitrary settings documents into a built options page that declares
// every item kind, then saves it: nothing may crash, and the saved lists may
// name only the list's own entries.
#include "FuzzSupport.h"
#include "QorDocINI.h"
#include "SettingsContainer.h"
#include "SettingsContainerPage.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Both live until the process ends: exit handlers run after Qt's own statics
// are gone, so neither may be destroyed by them.
QApplication* gApplication = nullptr;
TSettingsContainer* gPage = nullptr;
optionstest::AllKindsPage gKinds;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The application keeps its arguments until it ends, after the fuzzer's main.
    static int argc = 1;
    static char name[] = "SettingsContainer_fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gApplication = new QApplication(argc, argv);
    gPage = new TSettingsContainer;
    gPage->ActionListBaseFolder = "/nonexistent-tinkola-fuzz/";
    gKinds = optionstest::DeclareAllKinds(*gPage);
    gPage->CreateControls();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    TDocINI document;
    document.SetText(std::string(reinterpret_cast<const char*>(AData), ASize));
    gPage->ResetToDefault();
    gPage->LoadSettings(document);
    TDocINI saved;
    gPage->SaveSettings(saved);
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
    return 0;
}
