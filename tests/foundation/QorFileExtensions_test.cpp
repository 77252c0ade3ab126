/*
 * Tests how file extensions map to type numbers, how an extension list is grouped by those
 * numbers, and how dialog filter strings are built and turned into Qt filter syntax.
 */
#include "QorFileExtensions.h"

#include <gtest/gtest.h>

namespace {

TEST(QorFileExtensions, FileTypeOfExtension)
{
    const struct {
        const char* extension;
        int32_t type;
    } cases[] = {
        {"txt", 0}, {"jpeg", 1},  {"TIF", 1}, {"Mp3", 2}, {"flac", 2}, {"avi", 3},  {"docx", 4},
        {"htm", 5}, {"DFont", 6}, {"afm", 6}, {"xyz", 7}, {"", 7},     {"JPG ", 7}, {"ä", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileTypeOfExtension(c.extension), c.type) << c.extension;
}

TEST(QorFileExtensions, GroupExtensionsByType)
{
    // The stale group must be replaced. Groups follow the order in which their types first appear,
    // and each keeps its extensions' case and duplicates.
    TFileExtensionFileTypeRecArr groups = {{3, {"OLD"}}};
    GroupExtensionsByType(groups, {"TXT", "PNG", "txt", "GIF", "zzz", "TXT"});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].FileType, 0);
    EXPECT_EQ(groups[0].Extensions, (TStrArray{"TXT", "txt", "TXT"}));
    EXPECT_EQ(groups[1].FileType, 1);
    EXPECT_EQ(groups[1].Extensions, (TStrArray{"PNG", "GIF"}));
    EXPECT_EQ(groups[2].FileType, 7);
    EXPECT_EQ(groups[2].Extensions, (TStrArray{"zzz"}));
    GroupExtensionsByType(groups, {});
    EXPECT_TRUE(groups.empty());
}

TEST(QorFileExtensions, MakeDialogFilterEntry)
{
    // Extensions are lower-cased; an empty list gives *.*.
    EXPECT_EQ(MakeDialogFilterEntry("Images", {"PNG", "JPG"}), "Images (*.png;*.jpg)|*.png;*.jpg");
    EXPECT_EQ(MakeDialogFilterEntry("Images", {}), "Images (*.*)|*.*");
    EXPECT_EQ(MakeDialogFilterEntry("Text", {"TxT"}), "Text (*.txt)|*.txt");
}

} // namespace

namespace {

TEST(QorFileExtensions, DialogFilterToQtFilter)
{
    const struct {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"Text Files (*.txt)|*.txt|Images (*.png;*.jpg)|*.png;*.jpg", "Text Files (*.txt);;Images (*.png *.jpg)"},
        {"All Files|*.*", "All Files (*)"},
        {"Images (*.*)|*.*|All Files|*.*", "Images (*);;All Files (*)"},
        {"Bilder (alt) (*.gif)|*.gif", "Bilder (alt) (*.gif)"},
        {"Odd", "Odd (*)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogFilterToQtFilter(c.filter), c.expected) << c.filter;
}

} // namespace
