/*
 * Tests GetVolumeLabel and TVolumeInfo, which find the label of the file system holding a path.
 * The first test hands GetVolumeLabel its own mount table in the /proc/self/mountinfo format and
 * its own folder of label links. That way nested mounts, an escaped space in a mount point and
 * escaped labels are checked without real devices. The second test compares TVolumeInfo on the
 * test folder with findmnt.
 */
#include "QorVolumeInfo.h"
#include "VolumeFuncs.h"

#include "MetaTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// findmnt ends its answer with a newline. Removing trailing newlines and spaces leaves just the
// label, or an empty string when there is none.
std::string Trimmed(std::string AText)
{
    while (!AText.empty() && (AText.back() == '\n' || AText.back() == ' '))
        AText.pop_back();
    return AText;
}

TEST(VolumeInfo, LabelsFromInjectedTables)
{
    tktest::TempDir dir;
    namespace fs = std::filesystem;
    // Two devices, one of them labelled with a blank; mounts nested and covered.
    fs::create_directories(dir.file("dev"));
    fs::create_directories(dir.file("labels"));
    fs::create_directories(dir.file("mnt/data/inner"));
    fs::create_directories(dir.file("mnt/my disk"));
    tktest::WriteFileBytes(dir.file("dev/sda1"), "");
    tktest::WriteFileBytes(dir.file("dev/sdb1"), "");
    tktest::WriteFileBytes(dir.file("dev/sdc1"), "");
    fs::create_symlink("../dev/sda1", dir.file("labels/ROOT"));
    // The link name holds the four characters \, x, 2, 0, and the expected label "My Data" shows
    // the escape is decoded to a space.
    fs::create_symlink("../dev/sdb1", dir.file("labels/My\\x20Data"));
    fs::create_symlink("../dev/sdc1", dir.file("labels/Spaced"));
    tktest::WriteFileBytes(dir.file("mnt/data/inner/file.txt"), "x");
    tktest::WriteFileBytes(dir.file("mnt/my disk/f"), "x");
    const std::string root = fs::canonical(dir.str()).string();
    // Each mount table line gives the mount id, parent id, device numbers, root, mount point and
    // options, then after " - " the type and source. The fourth line writes its mount point's
    // space as \040. The last line is malformed, and lookups must still work around it.
    const std::string table =
        "22 1 8:1 / / rw - ext4 " + root + "/dev/sda1 rw\n" +
        "30 22 8:17 / " + root + "/mnt/data rw - ext4 " + root + "/dev/sdb1 rw\n" +
        "31 30 0:40 / " + root + "/mnt/data/inner rw - tmpfs tmpfs rw\n" +
        "32 22 8:33 / " + root + "/mnt/my\\040disk rw,relatime shared:1 - ext4 " + root + "/dev/sdc1 rw\n" +
        "garbage line\n";
    tktest::WriteFileBytes(dir.file("mountinfo"), table);

    struct Case {
        std::string path;
        std::string want;
    } cases[] = {
        {root + "/mnt/data", "My Data"},
        {root + "/mnt/data/../data/", "My Data"},
        {root + "/mnt/database-not-a-mount", "ROOT"}, // a name sharing the prefix is not below the mount
        {root + "/mnt/data/inner/file.txt", ""},      // a memory file system has no label
        {root + "/mnt/my disk/f", "Spaced"},
        {root + "/mountinfo", "ROOT"},
        {root + "/missing", ""},
        {"", ""},
    };
    // The folder must exist, because a missing path yields "". Without it, the prefix case could
    // not show that /mnt/data is not its mount.
    fs::create_directories(root + "/mnt/database-not-a-mount");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Both table paths are passed in, so the labels come from the files built here rather than
        // from the system's.
        EXPECT_EQ(GetVolumeLabel(c.path, dir.file("mountinfo"), dir.file("labels")), c.want);
    }
    // A missing table or a missing label folder gives an empty label rather than an error.
    EXPECT_EQ(GetVolumeLabel(root, dir.file("missing-table"), dir.file("labels")), "");
    EXPECT_EQ(GetVolumeLabel(root, dir.file("mountinfo"), dir.file("missing-folder")), "");
}

TEST(VolumeInfo, TheTestFolderMatchesFindmnt)
{
    tktest::TempDir dir;
    // findmnt's label for the file system holding the test folder, empty when that file system has
    // none.
    const std::string want = Trimmed(metatest::RunTool({"findmnt", "-no", "LABEL", "-T", dir.str()}).output);
    TVolumeInfo info(dir.str());
    EXPECT_EQ(info.VolumeName, want);
    EXPECT_EQ(info.Tag, 0);
    // ReadFromFile returns true only when it found a label.
    EXPECT_EQ(info.ReadFromFile(dir.str()), !want.empty());
    info.VolumeName = "kept";
    // An empty path returns false and leaves VolumeName as it was.
    EXPECT_FALSE(info.ReadFromFile(""));
    EXPECT_EQ(info.VolumeName, "kept");
}

} // namespace
