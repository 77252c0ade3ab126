/*
 * Checks two parts of the file-name helpers with table-driven cases. LocalizeKeepPlaceholder
 * rewrites bracketed keep placeholders into the spelling for a language code.
 * TFileNameCreatorObj's setters trim their input, and its SetFileNameOld splits a path into
 * folder, name and extension.
 */
#include "QorFileNameCreator.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalizeKeepPlaceholder, EveryLanguage)
{
    const struct {
        const char* text;
        int32_t language;
        const char* expected;
    } cases[] = {
        {"a<conserver>b", 1, "a<beibehalten>b"},
        {"a<conserver>b", 0, "a<keep>b"},
        {"<keep>.<keep>", 1, "<beibehalten>.<beibehalten>"},
        {"<keep>", 4, "<preservar>"},
        {"<keep>", 6, "<conserver>"},
        {"<beibehalten>_<preservar>", 6, "<conserver>_<conserver>"},
        {"<preservar>", 2, "<keep>"}, // Danish has no form of its own
        {"<preservar>", 11, "<keep>"},
        {"<KEEP>", 1, "<KEEP>"}, // case-sensitive
        {"keep", 1, "keep"},
        {"", 1, ""},
        {"<keep", 6, "<keep"},
    };
    for (const auto& c : cases) {
        // Preset to a non-empty value so the case fails if the out-parameter overload leaves its
        // output untouched; the returning overload must then give the same text.
        std::string result = "stale";
        LocalizeKeepPlaceholder(c.text, c.language, result);
        EXPECT_EQ(result, c.expected) << c.text << " / " << c.language;
        EXPECT_EQ(LocalizeKeepPlaceholder(c.text, c.language), c.expected);
    }
}

TEST(TFileNameCreatorObj, StartValuesAndSetters)
{
    TFileNameCreatorObj names;
    EXPECT_TRUE(names.ExtensionAlwaysLowerCase);
    EXPECT_EQ(names.FileNumber, 1);
    EXPECT_EQ(names.FileCount, 1);
    EXPECT_EQ(names.FileNameOld(), "");
    EXPECT_EQ(names.NameNew(), "");

    // Each setter strips leading and trailing spaces and tabs. The extension keeps its case "JPG"
    // even though ExtensionAlwaysLowerCase starts out true.
    names.SetNameNew("  new name \t");
    EXPECT_EQ(names.NameNew(), "new name");
    names.SetFolderNew(" /tmp/out/ ");
    EXPECT_EQ(names.FolderNew(), "/tmp/out/");
    names.SetExtensionNew("\tJPG ");
    EXPECT_EQ(names.ExtensionNew(), "JPG");

    const struct {
        const char* file;
        const char* folder;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/home/u/report.final.pdf", "/home/u", "report.final", "pdf"},
        {"report.pdf", "", "report", "pdf"},
        {"/home/u/README", "", "", ""},
        {"/home/u/.bashrc", "/home/u", "", "bashrc"},
        {"/home/u/my.dir/file", "", "", ""},
    };
    // One object serves every case. The empty expectations for paths with no dot after the last
    // slash show that the fields left by the previous case are cleared, folder included, rather
    // than kept.
    for (const auto& c : cases) {
        names.SetFileNameOld(c.file);
        EXPECT_EQ(names.FileNameOld(), c.file);
        EXPECT_EQ(names.FolderOld, c.folder) << c.file;
        EXPECT_EQ(names.NameOld, c.name) << c.file;
        EXPECT_EQ(names.ExtensionOld, c.ext) << c.file;
    }
}

} // namespace
