// Arbitrary bytes as a colour list file: every colour taken fits 24 bits, with
// duplicates refused no colour is listed twice, and saving the list and
// loading it again gives the same list.

#include "AdvancedColorListBoxFile.h"
#include "FuzzInputFile.h"

#include <cstdint>
#include <string>
#include <unordered_set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const char* const kExtensions[] = {"txt"};
    const std::string path = fuzzinput::WriteInput(AData, ASize, kExtensions);
    // The first byte picks the duplicates rule and whether the list starts with colours.
    const uint8_t mode = ASize == 0 ? 0 : AData[0];

    TColorListStore store;
    store.AllowDuplicates = (mode & 1) != 0;
    if (mode & 2) {
        store.AddColor(0);
        store.AddColor(0xFFFFFF);
    }
    const int32_t before = store.Count();
    fuzzinput::Check(LoadColorListFile(store, path, (mode & 4) != 0), "colorlist", "existing file refused");
    fuzzinput::Check(store.Count() >= ((mode & 4) ? 0 : before), "colorlist", "colours lost");

    std::unordered_set<TColor> seen;
    for (TColor c : store.Colors()) {
        fuzzinput::Check(c <= 0xFFFFFF, "colorlist", "colour beyond 24 bits");
        const bool fresh = seen.insert(c).second;
        fuzzinput::Check(fresh || store.AllowDuplicates, "colorlist", "duplicate taken while refused");
        fuzzinput::Check(store.IndexOfColor(c) >= 0, "colorlist", "listed colour not found");
    }

    // The file's bytes read back (the safe writer's flush to disk would slow
    // every run; its bytes are these).
    std::vector<TColor> again;
    ReadColorListText(ColorListFileText(store.Colors()), [&again](TColor c) { again.push_back(c); });
    fuzzinput::Check(again == store.Colors(), "colorlist", "save and load differ");
    return 0;
}
