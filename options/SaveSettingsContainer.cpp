/*
 * Builds a panel where the user picks how output is saved: overwrite or new file, a folder, a name
 * and a format in three combo boxes, and two check boxes. Typed text and picked items reach
 * BoxEdited, which stores the value and reports it through Changed. The Set methods store a value
 * and move the matching control with its signals blocked, so they report nothing.
 * SetStorageProfile refills the three lists from a table and takes the values from what the boxes
 * then show. Settings are read and written through TDocINI keys, and the options that are hidden
 * are neither read nor written.
 */
#include "SaveSettingsContainer.h"

#include "CheckBoxML.h"
#include "EventGuard.h"
#include "OptionsWheel.h"
#include "QorBasic.h"
#include "QorControlHelpers.h"
#include "QtBridge.h"
#include "RadioButtonML.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pixels between a row's caption and its box.
constexpr int32_t kCaptionGap = 8;
// Pixels between the folder box and its browse button.
constexpr int32_t kBrowseGap = 5;
// The characters a box keeps room for at least, however narrow the window gets.
constexpr int kBoxMinimumCharacters = 10;

// What each storage profile puts into the three lists; spCustom has no row.
struct TStorageProfileLists {
    bool FromFile;
    std::vector<const char*> Formats;
    int32_t DropDownCount;
};

const std::vector<const char*> kImageFormatsShort = {"JPG", "PNG", "BMP"};
const std::vector<const char*> kImageFormatsAll = {
    "JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap", "DIP - Bitmap",
    "GIF - Graphics Interchange Format", "TIF - Tagged Image File Format", "TIFF - Tagged Image File Format",
    "ICO - Windows Icon", "ICNS - MacOS Icon", "CUR - Windows Cursor", "PSD - Photoshop Document",
    "PDD - Photoshop Document", "JFIF - JPEG-Image", "JPEG - JPEG-Image", "JPE - JPEG-Image", "JIF - JPEG-Image",
    "MNG - Multiple-Image Network Graphics", "JNG - JPEG Network Graphics", "PGM - Portable Gray Map",
    "PPM - Portable Pixel Map", "PAM - Portable Arbitrary Map", "PFM - Portable Float Map", "JP2 - JPEG2000",
    "J2K - JPEG2000", "J2C - JPEG2000", "JPX - JPEG2000", "JPC - JPEG2000", "DDS - DirectDraw Surface",
    "TGA - TrueVision Targa Image"};
const std::vector<const char*> kTextFormats = {"TXT", "DAT"};
const std::vector<const char*> kTextAndImageFormats = {"TXT", "DAT", "JPG", "PNG", "BMP"};

// The table is indexed by the enum value, so its rows must stay in the enum's order.
// SetStorageProfile refuses values outside spCustom..spTextAndImgDefNew before it calls this.
const TStorageProfileLists& ProfileLists(TSaveSettingsContainerStorageProfile AProfile)
{
    static const TStorageProfileLists kLists[] = {
        /* spCustom */ {false, {}, 0},
        /* spImgDefFromFile */ {true, kImageFormatsShort, 0},
        /* spImgDefNew */ {false, kImageFormatsShort, 0},
        /* spImgAllFromFile */ {true, kImageFormatsAll, 25},
        /* spImgAllNew */ {false, kImageFormatsAll, 25},
        /* spTextDefFromFile */ {true, kTextFormats, 0},
        /* spTextDefNew */ {false, kTextFormats, 0},
        /* spTextAndImgDefFromFile */ {true, kTextAndImageFormats, 0},
        /* spTextAndImgDefNew */ {false, kTextAndImageFormats, 0},
    };
    return kLists[static_cast<size_t>(AProfile)];
}

// Folder items for profiles that start from a file. The placeholder comes first and is selected.
const char* const kFolderItemsFromFile[] = {kKeepPlaceholder, "%folder%/new", "%folder%/%yyyy%-%mm%-%tt%"};
// Name items for profiles that start from a file. SetStorageProfile selects index 1, "%name%-1",
// which is also the constructor's default name.
const char* const kNameItemsFromFile[] = {kKeepPlaceholder, "%name%-1", "%name%", "%num%", "%0num%-%abs%",
                                          "%folder1%-%num%", "%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"};
// Name items for new files. Index 0 is selected.
const char* const kNameItemsNew[] = {"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"};

// Replaces every item of the box with the given C strings, in order.
template <typename Items> void FillBox(QComboBox& ABox, const Items& AItems)
{
    ABox.clear();
    for (const char* item : AItems)
        ABox.addItem(Utf8ToQString(item));
}

// A list item "PNG - Portable Network Graphics" stands for the format "PNG".
QString FormatOfText(const QString& AText)
{
    // Text without " - " is only trimmed, so " TXT " gives "TXT".
    const qsizetype dash = AText.indexOf(QStringLiteral(" - "));
    return Utf8ToQString(Trim(QStringToUtf8(dash >= 0 ? AText.left(dash) : AText)));
}

} // namespace

// Pixel width of the text in the font. The captions and the row indent are measured with it.
int32_t TextWidthForFont(const QFont& AFont, const QString& AText)
{
    return QFontMetrics(AFont).horizontalAdvance(AText);
}

// Blocks the box and its line edit so no handler runs and OnChange stays silent.
void SetBoxTextWithoutEvents(QComboBox& ABox, const QString& AText)
{
    const QSignalBlocker blocker(&ABox);
    const QSignalBlocker editBlocker(ABox.lineEdit());
    if (ABox.isEditable()) {
        ABox.setEditText(AText);
        return;
    }
    // A pick-only box takes an exact, case-sensitive item first. Failing that, it takes the first
    // item whose format part matches, so "PNG" selects "PNG - Portable Network Graphics". Without
    // any match the index becomes -1 and the box shows nothing.
    int index = ABox.findText(AText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    for (int i = 0; index < 0 && i < ABox.count(); ++i)
        if (FormatOfText(ABox.itemText(i)) == AText && !AText.isEmpty())
            index = i;
    ABox.setCurrentIndex(index);
}

TSaveSettingsContainer::TSaveSettingsContainer(QWidget* AOwner)
    : QWidget(AOwner), FValFolder(kKeepPlaceholder), FValName(QStringLiteral("%name%-1")),
      FValFormat(kKeepPlaceholder), FCaptionFolder(QStringLiteral("Folder:")), FCaptionName(QStringLiteral("Name:")),
      FCaptionFormat(QStringLiteral("Format:"))
{
    // The container takes no focus itself; its controls do.
    setFocusPolicy(Qt::NoFocus);
    resize(150, 250);
    FFileNameCreator = std::make_unique<TFileNameCreatorObj>();
    // Must run before the name box is set below, since it creates FNameRow.
    CreateControls();
    // A resting pointer never turns the name or the format to another one.
    TOptionsWheelRule::Install(this);
    // The name box shows the name that is saved.
    SetBoxTextWithoutEvents(*FNameRow.Box, FValName);
}

TSaveSettingsContainer::~TSaveSettingsContainer() = default;

// Builds one caption and editable-box row holding the keep placeholder. Typed text reaches
// BoxEdited through WatchBoxEdits, and picked items reach it through activated.
TSaveSettingsContainer::TRow TSaveSettingsContainer::CreateRow(const QString& ACaption)
{
    TRow row;
    row.Row = new QWidget(this);
    row.Layout = new QHBoxLayout(row.Row);
    row.Layout->setSpacing(0);
    row.Caption = new QLabel(ACaption, row.Row);
    row.Caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row.Layout->addWidget(row.Caption);
    row.Layout->addSpacing(kCaptionGap);
    row.Box = new QComboBox(row.Row);
    row.Box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Long patterns and format names narrow with the window instead of widening it.
    row.Box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    row.Box->setMinimumContentsLength(kBoxMinimumCharacters);
    SetComboEditable(*row.Box, true);
    // Enter keeps the typed text as the value; it adds no list item.
    row.Box->setInsertPolicy(QComboBox::NoInsert);
    row.Box->addItem(Utf8ToQString(kKeepPlaceholder));
    row.Box->setCurrentIndex(0);
    row.Layout->addWidget(row.Box, 1);
    WatchBoxEdits(row.Box);
    // activated fires on user picks only, not on setCurrentIndex, so changes made by the program
    // stay silent.
    connect(row.Box, &QComboBox::activated, this, [this, box = row.Box] { BoxEdited(box, box->currentText()); });
    return row;
}

// Stacks the radios, the three rows and the check boxes top to bottom, then wires the clicks to
// the option fields.
void TSaveSettingsContainer::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FOverwriteRadio = new TRadioButtonML(this);
    FOverwriteRadio->setText(QStringLiteral("Overwrite File"));
    FNewFileRadio = new TRadioButtonML(this);
    FNewFileRadio->setText(QStringLiteral("Save as new File:"));
    // The new-file radio starts checked without reporting it.
    SetCheckedWithoutEvents(FNewFileRadio, true);
    layout->addWidget(FOverwriteRadio);
    layout->addSpacing(1);
    layout->addWidget(FNewFileRadio);
    layout->addSpacing(1);

    FFolderRow = CreateRow(FCaptionFolder);
    FBrowseButton = new QToolButton(FFolderRow.Row);
    FBrowseButton->setText(QStringLiteral("..."));
    FFolderRow.Layout->addSpacing(kBrowseGap);
    FFolderRow.Layout->addWidget(FBrowseButton);
    FNameRow = CreateRow(FCaptionName);
    FFormatRow = CreateRow(FCaptionFormat);
    layout->addWidget(FFolderRow.Row);
    layout->addWidget(FNameRow.Row);
    layout->addWidget(FFormatRow.Row);

    FOpenAfterCheck = new TCheckBoxML(this);
    FOpenAfterCheck->setText(QStringLiteral("Open File after creating"));
    FDeleteOriginalCheck = new TCheckBoxML(this);
    FDeleteOriginalCheck->setText(QStringLiteral("Delete original File"));
    layout->addSpacing(1);
    layout->addWidget(FOpenAfterCheck);
    layout->addSpacing(1);
    layout->addWidget(FDeleteOriginalCheck);
    layout->addStretch(1);

    // Both radios share one handler. It reads the overwrite radio, so a click on either one stores
    // which of the two is now checked.
    const auto radioClicked = [this](QObject*) {
        FOptOverwriteFile = FOverwriteRadio->isChecked();
        Changed();
    };
    FOverwriteRadio->OnClick = radioClicked;
    FNewFileRadio->OnClick = radioClicked;
    FOpenAfterCheck->OnClick = [this](QObject*) {
        FOptOpenFileAfterCreating = FOpenAfterCheck->isChecked();
        Changed();
    };
    FDeleteOriginalCheck->OnClick = [this](QObject*) {
        FOptDeleteOriginalFile = FDeleteOriginalCheck->isChecked();
        Changed();
    };

    // Runs after all rows exist, because both layout methods read the row layouts.
    UpdateHorizontalLayout();
    UpdateVerticalSpacing();
}

void TSaveSettingsContainer::WatchBoxEdits(QComboBox* ABox)
{
    // A pick-only box has no line edit, so nothing is connected. SetAllowCustomFormat calls this
    // again once the format box becomes editable.
    if (QLineEdit* edit = ABox->lineEdit())
        connect(edit, &QLineEdit::textEdited, this, [this, ABox](const QString& AText) { BoxEdited(ABox, AText); });
}

void TSaveSettingsContainer::BoxEdited(QComboBox* ABox, const QString& AText)
{
    // Any box other than the folder and name boxes is the format box. Its text is cut to the
    // format part, so picking "GIF - Graphics Interchange Format" stores "GIF".
    if (ABox == FFolderRow.Box)
        FValFolder = AText;
    else if (ABox == FNameRow.Box)
        FValName = AText;
    else
        FValFormat = FormatOfText(AText);
    Changed();
}

void TSaveSettingsContainer::Changed()
{
    // Every user edit, pick or click ends up here.
    FireGuarded("output settings change", OnChange, this);
}

void TSaveSettingsContainer::SetValFolder(const QString& AValue)
{
    // The same value changes nothing. Otherwise the box follows without signals, so OnChange does
    // not fire.
    if (AValue == FValFolder)
        return;
    FValFolder = AValue;
    SetBoxTextWithoutEvents(*FFolderRow.Box, AValue);
}

void TSaveSettingsContainer::SetValName(const QString& AValue)
{
    if (AValue == FValName)
        return;
    FValName = AValue;
    SetBoxTextWithoutEvents(*FNameRow.Box, AValue);
}

void TSaveSettingsContainer::SetValFormat(const QString& AValue)
{
    // The value is normalised before the comparison, so on a pick-only box "png" becomes the
    // offered "PNG" and is stored that way.
    const QString format = OfferedFormat(AValue);
    if (format == FValFormat)
        return;
    FValFormat = format;
    SetBoxTextWithoutEvents(*FFormatRow.Box, format);
}

QString TSaveSettingsContainer::OfferedFormat(const QString& AFormat) const
{
    const QComboBox& box = *FFormatRow.Box;
    // An editable box, or one with no items, accepts any format as given.
    if (FAllowCustomFormat || box.count() == 0)
        return AFormat;
    // A pick-only box shows one of its items: a format it offers in another
    // case is that one, any other its first item, as the profile chose.
    for (int i = 0; i < box.count(); ++i) {
        const QString offered = FormatOfText(box.itemText(i));
        if (offered.compare(AFormat, Qt::CaseInsensitive) == 0)
            return offered;
    }
    // For example, "gif" against the short image list gives "JPG", its first item.
    return FormatOfText(box.itemText(0));
}

// Splits a full path into folder, name and extension. When that fails, a name with a non-empty
// extension sets the name and format and leaves the folder alone. An empty path, or one with no
// usable extension, changes nothing and returns false.
bool TSaveSettingsContainer::SetValPath(const QString& APath)
{
    if (APath.isEmpty())
        return false;
    const std::string path = QStringToUtf8(APath);
    std::string folder, name, extension;
    if (SplitFilePath(path, folder, name, extension)) {
        SetValFolder(Utf8ToQString(folder));
        SetValName(Utf8ToQString(name));
        SetValFormat(Utf8ToQString(extension));
        return true;
    }
    if (SplitFileExt(path, name, extension) && !extension.empty()) {
        SetValName(Utf8ToQString(name));
        SetValFormat(Utf8ToQString(extension));
        return true;
    }
    return false;
}

void TSaveSettingsContainer::SetOptOverwriteFile(bool AValue)
{
    if (AValue == FOptOverwriteFile)
        return;
    FOptOverwriteFile = AValue;
    // Checks the radio matching the value; this method does not touch the other radio.
    SetCheckedWithoutEvents(AValue ? FOverwriteRadio : FNewFileRadio, true);
}

void TSaveSettingsContainer::SetOptDeleteOriginalFile(bool AValue)
{
    if (AValue == FOptDeleteOriginalFile)
        return;
    FOptDeleteOriginalFile = AValue;
    SetCheckedWithoutEvents(FDeleteOriginalCheck, AValue);
}

void TSaveSettingsContainer::SetOptOpenFileAfterCreating(bool AValue)
{
    if (AValue == FOptOpenFileAfterCreating)
        return;
    FOptOpenFileAfterCreating = AValue;
    SetCheckedWithoutEvents(FOpenAfterCheck, AValue);
}

void TSaveSettingsContainer::ResetOptions()
{
    // Only options that are shown go back to their defaults; hidden ones keep their values.
    if (FShowOverwriteFile)
        SetOptOverwriteFile(DefaultOptOverwriteFile);
    if (FShowDeleteOriginalFile)
        SetOptDeleteOriginalFile(DefaultOptDeleteOriginalFile);
    if (FShowOpenFileAfterCreating)
        SetOptOpenFileAfterCreating(DefaultOptOpenFileAfterCreating);
}

void TSaveSettingsContainer::SetAllowCustomFormat(bool AValue)
{
    if (AValue == FAllowCustomFormat)
        return;
    FAllowCustomFormat = AValue;
    // Switching the box between editable and pick-only reports nothing.
    const QSignalBlocker blocker(FFormatRow.Box);
    SetComboEditable(*FFormatRow.Box, AValue);
    // A box that turns editable gets a new line edit, and its typing must be watched too.
    if (AValue)
        WatchBoxEdits(FFormatRow.Box);
}

void TSaveSettingsContainer::SetShowOverwriteFile(bool AValue)
{
    if (AValue == FShowOverwriteFile)
        return;
    FShowOverwriteFile = AValue;
    // The two radios are shown or hidden together. The row indent depends on them, so both layouts
    // are redone.
    FOverwriteRadio->setVisible(AValue);
    FNewFileRadio->setVisible(AValue);
    UpdateHorizontalLayout();
    UpdateVerticalSpacing();
}

void TSaveSettingsContainer::SetShowDeleteOriginalFile(bool AValue)
{
    if (AValue == FShowDeleteOriginalFile)
        return;
    FShowDeleteOriginalFile = AValue;
    FDeleteOriginalCheck->setVisible(AValue);
    UpdateVerticalSpacing();
}

void TSaveSettingsContainer::SetShowOpenFileAfterCreating(bool AValue)
{
    if (AValue == FShowOpenFileAfterCreating)
        return;
    FShowOpenFileAfterCreating = AValue;
    FOpenAfterCheck->setVisible(AValue);
    UpdateVerticalSpacing();
}

void TSaveSettingsContainer::SetCaptionFolder(const QString& AValue)
{
    if (AValue == FCaptionFolder)
        return;
    FCaptionFolder = AValue;
    FFolderRow.Caption->setText(AValue);
}

void TSaveSettingsContainer::SetCaptionName(const QString& AValue)
{
    if (AValue == FCaptionName)
        return;
    FCaptionName = AValue;
    FNameRow.Caption->setText(AValue);
}

void TSaveSettingsContainer::SetCaptionFormat(const QString& AValue)
{
    if (AValue == FCaptionFormat)
        return;
    FCaptionFormat = AValue;
    FFormatRow.Caption->setText(AValue);
}

void TSaveSettingsContainer::SetStorageProfile(TSaveSettingsContainerStorageProfile AValue)
{
    // The same profile or an out-of-range one does nothing. spCustom only records the profile and
    // leaves the lists as they are.
    if (AValue == FStorageProfile || AValue < spCustom || AValue > spTextAndImgDefNew)
        return;
    FStorageProfile = AValue;
    if (AValue == spCustom)
        return;
    // Text profiles, from spTextDefFromFile on in the enum order, accept typed formats. Image
    // profiles are pick-only.
    SetAllowCustomFormat(AValue >= spTextDefFromFile);
    const TStorageProfileLists& lists = ProfileLists(AValue);

    QComboBox& folder = *FFolderRow.Box;
    QComboBox& name = *FNameRow.Box;
    QComboBox& format = *FFormatRow.Box;
    // Refilling and selecting must not reach BoxEdited or OnChange.
    const QSignalBlocker folderBlocker(&folder);
    const QSignalBlocker nameBlocker(&name);
    const QSignalBlocker formatBlocker(&format);

    if (lists.FromFile) {
        FillBox(folder, kFolderItemsFromFile);
        folder.setCurrentIndex(0);
        FillBox(name, kNameItemsFromFile);
        name.setCurrentIndex(1);
    } else {
        // New files have no input file to keep or take a folder from: the
        // folder stays one the user or program gave, else the home folder,
        // and the name is the first date pattern.
        const bool plainFolder = !FValFolder.isEmpty() && !FValFolder.contains(u'%') && !FValFolder.startsWith(u'<');
        const QString newFolder = plainFolder ? FValFolder : QDir::toNativeSeparators(QDir::homePath());
        folder.clear();
        folder.setEditText(newFolder);
        FillBox(name, kNameItemsNew);
        name.setCurrentIndex(0);
    }
    format.clear();
    if (lists.FromFile)
        format.addItem(Utf8ToQString(kKeepPlaceholder));
    for (const char* item : lists.Formats)
        format.addItem(Utf8ToQString(item));
    // A count of 0 leaves the box's visible item count unchanged.
    if (lists.DropDownCount > 0)
        format.setMaxVisibleItems(lists.DropDownCount);
    format.setCurrentIndex(format.count() > 0 ? 0 : -1);
    // The lists in the forms of the language in use, before the values follow them.
    ListsRefilled();
    // What is saved is what the boxes show; the program's choice reports nothing.
    FValFolder = folder.currentText();
    FValName = name.currentText();
    FValFormat = FormatOfText(format.currentText());
}

void TSaveSettingsContainer::LoadSettings(TDocINI& ASettings, const std::string& ASection)
{
    // A missing key leaves its value as it is. Every value goes through its setter, so the boxes
    // follow and nothing is reported.
    std::string text;
    if (ASettings.TryReadString(ASection, "folder", text))
        SetValFolder(Utf8ToQString(text));
    if (ASettings.TryReadString(ASection, "name", text))
        SetValName(Utf8ToQString(text));
    if (ASettings.TryReadString(ASection, "format", text))
        SetValFormat(Utf8ToQString(text));
    // An option is read only while it is shown. "1" means true, and any other text means false.
    if (FShowOverwriteFile && ASettings.TryReadString(ASection, "overwrite_file", text))
        SetOptOverwriteFile(text == "1");
    if (FShowDeleteOriginalFile && ASettings.TryReadString(ASection, "delete_original_file", text))
        SetOptDeleteOriginalFile(text == "1");
    if (FShowOpenFileAfterCreating && ASettings.TryReadString(ASection, "open_file_after_creating", text))
        SetOptOpenFileAfterCreating(text == "1");
}

// Writes folder, name and format always, and each option only while it is shown, matching
// LoadSettings.
void TSaveSettingsContainer::SaveSettings(TDocINI& ASettings, const std::string& ASection)
{
    ASettings.WriteString(ASection, "folder", QStringToUtf8(FValFolder));
    ASettings.WriteString(ASection, "name", QStringToUtf8(FValName));
    ASettings.WriteString(ASection, "format", QStringToUtf8(FValFormat));
    if (FShowOverwriteFile)
        ASettings.WriteBool(ASection, "overwrite_file", FOptOverwriteFile);
    if (FShowDeleteOriginalFile)
        ASettings.WriteBool(ASection, "delete_original_file", FOptDeleteOriginalFile);
    if (FShowOpenFileAfterCreating)
        ASettings.WriteBool(ASection, "open_file_after_creating", FOptOpenFileAfterCreating);
}

// Keeps the row's left indent, sets its top and bottom and clears its right margin.
void TSaveSettingsContainer::SetRowSpacing(const TRow& ARow, int32_t ATop, int32_t ABottom)
{
    const QMargins margins = ARow.Layout->contentsMargins();
    ARow.Layout->setContentsMargins(margins.left(), ATop, 0, ABottom);
}

void TSaveSettingsContainer::UpdateHorizontalLayout()
{
    // The rows sit under the new-file radio button's caption.
    const int32_t indent = FShowOverwriteFile ? TextWidthForFont(font(), QStringLiteral("wo")) : 0;
    // The widest caption sets every caption's minimum width.
    const int32_t captionWidth = std::max({TextWidthForFont(font(), FCaptionFolder),
                                           TextWidthForFont(font(), FCaptionName),
                                           TextWidthForFont(font(), FCaptionFormat)});
    for (const TRow* row : {&FFolderRow, &FNameRow, &FFormatRow}) {
        const QMargins margins = row->Layout->contentsMargins();
        row->Layout->setContentsMargins(indent, margins.top(), 0, margins.bottom());
        // The boxes start at one x.
        row->Caption->setMinimumWidth(captionWidth);
    }
}

// Spaces the rows depending on which controls are shown around them.
void TSaveSettingsContainer::UpdateVerticalSpacing()
{
    const int32_t large = VerticalControlDistanceLarge;
    const int32_t small = VerticalControlDistanceSmall;
    if (FShowOverwriteFile)
        SetRowSpacing(FFolderRow, large, large);
    else
        SetRowSpacing(FFolderRow, FFolderRow.Layout->contentsMargins().top(), small);
    SetRowSpacing(FNameRow, large, small);
    // The format row gets a large gap below when a check box follows it.
    SetRowSpacing(FFormatRow, large, FShowOpenFileAfterCreating || FShowDeleteOriginalFile ? large : small);
}
