#pragma once
// The output-settings block a file-processing program puts on a settings page:
// output folder, file-name pattern and format, overwrite or save as new, open
// the created file, delete the input file. It only collects these values; the
// program turns them into file names and acts on the options.
//
// Values change in two ways only: through the setters, which also set the
// control and fire nothing, and through the user's edits, which store the
// control's state and fire OnChange once. Storage profiles refill the three
// lists (a profile set twice refills nothing; spCustom keeps the lists) and
// sets the values, without an event, to what the refilled boxes show: a
// profile for new files shows and saves a folder (the plain folder it had,
// else the home folder) and its first name pattern. A new block shows the
// values it saves. A format set for a pick-only format box is one of its
// items: one it offers in another case becomes that item's, any other the
// box's first item. Paths use "/"; "\" is an ordinary character of a folder
// name.

#include "QorDocINI.h"
#include "QorFileNameCreator.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class TCheckBoxML;
class TRadioButtonML;

enum TSaveSettingsContainerStorageProfile : int32_t {
    spCustom = 0,
    spImgDefFromFile = 1,
    spImgDefNew = 2,
    spImgAllFromFile = 3,
    spImgAllNew = 4,
    spTextDefFromFile = 5,
    spTextDefNew = 6,
    spTextAndImgDefFromFile = 7,
    spTextAndImgDefNew = 8,
};

// The marker for "as the input file" in the three lists (English form).
inline constexpr const char* kKeepPlaceholder = "<keep>";

// The width of the text in pixels when drawn in the font.
int32_t TextWidthForFont(const QFont& AFont, const QString& AText);

class TSaveSettingsContainer : public QWidget {
public:
    explicit TSaveSettingsContainer(QWidget* AOwner = nullptr);
    ~TSaveSettingsContainer() override;

    const QString& ValFolder() const { return FValFolder; }
    void SetValFolder(const QString& AValue);
    const QString& ValName() const { return FValName; }
    void SetValName(const QString& AValue);
    const QString& ValFormat() const { return FValFormat; }
    void SetValFormat(const QString& AValue);
    // Folder, name and extension of a whole output path, or, without a folder,
    // name and extension; False, changing nothing, when it has no extension.
    bool SetValPath(const QString& APath);

    bool OptOverwriteFile() const { return FOptOverwriteFile; }
    void SetOptOverwriteFile(bool AValue);
    bool OptDeleteOriginalFile() const { return FOptDeleteOriginalFile; }
    void SetOptDeleteOriginalFile(bool AValue);
    bool OptOpenFileAfterCreating() const { return FOptOpenFileAfterCreating; }
    void SetOptOpenFileAfterCreating(bool AValue);
    bool DefaultOptOverwriteFile = false;
    bool DefaultOptDeleteOriginalFile = false;
    bool DefaultOptOpenFileAfterCreating = false;
    // The shown options take their defaults; the three texts stay.
    void ResetOptions();

    // Off: the format can only be picked from the list.
    bool AllowCustomFormat() const { return FAllowCustomFormat; }
    void SetAllowCustomFormat(bool AValue);
    bool ShowOverwriteFile() const { return FShowOverwriteFile; }
    void SetShowOverwriteFile(bool AValue);
    bool ShowDeleteOriginalFile() const { return FShowDeleteOriginalFile; }
    void SetShowDeleteOriginalFile(bool AValue);
    bool ShowOpenFileAfterCreating() const { return FShowOpenFileAfterCreating; }
    void SetShowOpenFileAfterCreating(bool AValue);

    // Held for the program; the block does not act on them.
    bool ShowOldFileNamePlaceholders = true;
    bool CreateFolderIfNotExists = true;
    int32_t FileInfoFileNumber = 1;
    int32_t FileInfoFileCount = 1;

    int32_t VerticalControlDistanceLarge = 8;
    int32_t VerticalControlDistanceSmall = 3;

    TSaveSettingsContainerStorageProfile StorageProfile() const { return FStorageProfile; }
    void SetStorageProfile(TSaveSettingsContainerStorageProfile AValue);

    // Captions do not re-run the layout: whoever changes them calls
    // UpdateHorizontalLayout afterwards.
    const QString& CaptionFolder() const { return FCaptionFolder; }
    void SetCaptionFolder(const QString& AValue);
    const QString& CaptionName() const { return FCaptionName; }
    void SetCaptionName(const QString& AValue);
    const QString& CaptionFormat() const { return FCaptionFormat; }
    void SetCaptionFormat(const QString& AValue);

    // Values of keys present in the section; options whose controls are
    // hidden are neither read nor written.
    void LoadSettings(TDocINI& ASettings, const std::string& ASection);
    void SaveSettings(TDocINI& ASettings, const std::string& ASection);

    void UpdateHorizontalLayout();
    void UpdateVerticalSpacing();

    std::function<void(QObject* Sender)> OnChange;

    TFileNameCreatorObj& FileNameCreator() { return *FFileNameCreator; }

    TRadioButtonML* OverwriteRadioButton() const { return FOverwriteRadio; }
    TRadioButtonML* NewFileRadioButton() const { return FNewFileRadio; }
    TCheckBoxML* OpenAfterCheckBox() const { return FOpenAfterCheck; }
    TCheckBoxML* DeleteOriginalCheckBox() const { return FDeleteOriginalCheck; }
    QComboBox* FolderBox() const { return FFolderRow.Box; }
    QComboBox* NameBox() const { return FNameRow.Box; }
    QComboBox* FormatBox() const { return FFormatRow.Box; }
    QToolButton* BrowseButton() const { return FBrowseButton; }
    QLabel* FolderCaptionLabel() const { return FFolderRow.Caption; }
    QLabel* NameCaptionLabel() const { return FNameRow.Caption; }
    QLabel* FormatCaptionLabel() const { return FFormatRow.Caption; }
    QWidget* FolderRow() const { return FFolderRow.Row; }
    QWidget* NameRow() const { return FNameRow.Row; }
    QWidget* FormatRow() const { return FFormatRow.Row; }

protected:
    // The storage profile has just refilled the three lists.
    virtual void ListsRefilled() {}

private:
    // The format a pick-only box can show for AFormat (see SetValFormat).
    QString OfferedFormat(const QString& AFormat) const;

    struct TRow {
        QWidget* Row = nullptr;
        QHBoxLayout* Layout = nullptr;
        QLabel* Caption = nullptr;
        QComboBox* Box = nullptr;
    };

    void CreateControls();
    TRow CreateRow(const QString& ACaption);
    // Follows the box's edit field, which Qt replaces when the box turns editable.
    void WatchBoxEdits(QComboBox* ABox);
    void BoxEdited(QComboBox* ABox, const QString& AText);
    void Changed();
    static void SetRowSpacing(const TRow& ARow, int32_t ATop, int32_t ABottom);

    QString FValFolder;
    QString FValName;
    QString FValFormat;
    bool FOptOverwriteFile = false;
    bool FOptDeleteOriginalFile = false;
    bool FOptOpenFileAfterCreating = false;
    bool FAllowCustomFormat = true;
    bool FShowOverwriteFile = true;
    bool FShowDeleteOriginalFile = true;
    bool FShowOpenFileAfterCreating = true;
    TSaveSettingsContainerStorageProfile FStorageProfile = spCustom;
    QString FCaptionFolder;
    QString FCaptionName;
    QString FCaptionFormat;
    std::unique_ptr<TFileNameCreatorObj> FFileNameCreator;

    TRadioButtonML* FOverwriteRadio = nullptr;
    TRadioButtonML* FNewFileRadio = nullptr;
    TRow FFolderRow;
    TRow FNameRow;
    TRow FFormatRow;
    QToolButton* FBrowseButton = nullptr;
    TCheckBoxML* FOpenAfterCheck = nullptr;
    TCheckBoxML* FDeleteOriginalCheck = nullptr;
};

// The box's text shown without an event: typed into an editable box, the
// matching item selected in a pick-only one (an item "X - ..." matches "X").
void SetBoxTextWithoutEvents(QComboBox& ABox, const QString& AText);
