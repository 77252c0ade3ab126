// Files kept beside a file a save could not replace: only the program's own
// names are found again, temporaries only while no save or keep runs, and a
// keep never replaces another one.

#include "QorFileLock.h"
#include "QorKeptFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The three name parts every test here passes: the stem of a kept file, its extension, and the
// file the keeps sit beside; the cases below expect kept names as stem.ext or stem-N.ext, keep
// temporaries as a dot, the stem, a dot and six letters or digits, and save temporaries as a dot,
// the file name, a dot, twelve hex digits and a tilde.
const TKeptFileNames kColors{"colors-unsaved", "txt", "colors.txt"};

TEST(KeptFiles, OnlyTheProgramsOwnNamesAreItsOwn)
{
    // Each name with the answer each of the three tests must give it: at most one is true, so each
    // name also checks that the other two reject it.
    const struct {
        const char* name;
        bool kept, keepTemporary, saveTemporary;
    } cases[] = {
        {"colors-unsaved.txt", true, false, false},
        {"colors-unsaved-2.txt", true, false, false},
        {"colors-unsaved-99.txt", true, false, false},
        {"colors-unsaved-1.txt", false, false, false},
        {"colors-unsaved-100.txt", false, false, false},
        {"colors-unsaved-02.txt", false, false, false},
        {"colors-unsaved-my-palette-2024.txt", false, false, false},
        {"colors-unsaved-.txt", false, false, false},
        {"colors-unsaved.txt.bak", false, false, false},
        {".colors-unsaved.Ab12Cd", false, true, false},
        {".colors-unsaved.Ab12C", false, false, false},
        {".colors-unsaved.Ab-2Cd", false, false, false},
        {".colors.txt.0123456789ab~", false, false, true},
        {".colors.txt.0123456789ab", false, false, false},
        {".colors.txt.0123456789xy~", false, false, false},
        {".colors.txt.mine~", false, false, false},
        {".colors.txt.lock", false, false, false},
    };
    // The trace prints the failing name, since every case runs the same three checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsKeptFileName(c.name, kColors), c.kept);
        EXPECT_EQ(IsKeepTemporaryName(c.name, kColors), c.keepTemporary);
        EXPECT_EQ(IsSaveTemporaryName(c.name, kColors), c.saveTemporary);
    }
}

// With colors-unsaved.txt already taken, the keep takes the next number, 2, and the first file's
// bytes stay as they were.
TEST(KeptFiles, KeepsNeverReplaceAndTakeTheNextFreeName)
{
    tktest::TempDir dir;
    const std::string folder = dir.path().string();
    tktest::WriteFileBytes(dir.file("colors-unsaved.txt"), "first\n");
    const std::string second = KeepFileBeside("second\n", folder, kColors);
    EXPECT_EQ(second, dir.file("colors-unsaved-2.txt"));
    EXPECT_EQ(tktest::ReadFileBytes(dir.file("colors-unsaved.txt")), "first\n");
    EXPECT_EQ(tktest::ReadFileBytes(second), "second\n");
    // What its reader would refuse is not kept.
    errno = 0;
    // A limit of 9 bytes refuses the 10-byte text: the empty path is the failure, and errno says
    // why.
    EXPECT_EQ(KeepFileBeside("0123456789", folder, kColors, 9), "");
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(KeepFileBeside("x", dir.file("missing"), kColors), "");
}

// Seven files: three numbered keeps, a keep-like name with a word for its number, one temporary of
// each kind, and the file itself; only the program's names come back.
TEST(KeptFiles, TemporariesAreFoundOnlyWhileNoSaveOrKeepRuns)
{
    tktest::TempDir dir;
    const std::string folder = dir.path().string();
    for (const char* name : {"colors-unsaved.txt", "colors-unsaved-3.txt", "colors-unsaved-10.txt",
                             "colors-unsaved-mine.txt", ".colors-unsaved.Ab12Cd", ".colors.txt.0123456789ab~",
                             "colors.txt"})
        tktest::WriteFileBytes(dir.file(name), "#123456\r\n");
    // Reduces full paths to their last part, so the comparisons do not depend on where the
    // temporary folder is.
    const auto names = [&](const std::vector<std::string>& AFiles) {
        std::vector<std::string> result;
        for (const std::string& file : AFiles)
            result.push_back(std::filesystem::path(file).filename().string());
        return result;
    };
    // Kept files in the order they were kept: by number, not by name.
    EXPECT_EQ(names(FindKeptFiles(folder, kColors, false)),
              (std::vector<std::string>{"colors-unsaved.txt", "colors-unsaved-3.txt", "colors-unsaved-10.txt"}));
    // With temporaries asked for, both temporaries come first and the kept files follow in their
    // numbered order.
    EXPECT_EQ(names(FindKeptFiles(folder, kColors, true)),
              (std::vector<std::string>{".colors-unsaved.Ab12Cd", ".colors.txt.0123456789ab~", "colors-unsaved.txt",
                                        "colors-unsaved-3.txt", "colors-unsaved-10.txt"}));
    // A keeper writing now holds the keepers' lock: its temporary is no leftover.
    const TFileLock keeping(dir.file("colors-unsaved.txt"), 0);
    // Stops here if the lock was not had, since the check after it would then prove nothing.
    ASSERT_TRUE(keeping.Held());
    EXPECT_EQ(names(FindKeptFiles(folder, kColors, true)),
              (std::vector<std::string>{".colors.txt.0123456789ab~", "colors-unsaved.txt", "colors-unsaved-3.txt",
                                        "colors-unsaved-10.txt"}));
}

} // namespace
