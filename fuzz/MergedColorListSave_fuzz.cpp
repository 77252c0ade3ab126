// Saves a colour list through the merged save over arbitrary bytes in
// colors.txt, with an arbitrary base and an arbitrary list of the window's:
// a file that is a colour list ends up holding exactly the merge of the
// window's changes since the base into it, and loads back as that list; any
// other file is refused and stays byte for byte. Nothing escapes.
//
// Input: base, window list and file bytes, split at the first two 0xFF bytes.

#include "AdvancedColorListBoxFile.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string& ListPath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/tinkola-mergedsave-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        FuzzCheck(made != nullptr, "MergedColorListSave", "no work folder");
        return std::string(made) + "/colors.txt";
    }();
    return path;
}

std::vector<TColor> ColorsOf(const std::string& AText)
{
    std::vector<TColor> colors;
    ReadColorListText(AText, [&colors](TColor AColor) { colors.push_back(AColor); });
    return colors;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string input(reinterpret_cast<const char*>(AData), ASize);
    const size_t first = input.find('\xFF');
    const size_t second = first == std::string::npos ? std::string::npos : input.find('\xFF', first + 1);
    if (second == std::string::npos)
        return 0;
    const std::string& path = ListPath();
    const std::vector<TColor> base = ColorsOf(input.substr(0, first));
    const std::vector<TColor> ours = ColorsOf(input.substr(first + 1, second - first - 1));
    const std::string file = input.substr(second + 1);
    const bool duplicates = (ASize & 1) != 0;

    // The base was kept before the file changed, so the save merges.
    TColorListBase kept;
    kept.Keep(base, path);
    kept.Stamp = "before";
    FuzzWriteFile(path, file);
    const TColorListFileCheck check = CheckColorListFile(path);

    TColorListSave save;
    save.Path = path;
    save.Colors = ours;
    save.AllowDuplicates = duplicates;
    save.LockTimeoutMs = 1000;
    const TColorListSaveResult result = SaveColorListMerged(kept, save);

    std::string now;
    const TColorListFileResult read = ReadColorListFile(path, now);
    if (check.Problem != TColorListFileProblem::None) {
        FuzzCheck(!result.Saved(), "MergedColorListSave", "a file that is no colour list was replaced");
        FuzzCheck(read == TColorListFileResult::Loaded && now == check.Text, "MergedColorListSave",
                  "a refused file changed");
        return 0;
    }
    FuzzCheck(result.Saved(), "MergedColorListSave", "a colour list was not saved");
    const std::vector<TColor> expected = MergeColorLists(base, ours, ColorsOf(check.Text), duplicates);
    FuzzCheck(result.Colors == expected, "MergedColorListSave", "the result is not the merge");
    FuzzCheck(read == TColorListFileResult::Loaded, "MergedColorListSave", "the saved file does not load");
    std::vector<TColor> masked = expected;
    for (TColor& color : masked)
        color &= 0xFFFFFF;
    FuzzCheck(ColorsOf(now) == masked, "MergedColorListSave", "the file does not hold the merge");
    return 0;
}
