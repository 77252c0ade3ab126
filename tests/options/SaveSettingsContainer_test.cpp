/*
 * Tests TSaveSettingsContainer, the output block made of editable folder, name and format boxes,
 * overwrite and new-file radio buttons, and two option check boxes. Storage profiles fill the
 * three lists. The values (ValFolder, ValName, ValFormat) follow what the boxes show, and a typed
 * format is cut to its first word. SetValPath splits a path into the three values, and
 * SaveSettings/LoadSettings write and read them under one section. Throughout, setters and profile
 * changes must fire no OnChange, while each user edit fires exactly one. The layout checks cover
 * the indent under the radio buttons and the alignment of the caption column.
 */
#include "SaveSettingsContainer.h"

#include "CheckBoxML.h"
#include "QtBridge.h"
#include "RadioButtonML.h"
#include "OptionsTestSupport.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using optionstest::Items;

// The format items of the two full image profiles, in list order. Each item is the format, " - ",
// and a description; the value taken from an item is its first word.
const QStringList kAllImageFormats = {
    "JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap", "DIP - Bitmap",
    "GIF - Graphics Interchange Format", "TIF - Tagged Image File Format", "TIFF - Tagged Image File Format",
    "ICO - Windows Icon", "ICNS - MacOS Icon", "CUR - Windows Cursor", "PSD - Photoshop Document",
    "PDD - Photoshop Document", "JFIF - JPEG-Image", "JPEG - JPEG-Image", "JPE - JPEG-Image", "JIF - JPEG-Image",
    "MNG - Multiple-Image Network Graphics", "JNG - JPEG Network Graphics", "PGM - Portable Gray Map",
    "PPM - Portable Pixel Map", "PAM - Portable Arbitrary Map", "PFM - Portable Float Map", "JP2 - JPEG2000",
    "J2K - JPEG2000", "J2C - JPEG2000", "JPX - JPEG2000", "JPC - JPEG2000", "DDS - DirectDraw Surface",
    "TGA - TrueVision Targa Image"};

// The fixture shows the block, so visibility checks such as isVisible see real states, and its
// OnChange handler checks that the block itself is the sender.
struct OutputBlock : testing::Test {
    TSaveSettingsContainer block;
    int changes = 0;

    void SetUp() override
    {
        block.OnChange = [this](QObject* ASender) {
            EXPECT_EQ(ASender, &block);
            ++changes;
        };
        block.show();
    }
};

// A block with no profile set uses spCustom, and every list holds only the keep item.
TEST_F(OutputBlock, ANewBlockKeepsEverything)
{
    for (QComboBox* box : {block.FolderBox(), block.NameBox(), block.FormatBox()}) {
        EXPECT_EQ(Items(*box), QStringList({"<keep>"}));
        // Each box shows the value it saves.
        EXPECT_EQ(box->currentText(), box == block.NameBox() ? "%name%-1" : "<keep>");
        EXPECT_TRUE(box->isEditable());
        // No completer is attached, so typing in an editable box never completes from its items.
        EXPECT_EQ(box->completer(), nullptr);
    }
    EXPECT_EQ(block.ValFolder(), "<keep>");
    EXPECT_EQ(block.ValName(), "%name%-1");
    EXPECT_EQ(block.ValFormat(), "<keep>");
    EXPECT_TRUE(block.NewFileRadioButton()->isChecked());
    EXPECT_FALSE(block.OverwriteRadioButton()->isChecked());
    EXPECT_EQ(block.FolderCaptionLabel()->text(), "Folder:");
    EXPECT_EQ(block.StorageProfile(), spCustom);
    // The block itself takes no focus; only its child controls do.
    EXPECT_EQ(block.focusPolicy(), Qt::NoFocus);
}

TEST_F(OutputBlock, ProfilesFillTheThreeLists)
{
    // The folder and name lists of every from-file profile. New-file profiles have no folder
    // items, and their name list holds only the two date and time patterns.
    const QStringList folderFromFile = {"<keep>", "%folder%/new", "%folder%/%yyyy%-%mm%-%tt%"};
    const QStringList nameFromFile = {"<keep>",          "%name%-1",         "%name%",          "%num%",
                                      "%0num%-%abs%",    "%folder1%-%num%", "%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"};
    const QStringList nameNew = {"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"};
    const QStringList keep = {"<keep>"};
    struct Case {
        TSaveSettingsContainerStorageProfile profile;
        QStringList formats;
        bool custom;
    };
    const Case cases[] = {
        {spImgDefFromFile, keep + QStringList{"JPG", "PNG", "BMP"}, false},
        {spImgDefNew, {"JPG", "PNG", "BMP"}, false},
        {spImgAllFromFile, keep + kAllImageFormats, false},
        {spImgAllNew, kAllImageFormats, false},
        {spTextDefFromFile, keep + QStringList{"TXT", "DAT"}, true},
        {spTextDefNew, {"TXT", "DAT"}, true},
        {spTextAndImgDefFromFile, keep + QStringList{"TXT", "DAT", "JPG", "PNG", "BMP"}, true},
        {spTextAndImgDefNew, {"TXT", "DAT", "JPG", "PNG", "BMP"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // Each profile gets a fresh block, so the lists cannot carry over from the previous case.
        TSaveSettingsContainer fresh;
        int freshChanges = 0;
        fresh.OnChange = [&](QObject*) { ++freshChanges; };
        fresh.SetStorageProfile(c.profile);
        // The test takes the odd profile values as the from-file ones; those lists start with the
        // keep item.
        const bool fromFile = c.profile % 2 == 1;
        EXPECT_EQ(Items(*fresh.FolderBox()), fromFile ? folderFromFile : QStringList());
        // New files go to the home folder, named by the first date pattern.
        EXPECT_EQ(fresh.FolderBox()->currentText(), fromFile ? "<keep>" : QDir::homePath());
        EXPECT_EQ(Items(*fresh.NameBox()), fromFile ? nameFromFile : nameNew);
        EXPECT_EQ(fresh.NameBox()->currentText(), fromFile ? "%name%-1" : "%yyyy%-%mm%-%tt%");
        EXPECT_EQ(Items(*fresh.FormatBox()), c.formats);
        EXPECT_EQ(fresh.FormatBox()->currentIndex(), 0);
        // Only the profiles with text formats allow a custom format, and only then is the format
        // box editable.
        EXPECT_EQ(fresh.AllowCustomFormat(), c.custom);
        EXPECT_EQ(fresh.FormatBox()->isEditable(), c.custom);
        // The lists with more than 20 items, which are the two full image profiles, show 25 rows
        // when opened.
        if (c.formats.size() > 20) {
            EXPECT_EQ(fresh.FormatBox()->maxVisibleItems(), 25);
        }
        // The values are what the boxes show, also in the saved settings; the
        // program's choice reports nothing.
        EXPECT_EQ(fresh.ValFolder(), fresh.FolderBox()->currentText());
        EXPECT_EQ(fresh.ValName(), fresh.NameBox()->currentText());
        // A from-file profile's format value is "<keep>". A new-file profile's value is the first
        // word of its first item, for example "JPG - JPEG-Image" gives "JPG".
        EXPECT_EQ(fresh.ValFormat(), fromFile ? QString("<keep>") : c.formats[0].section(' ', 0, 0));
        TDocINI saved;
        fresh.SaveSettings(saved, "out");
        EXPECT_EQ(saved.ReadString("out", "folder", "?"), QStringToUtf8(fresh.FolderBox()->currentText()));
        EXPECT_EQ(saved.ReadString("out", "name", "?"), QStringToUtf8(fresh.NameBox()->currentText()));
        // Filling the lists and choosing the first entries is not a user change.
        EXPECT_EQ(freshChanges, 0);
    }
}

// A folder already set before a new-file profile replaces the home-folder default.
TEST_F(OutputBlock, NewFilesKeepAPlainFolder)
{
    block.SetValFolder("/srv/out");
    block.SetStorageProfile(spTextDefNew);
    EXPECT_EQ(block.FolderBox()->currentText(), "/srv/out");
    EXPECT_EQ(block.ValFolder(), "/srv/out");
    EXPECT_EQ(changes, 0);
}

TEST_F(OutputBlock, SameProfileOrCustomRefillsNothing)
{
    // spImgAllNew selects its first item; one Down key moves to item 1 and counts as one user
    // change.
    block.SetStorageProfile(spImgAllNew);
    EXPECT_EQ(block.FormatBox()->currentText(), "JPG - JPEG-Image");
    QTest::keyClick(block.FormatBox(), Qt::Key_Down);
    EXPECT_EQ(block.FormatBox()->currentText(), "PNG - Portable Network Graphics");
    EXPECT_EQ(block.ValFormat(), "PNG");
    EXPECT_EQ(changes, 1);

    // Setting the profile that is already in use leaves the lists and the selection alone.
    block.SetStorageProfile(spImgAllNew);
    EXPECT_EQ(block.FormatBox()->currentIndex(), 1) << "the same profile refills nothing";
    block.SetStorageProfile(spCustom);
    EXPECT_EQ(block.StorageProfile(), spCustom);
    // Switching to spCustom only records the profile; the previous lists and selection stay.
    EXPECT_EQ(Items(*block.FormatBox()), kAllImageFormats) << "spCustom keeps the lists";
    EXPECT_EQ(block.FormatBox()->currentIndex(), 1);
    EXPECT_EQ(changes, 1);
}

// The text profile makes the format box editable, so the typed text is cut at the first " - " and
// trimmed. "jpg-x" has no spaced dash and is kept whole.
TEST_F(OutputBlock, TypedFormatsAreCutAndTrimmed)
{
    block.SetStorageProfile(spTextDefNew);
    struct Case {
        const char* typed;
        const char* format;
    };
    const Case cases[] = {
        {"PNG - Portable Network Graphics", "PNG"},
        {" txt ", "txt"},
        {"a - b - c", "a"},
        {"  dat", "dat"},
        {"jpg-x", "jpg-x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field is cleared before each case and the counter is reset after, so the count
        // covers only the typed keys.
        block.FormatBox()->lineEdit()->clear();
        changes = 0;
        QTest::keyClicks(block.FormatBox()->lineEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(block.ValFormat(), c.format);
        EXPECT_EQ(block.FormatBox()->currentText(), QString::fromUtf8(c.typed));
        // Each keystroke changes the edit text once, so the number of changes equals the typed
        // length, for example 5 for " txt ".
        EXPECT_EQ(changes, QString::fromUtf8(c.typed).size()) << "one change per key";
    }
    // Enter keeps the typed text; it adds no item.
    QTest::keyClick(block.FormatBox()->lineEdit(), Qt::Key_Return);
    // The box still holds only its two items, TXT and DAT.
    EXPECT_EQ(block.FormatBox()->count(), 2);
}

TEST_F(OutputBlock, UserEditsFireOnceAndSettersNever)
{
    // Every setter, the profile change, ResetOptions and the two custom-format switches run with
    // no OnChange at all.
    block.SetValFolder("/tmp/a");
    block.SetValName("n");
    block.SetValFormat("png");
    block.SetOptOverwriteFile(true);
    block.SetOptDeleteOriginalFile(true);
    block.SetOptOpenFileAfterCreating(true);
    block.SetStorageProfile(spTextDefFromFile);
    block.ResetOptions();
    block.SetAllowCustomFormat(false);
    block.SetAllowCustomFormat(true);
    EXPECT_EQ(changes, 0);
    // ResetOptions set the overwrite option, set true above, back to false.
    EXPECT_FALSE(block.OverwriteRadioButton()->isChecked()) << "reset to the defaults";

    block.SetValFolder("/tmp/b");
    EXPECT_EQ(block.FolderBox()->currentText(), "/tmp/b");
    // Typing after a programmatic value adds to it. The two keys of "/c" give "/tmp/b/c" and two
    // changes.
    QTest::keyClicks(block.FolderBox()->lineEdit(), "/c");
    EXPECT_EQ(block.ValFolder(), "/tmp/b/c");
    EXPECT_EQ(changes, 2);

    changes = 0;
    // Switching custom formats off and on gives the format box a new line edit; its typing must
    // still report.
    QTest::keyClicks(block.FormatBox()->lineEdit(), "x");
    EXPECT_EQ(changes, 1) << "the format box's new edit field is followed";

    changes = 0;
    // The clicks land at (8, 8), near the left edge where the indicator is. Each of the four
    // clicks changes one option and reports once.
    QTest::mouseClick(block.OverwriteRadioButton(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(block.OptOverwriteFile());
    QTest::mouseClick(block.NewFileRadioButton(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(block.OptOverwriteFile());
    QTest::mouseClick(block.OpenAfterCheckBox(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(block.OptOpenFileAfterCreating());
    QTest::mouseClick(block.DeleteOriginalCheckBox(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(block.OptDeleteOriginalFile());
    EXPECT_EQ(changes, 4);
}

// spImgAllNew is not editable, so a set format must pick a matching item.
TEST_F(OutputBlock, PickOnlyBoxShowsTheItemOfAFormat)
{
    block.SetStorageProfile(spImgAllNew);
    block.SetValFormat("TIFF");
    EXPECT_EQ(block.FormatBox()->currentText(), "TIFF - Tagged Image File Format");
    // A format in another case is the item's; one the profile does not offer
    // becomes its first item, in the box and the value alike.
    block.SetValFormat("tiff");
    EXPECT_EQ(block.FormatBox()->currentText(), "TIFF - Tagged Image File Format");
    EXPECT_EQ(block.ValFormat(), "TIFF");
    // "XYZ" is not offered, so it becomes item 0 of the box; its text starts with the value
    // followed by " - ".
    block.SetValFormat("XYZ");
    EXPECT_EQ(block.FormatBox()->currentIndex(), 0);
    EXPECT_TRUE(block.FormatBox()->itemText(0).startsWith(block.ValFormat() + " - "))
        << block.ValFormat().toStdString();
    EXPECT_EQ(changes, 0);
}

TEST_F(OutputBlock, OutputPathSetsFolderNameAndFormat)
{
    struct Case {
        const char* path;
        bool result;
        const char* folder;
        const char* name;
        const char* format;
    };
    // A path without an extension after its last "/", including one whose only dot is in a folder
    // name and the empty path, returns false and leaves the defaults. A name without a folder
    // keeps the folder "<keep>".
    const Case cases[] = {
        {"/out/report.txt", true, "/out", "report", "txt"},
        {"report.txt", true, "<keep>", "report", "txt"},
        {"/out/report", false, "<keep>", "%name%-1", "<keep>"},
        {"/home/u/.cache/report", false, "<keep>", "%name%-1", "<keep>"},
        {"", false, "<keep>", "%name%-1", "<keep>"},
        {"/a.b/c\\d.tar.gz", true, "/a.b", "c\\d.tar", "gz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TSaveSettingsContainer fresh;
        EXPECT_EQ(fresh.SetValPath(c.path), c.result);
        EXPECT_EQ(fresh.ValFolder(), c.folder);
        EXPECT_EQ(fresh.ValName(), c.name);
        EXPECT_EQ(fresh.ValFormat(), c.format);
        // The folder box shows the folder only when the path was taken and the folder is not a
        // "<...>" marker.
        EXPECT_EQ(fresh.FolderBox()->currentText(), c.result && *c.folder != '<' ? c.folder : "<keep>");
        EXPECT_EQ(fresh.FormatBox()->currentText(), c.format);
    }
}

TEST_F(OutputBlock, SettingsMatchTheFixtureAndHiddenOptionsStayOut)
{
    // The delete-original option is hidden, so its value is not written even though it is set to
    // true.
    block.SetShowDeleteOriginalFile(false);
    block.SetValFolder("/data/%folder%/new");
    block.SetValName("%yyyy%-%mm%-%dd%");
    block.SetValFormat("PNG");
    block.SetOptOverwriteFile(true);
    block.SetOptDeleteOriginalFile(true);
    TDocINI saved;
    block.SaveSettings(saved, "out");
    // The saved text must match the fixture file byte for byte, which fixes the keys, their order
    // and their format.
    EXPECT_EQ(saved.GetText(), tktest::ReadFileBytes(tktest::DataFile("options/output_block.ini")));

    TDocINI document;
    ASSERT_TRUE(document.LoadFromFile(tktest::DataFile("options/output_block.ini")));
    // Both options are written into the loaded document to show which keys are read and how.
    document.WriteString("out", "delete_original_file", "1");
    document.WriteString("out", "open_file_after_creating", "yes");
    TSaveSettingsContainer loaded;
    // This option starts true; the loaded "yes" turns it false, since only "1" reads as true.
    loaded.SetOptOpenFileAfterCreating(true);
    loaded.SetShowDeleteOriginalFile(false);
    loaded.LoadSettings(document, "out");
    EXPECT_EQ(loaded.ValFolder(), "/data/%folder%/new");
    EXPECT_EQ(loaded.FolderBox()->currentText(), "/data/%folder%/new");
    EXPECT_EQ(loaded.ValName(), "%yyyy%-%mm%-%dd%");
    EXPECT_EQ(loaded.ValFormat(), "PNG");
    EXPECT_TRUE(loaded.OptOverwriteFile());
    EXPECT_TRUE(loaded.OverwriteRadioButton()->isChecked());
    // The hidden delete-original option ignores the "1" in the document.
    EXPECT_FALSE(loaded.OptDeleteOriginalFile()) << "a hidden option is not read";
    EXPECT_FALSE(loaded.OptOpenFileAfterCreating()) << "only \"1\" is true";

    TSaveSettingsContainer untouched;
    TDocINI empty;
    // With no keys to read, loading keeps every default, such as the name "%name%-1".
    untouched.LoadSettings(empty, "out");
    EXPECT_EQ(untouched.ValName(), "%name%-1") << "missing keys change nothing";
}

TEST_F(OutputBlock, HidingTheOverwriteChoiceRemovesTheIndent)
{
    // The folder row is indented by the width of "wo", which lines its box up under the radio
    // buttons.
    const int indented = block.FolderRow()->layout()->contentsMargins().left();
    EXPECT_EQ(indented, TextWidthForFont(block.font(), "wo"));
    EXPECT_GT(indented, 0);
    block.SetShowOverwriteFile(false);
    EXPECT_FALSE(block.OverwriteRadioButton()->isVisible());
    EXPECT_FALSE(block.NewFileRadioButton()->isVisible());
    // With the radio buttons hidden, each of the three rows loses the indent.
    for (QWidget* row : {block.FolderRow(), block.NameRow(), block.FormatRow()})
        EXPECT_EQ(row->layout()->contentsMargins().left(), 0);

    block.SetCaptionFormat("A much longer caption:");
    // The layout is only recomputed on request; the caption column then widens to the new caption.
    block.UpdateHorizontalLayout();
    EXPECT_EQ(block.FolderCaptionLabel()->minimumWidth(), TextWidthForFont(block.font(), "A much longer caption:"));
    // Processing events lets the layout place the boxes before their positions are compared.
    QApplication::processEvents();
    EXPECT_EQ(block.FolderBox()->mapTo(&block, QPoint()).x(), block.FormatBox()->mapTo(&block, QPoint()).x())
        << "the boxes start at one x";
}

} // namespace
