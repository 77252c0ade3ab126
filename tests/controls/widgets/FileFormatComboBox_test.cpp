/*
 * Tests a combo box of file formats that is filled by profile number. Profiles 1 and 2 give the
 * first three image entries, 3 and 4 the full list of 29, and 5 and 6 three text extensions in an
 * editable box. GetExtension returns the part before " - ". The tests also cover how SetExtension
 * matches, captions by language, which last only until the next refill, replacing text in the
 * items, and that OnChange fires only for user picks and typing.
 */
#include "FileFormatComboBox.h"

#include "ComboBoxItems.h"
#include "QtBridge.h"
#include "TypeAndLeave.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Image entries in list order, each written as "EXT - caption".
const Strings kAllImages = {
    "JPG - JPEG-Image",
    "PNG - Portable Network Graphics",
    "BMP - Bitmap",
    "DIP - Bitmap",
    "GIF - Graphics Interchange Format",
    "TIF - Tagged Image File Format",
    "TIFF - Tagged Image File Format",
    "ICO - Windows Icon",
    "ICNS - MacOS Icon",
    "CUR - Windows Cursor",
    "PSD - Photoshop Document",
    "PDD - Photoshop Document",
    "JFIF - JPEG-Image",
    "JPEG - JPEG-Image",
    "JPE - JPEG-Image",
    "JIF - JPEG-Image",
    "MNG - Multiple Image Network Graphics",
    "JNG - JPEG Network Graphics",
    "PGM - Portable Gray Map",
    "PPM - Portable Pixel Map",
    "PAM - Portable Arbitrary Map",
    "PFM - Portable Float Map",
    "JP2 - JPEG2000",
    "J2K - JPEG2000",
    "J2C - JPEG2000",
    "JPX - JPEG2000",
    "JPC - JPEG2000",
    "DDS - DirectDraw Surface",
    "TGA - TrueVision Targa Image",
};

TEST(FileFormatComboBox, ProfilesChooseItemsAndStyle)
{
    TFileFormatComboBox box;
    // A new box has the custom profile and no items.
    EXPECT_EQ(box.GetProfile(), ffpCustom);
    EXPECT_EQ(box.count(), 0);
    // Without a profile the list is empty: the extension is typed or set.
    EXPECT_TRUE(box.isEditable());
    // With no items, the extension set on the box is kept as given.
    box.SetExtension("webp");
    EXPECT_EQ(box.GetExtension(), "webp");
    const struct {
        int32_t profile;
        Strings items;
        bool editable;
    } cases[] = {
        {1, Strings(kAllImages.begin(), kAllImages.begin() + 3), false},
        {2, Strings(kAllImages.begin(), kAllImages.begin() + 3), false},
        {3, kAllImages, false},
        {4, kAllImages, false},
        {5, {"TXT", "LOG", "DAT"}, true},
        {6, {"TXT", "LOG", "DAT"}, true},
    };
    for (const auto& c : cases) {
        box.SetProfileIndex(c.profile);
        EXPECT_EQ(box.GetProfile(), c.profile);
        EXPECT_EQ(ItemTexts(box), c.items) << c.profile;
        EXPECT_EQ(box.isEditable(), c.editable) << c.profile;
        EXPECT_EQ(box.currentIndex(), 0);
    }
    box.SetProfileIndex(3);
    // The image list shows up to 25 rows before it scrolls.
    EXPECT_EQ(box.maxVisibleItems(), 25);
    // The extension is the part before " - " of the first item: JPG.
    EXPECT_EQ(box.GetExtension(), "JPG");
    // Other numbers are ignored; the same number refills.
    box.SetProfileIndex(7);
    box.SetProfileIndex(-1);
    EXPECT_EQ(box.GetProfile(), ffpImgAllFromFile);
    box.setCurrentIndex(5);
    // Setting the same profile again refills the list and selects item 0.
    box.SetProfileIndex(3);
    EXPECT_EQ(box.currentIndex(), 0);
    // The custom profile empties the list and keeps the style.
    box.SetProfile(ffpCustom);
    EXPECT_EQ(box.count(), 0);
    // The editable state stays false, as the image profile left it.
    EXPECT_FALSE(box.isEditable());
}

TEST(FileFormatComboBox, SetExtensionMatchesWholeExtensions)
{
    // Matching ignores case and takes whole extensions: "Tif" selects TIF rather than TIFF. "JP"
    // and "xyz" match no item in an image list, and "tga" is missing from the three-item list, so
    // item 0 is selected. A text profile keeps an unknown extension as typed, and GetExtension
    // trims " md ".
    const struct {
        TFileFormatComboBoxProfile profile;
        std::string extension;
        std::string shown;
        std::string extensionAfter;
    } cases[] = {
        {ffpImgAllNew, "jpeg", "JPEG - JPEG-Image", "JPEG"},
        {ffpImgAllNew, "Tif", "TIF - Tagged Image File Format", "TIF"},
        {ffpImgAllNew, "tiff", "TIFF - Tagged Image File Format", "TIFF"},
        {ffpImgAllNew, "xyz", "JPG - JPEG-Image", "JPG"},
        {ffpImgAllNew, "JP", "JPG - JPEG-Image", "JPG"},
        {ffpImgDefNew, "tga", "JPG - JPEG-Image", "JPG"},
        {ffpTextDefNew, "log", "LOG", "LOG"},
        {ffpTextDefNew, "xyz", "xyz", "xyz"},
        {ffpTextDefFromFile, " md ", " md ", "md"},
    };
    for (const auto& c : cases) {
        TFileFormatComboBox box;
        box.SetProfile(c.profile);
        box.SetExtension(c.extension);
        EXPECT_EQ(QStringToUtf8(box.currentText()), c.shown) << c.extension;
        EXPECT_EQ(box.GetExtension(), c.extensionAfter) << c.extension;
    }
}

TEST(FileFormatComboBox, LanguageAdaptsCaptionsUntilTheNextRefill)
{
    TFileFormatComboBox box;
    box.SetProfile(ffpImgAllFromFile);
    const struct {
        int32_t language;
        std::string first, jpeg, png;
    } cases[] = {
        {1, "JPG - JPEG-Bild", "JPEG - JPEG-Bild", "PNG - Portable Network Graphics"},
        {4, "JPG - Imagen JPEG", "JPEG - Imagen JPEG", "PNG - Portable Network Graphics"},
        {6, "JPG - Image JPEG", "JPEG - Image JPEG", "PNG - Portable Network Graphics"},
        {2, "JPG - JPEG-Image", "JPEG - JPEG-Image", "PNG - Portable Network Graphics"},
    };
    for (const auto& c : cases) {
        // Selecting index 4 first shows that SetLanguage resets the selection to 0.
        box.setCurrentIndex(4);
        box.SetLanguage(c.language);
        EXPECT_EQ(QStringToUtf8(box.itemText(0)), c.first) << c.language;
        // Index 13 is JPEG in kAllImages order; the PNG caption is the same in every language.
        EXPECT_EQ(QStringToUtf8(box.itemText(13)), c.jpeg) << c.language;
        EXPECT_EQ(QStringToUtf8(box.itemText(1)), c.png) << c.language;
        EXPECT_EQ(box.currentIndex(), 0);
        EXPECT_EQ(box.GetExtension(), "JPG");
    }
    box.SetLanguage(1);
    // The refill brings back the English captions, although language 1 was set last.
    box.SetProfileIndex(3);
    EXPECT_EQ(box.itemText(0), "JPG - JPEG-Image");
}

TEST(FileFormatComboBox, ReplaceInItemsKeepsThePosition)
{
    TFileFormatComboBox box;
    box.SetProfile(ffpImgAllNew);
    box.setCurrentIndex(3);
    // The replacement applies to every item, so BMP and DIP both change, and the current index
    // stays 3.
    box.ReplaceInItems("Bitmap", "Rastergrafik");
    EXPECT_EQ(box.itemText(2), "BMP - Rastergrafik");
    EXPECT_EQ(box.currentText(), "DIP - Rastergrafik");
    EXPECT_EQ(box.currentIndex(), 3);
    // A typed text in an edit field is rewritten too.
    box.SetProfile(ffpTextDefNew);
    // "TXT.bak" is not an item, so it goes into the edit field as typed text.
    box.SetExtension("TXT.bak");
    box.ReplaceInItems("TXT", "TEXT");
    EXPECT_EQ(box.itemText(0), "TEXT");
    EXPECT_EQ(box.currentText(), "TEXT.bak");
}

TEST(FileFormatComboBox, UserPickAndTypingFireChangeAndSettersFireNothing)
{
    TFileFormatComboBox box;
    int changes = 0;
    box.OnChange = [&](QObject* ASender) {
        EXPECT_EQ(ASender, &box);
        ++changes;
    };
    box.SetProfile(ffpImgAllNew);
    box.SetExtension("png");
    box.SetLanguage(1);
    box.ReplaceInItems("PNG", "png");
    EXPECT_EQ(changes, 0);
    box.show();
    box.setFocus();
    // SetLanguage reset the selection to 0, so Down moves to index 1, the PNG item that the
    // replacement renamed to "png".
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.GetExtension(), "png");
    box.SetProfile(ffpTextDefNew);
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), "csv");
    // 1 + 3: one change for each typed key. The typed text does not add an item, so the count
    // stays 3.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(box.GetExtension(), "csv");
    EXPECT_EQ(box.count(), 3);
}

TEST(FileFormatComboBox, TypedPrefixOfATextExtensionIsNotCompleted)
{
    TTypingWindow<TFileFormatComboBox> w;
    w.box->SetProfile(ffpTextDefNew);
    std::string reported;
    w.box->OnChange = [&](QObject*) { reported = w.box->GetExtension(); };
    w.Show();
    w.TypeAndLeave("t");
    // In a text profile the typed "t" is not completed to TXT.
    EXPECT_EQ(w.Shown(), "t");
    EXPECT_EQ(reported, "t");
    // Back from a list profile, the new edit field completes nothing either.
    w.box->SetProfile(ffpImgDefNew);
    w.box->SetProfile(ffpTextDefFromFile);
    // "l" stays as typed and is not completed to LOG.
    w.TypeAndLeave("l");
    EXPECT_EQ(w.Shown(), "l");
    EXPECT_EQ(reported, "l");
}

} // namespace
