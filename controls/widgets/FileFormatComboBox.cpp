/*
 * Fills a combo box from the profile's item table and switches its edit field on for the custom
 * and text profiles, off for the image lists. User picks (activated) and typing in the edit field
 * (textEdited) both reach Change and so OnChange. FillItems, SetExtension and ReplaceInItems set
 * texts under a signal blocker. SetLanguage refills before translating, so captions never carry an
 * earlier replacement.
 */
#include "FileFormatComboBox.h"

#include "FileFormatItems.h"

#include "QorBasic.h"
#include "QtBridge.h"

#include <QLineEdit>
#include <QSignalBlocker>

using fileformatitems::kDefaultImageCount;
using fileformatitems::kImageItems;
using fileformatitems::kTextItems;

TFileFormatComboBox::TFileFormatComboBox(QWidget* AOwner) : QComboBox(AOwner)
{
    // The custom profile offers no items and keeps the style it has: a new box
    // has the edit field of a plain combo box, so an extension can be typed.
    SetEditField(true);
    setMaxVisibleItems(kDefaultDropDownCount);
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
    FillItems();
}

void TFileFormatComboBox::SetProfile(TFileFormatComboBoxProfile AProfile)
{
    if (AProfile == profile_)
        return;
    profile_ = AProfile;
    FillItems();
}

void TFileFormatComboBox::SetProfileIndex(int32_t AIndex)
{
    // Only 0 (ffpCustom) to 6 (ffpTextDefNew) are profiles.
    if (AIndex < ffpCustom || AIndex > ffpTextDefNew)
        return;
    profile_ = static_cast<TFileFormatComboBoxProfile>(AIndex);
    FillItems();
}

void TFileFormatComboBox::SetEditField(bool AEditable)
{
    // Returns when nothing changes, so the textEdited connection below is only made when the field
    // is switched on.
    if (AEditable == isEditable())
        return;
    SetComboEditable(*this, AEditable);
    if (AEditable) {
        // NoInsert keeps Enter in the field from adding the typed text as a new item.
        setInsertPolicy(QComboBox::NoInsert);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { Change(); });
    }
}

void TFileFormatComboBox::FillItems()
{
    const QSignalBlocker blocker(this);
    clear();
    switch (profile_) {
    case ffpCustom:
        break;
    case ffpImgDefFromFile:
    case ffpImgDefNew:
        // The first three items: JPG, PNG and BMP.
        for (size_t i = 0; i < kDefaultImageCount; ++i)
            addItem(kImageItems[i]);
        SetEditField(false);
        break;
    case ffpImgAllFromFile:
    case ffpImgAllNew:
        for (const char* item : kImageItems)
            addItem(item);
        // The full list of 29 shows 25 rows before it scrolls.
        setMaxVisibleItems(25);
        SetEditField(false);
        break;
    case ffpTextDefFromFile:
    case ffpTextDefNew:
        for (const char* item : kTextItems)
            addItem(item);
        SetEditField(true);
        break;
    }
    // The first item is selected after each refill, so an image or text profile starts at JPG or
    // TXT.
    if (count() > 0)
        setCurrentIndex(0);
}

std::string TFileFormatComboBox::GetExtension() const
{
    const std::string shown = QStringToUtf8(currentText());
    const size_t pos = shown.find(" - ");
    // Example: "JPG - JPEG-Image" gives "JPG"; a typed " log " with no separator gives "log".
    return Trim(pos == std::string::npos ? shown : shown.substr(0, pos));
}

void TFileFormatComboBox::SetExtension(const std::string& AExtension)
{
    const QSignalBlocker blocker(this);
    const std::string extension = AsciiUpperCase(AExtension);
    for (int i = 0; i < count(); ++i) {
        const std::string item = AsciiUpperCase(QStringToUtf8(itemText(i)));
        // An exact item or one starting with the extension and a blank: "jpg" finds "JPG -
        // JPEG-Image", but "JP" finds none, since no item has "JP" followed by a blank.
        if (item == extension || item.rfind(extension + " ", 0) == 0) {
            setCurrentIndex(i);
            return;
        }
    }
    if (isEditable())
        setEditText(Utf8ToQString(AExtension));
}

void TFileFormatComboBox::SetLanguage(int32_t ALanguage)
{
    FillItems();
    switch (ALanguage) {
    case 1:
        // Example: "JPG - JPEG-Image" becomes "JPG - JPEG-Bild".
        ReplaceInItems("-Image", "-Bild");
        break;
    case 4:
        ReplaceInItems("JPEG-Image", "Imagen JPEG");
        break;
    case 6:
        ReplaceInItems("JPEG-Image", "Image JPEG");
        break;
    default:
        break;
    }
}

void TFileFormatComboBox::ReplaceInItems(const std::string& ASearch, const std::string& AReplacement)
{
    const QSignalBlocker blocker(this);
    const int position = currentIndex();
    // Taken before the items change, because rewriting and reselecting the current item can reset
    // what an edit field shows, typed text included.
    const std::string shown = StringReplaceAll(QStringToUtf8(currentText()), ASearch, AReplacement);
    for (int i = 0; i < count(); ++i) {
        const std::string item = QStringToUtf8(itemText(i));
        if (item.find(ASearch) != std::string::npos)
            setItemText(i, Utf8ToQString(StringReplaceAll(item, ASearch, AReplacement)));
    }
    if (position >= 0)
        setCurrentIndex(position);
    if (isEditable())
        setEditText(Utf8ToQString(shown));
}

void TFileFormatComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}
