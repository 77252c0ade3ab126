/*
 * Tests a list of 16-pixel file icons that hands out indexes into its images. Lookups by extension
 * share one image per extension regardless of case and need no file. Executables, icon files and
 * whole paths add a new image on every call and return -1 for a missing path. The folder icon is
 * fetched once and then reused until a caller resets it. Each test gets a fresh list and temporary
 * folder from the SysIcons fixture; the last test also swaps out the icon theme through
 * NoIconTheme.
 */
#include "QorSysIcons.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QIcon>
#include <QImage>
#include <QStringList>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Runs a test without any icon theme, as on a build machine.
class NoIconTheme {
public:
    // Saves the current theme name, search paths and fallback in the initializer list before the
    // body replaces them, so the destructor can put all three back.
    NoIconTheme() : FName(QIcon::themeName()), FPaths(QIcon::themeSearchPaths()), FFallback(QIcon::fallbackThemeName())
    {
        // Points the theme search at an empty temporary folder, so no theme can be found even if
        // one of the given name exists elsewhere.
        QIcon::setThemeSearchPaths({QString::fromStdString(FEmpty.str())});
        QIcon::setFallbackThemeName("no-such-theme");
        QIcon::setThemeName("no-such-theme");
    }
    ~NoIconTheme()
    {
        // Restores in the reverse order of the constructor.
        QIcon::setThemeSearchPaths(FPaths);
        QIcon::setFallbackThemeName(FFallback);
        QIcon::setThemeName(FName);
    }

private:
    // Declared first, so it exists before the constructor body reads its path, and it is removed
    // only after the destructor body has restored the old search paths.
    tktest::TempDir FEmpty;
    QString FName;
    QStringList FPaths;
    QString FFallback;
};

class SysIcons : public testing::Test {
protected:
    tktest::TempDir dir;
    TSysIconsImageList icons;

    // Creates any missing parent folders, then writes a small file so that lookups which read the
    // path find a real entry; returns the full path.
    std::string Touch(const std::string& AName)
    {
        const std::string path = dir.file(AName);
        fs::create_directories(fs::path(path).parent_path());
        tktest::WriteFileBytes(path, "content");
        return path;
    }
};

TEST_F(SysIcons, StartsEmptyWithSixteenPixelImages)
{
    EXPECT_EQ(icons.Count(), 0);
    EXPECT_EQ(icons.Width(), 16);
    EXPECT_EQ(icons.Height(), 16);
    EXPECT_EQ(icons.FolderIconIndex(), -1);
    // Indexes outside the list, including negative ones, give a null pixmap rather than failing.
    EXPECT_TRUE(icons.Image(0).isNull());
    EXPECT_TRUE(icons.Image(-1).isNull());
}

TEST_F(SysIcons, ExtensionsShareOneImageRegardlessOfCase)
{
    const int32_t a = icons.GetIconIndex("a.txt");
    ASSERT_GE(a, 0);
    EXPECT_EQ(icons.GetIconIndex(dir.file("sub/B.TXT")), a);
    EXPECT_EQ(icons.GetIconIndex("/no/such/folder/c.Txt"), a); // no file needed
    // The plain name, a path inside the temporary folder and an absent path all hit the same
    // cached entry.
    EXPECT_EQ(icons.Count(), 1);                               // one lookup, one image

    const int32_t png = icons.GetIconIndex("photo.png");
    EXPECT_NE(png, a);
    EXPECT_EQ(icons.Count(), 2);

    // Names without extension share the entry of the empty extension; a dot in
    // a folder name is not an extension.
    const int32_t none = icons.GetIconIndex("Makefile");
    EXPECT_GE(none, 0);
    EXPECT_EQ(icons.GetIconIndex("/home/user/v1.2/README"), none);
    EXPECT_EQ(icons.AddIcon("", 0), none);
    // Three distinct keys so far: txt, png and the empty extension.
    EXPECT_EQ(icons.Count(), 3);

    const QPixmap image = icons.Image(a);
    EXPECT_EQ(image.width(), 16);
    EXPECT_EQ(image.height(), 16);
}

TEST_F(SysIcons, ExecutablesAndIconFilesAreFetchedPerCall)
{
    const std::string exe = Touch("setup.exe");
    const int32_t first = icons.GetIconIndex(exe);
    const int32_t second = icons.GetIconIndex(exe);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Each call adds another image, so two calls on the same file give two indexes.
    EXPECT_NE(first, second);
    EXPECT_EQ(icons.GetIconIndex(dir.file("missing.EXE")), -1); // the path is consulted

    // An icon file shows its own picture.
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    const std::string ico = dir.file("red.ico");
    ASSERT_TRUE(red.save(QString::fromStdString(ico), "ICO"));
    const int32_t index = icons.GetIconIndex(ico);
    ASSERT_GE(index, 0);
    // The center pixel shows that the image comes from the file's own picture, not from a theme.
    EXPECT_EQ(icons.Image(index).toImage().pixelColor(8, 8), QColor(255, 0, 0));
    EXPECT_NE(icons.GetIconIndex(ico), index);
}

TEST_F(SysIcons, FolderIconComesFromTheFirstFolderAskedFor)
{
    // A missing folder neither sets the cached folder index nor adds an image.
    EXPECT_EQ(icons.GetFolderIconIndex(dir.file("missing")), -1); // nothing fetched yet
    EXPECT_EQ(icons.Count(), 0);
    fs::create_directories(dir.file("a"));
    fs::create_directories(dir.file("b"));
    const int32_t folder = icons.GetFolderIconIndex(dir.file("a"));
    ASSERT_GE(folder, 0);
    EXPECT_EQ(icons.FolderIconIndex(), folder);
    // Once set, the cached index is returned for any folder, even a missing one, and no image is
    // added.
    EXPECT_EQ(icons.GetFolderIconIndex(dir.file("b")), folder);
    EXPECT_EQ(icons.GetFolderIconIndex(dir.file("missing")), folder);
    EXPECT_EQ(icons.Count(), 1);
    icons.SetFolderIconIndex(-1); // a caller may force a new fetch
    EXPECT_NE(icons.GetFolderIconIndex(dir.file("b")), folder);
}

TEST_F(SysIcons, PathIconsAreNeverCached)
{
    const std::string file = Touch("notes.txt");
    const int32_t one = icons.GetPathIconIndex(file);
    const int32_t two = icons.GetPathIconIndex(file);
    EXPECT_GE(one, 0);
    EXPECT_NE(one, two);
    EXPECT_GE(icons.GetPathIconIndex("/"), 0); // the root stands for a drive
    EXPECT_GE(icons.GetPathIconIndex(dir.str()), 0);
    EXPECT_EQ(icons.GetPathIconIndex(dir.file("missing.txt")), -1);
    EXPECT_EQ(icons.GetPathIconIndex(""), -1);
    // Four images: the two for the same file, the root and the temporary folder; the missing and
    // empty paths added none.
    EXPECT_EQ(icons.Count(), 4);
    // A named pipe gets an icon without its content being read (which would block).
    ASSERT_EQ(mkfifo(dir.file("pipe.ico").c_str(), 0600), 0);
    EXPECT_GE(icons.GetIconIndex(dir.file("pipe.ico")), 0);
}

TEST_F(SysIcons, WithoutIconThemeEveryKindStillGetsAnImage)
{
    // Declared before the list, so the theme stays replaced for the whole lifetime of the list
    // under test.
    NoIconTheme noTheme;
    TSysIconsImageList bare;
    const std::string file = Touch("doc.odt");
    fs::create_directories(dir.file("folder"));
    for (int32_t index : {bare.GetIconIndex("x.pdf"), bare.GetIconIndex("noext"), bare.GetPathIconIndex(file),
                          bare.GetFolderIconIndex(dir.file("folder")), bare.GetPathIconIndex("/")}) {
        ASSERT_GE(index, 0);
        const QPixmap image = bare.Image(index);
        EXPECT_EQ(image.size(), QSize(16, 16));
        const QImage pixels = image.toImage();
        bool painted = false;
        // Stops at the first pixel with any opacity; a fully transparent image counts as blank.
        for (int y = 0; y < 16 && !painted; ++y)
            for (int x = 0; x < 16 && !painted; ++x)
                painted = pixels.pixelColor(x, y).alpha() > 0;
        EXPECT_TRUE(painted) << "blank image at " << index;
    }
}

} // namespace
