#pragma once
// The parts of the picker's main window that need no window: the settings it
// declares (as data, with the function that declares them on the program
// object), the texts its copy buttons build, its resize arithmetic and its
// captions. The value rows of the colour models stand in ValueRows.h, the
// Online menu's pages in OnlinePages.h.
//
// Program text n is LanguageStrings entry 799 + n; shared text n is entry n.
// Everything that reads a caption reads the table as it stands, so the
// functions follow a language switch without being told.

#include "OnlinePages.h"
#include "QorColorFuncs.h"
#include "QorTypes.h"
#include "ValueRows.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TZebProgObj;

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

// Program text n (entry 799 + n).
std::string ProgText(int32_t AIndex);
// Program text 47 ("<X> Color Model") with its first "<X>" replaced.
std::string ColorModelText(const std::string& AModel);
// The first occurrence of AOld in AText replaced by ANew (with case); unchanged
// when AOld does not occur.
std::string ReplaceFirst(const std::string& AText, const std::string& AOld, const std::string& ANew);

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

// Picking modes: the radio group's values and the texts stored once the user
// picked a button.
inline constexpr int32_t kPickModeClickHoldRelease = 0;
inline constexpr int32_t kPickModeClickMoveClick = 1;

enum class TPickerSettingKind {
    Heading,
    Label,
    CheckBox,
    RadioButton, // a stand-alone radio button, stored like a check box
    ComboBox,    // caption on the left
    RadioGroup,
    GroupButton, // a button of the radio group declared last
    Edit,
    ResetButton, // resets the 37 unit texts
    SaveCheckBox // on the framework's page for saving settings
};

// Pages of the picker's own declarations.
inline constexpr int32_t kPickerPageGeneral = 0;
inline constexpr int32_t kPickerPageClipboard = 1;
inline constexpr int32_t kPickerPageSave = -1;

struct TPickerSettingDecl {
    int32_t Page = kPickerPageGeneral;
    TPickerSettingKind Kind = TPickerSettingKind::Heading;
    int32_t Caption = -1;     // text number; -1 for none
    bool ProgCaption = false; // a program text, else a shared text
    std::string Key;
    std::string Default; // "1"/"0" for check boxes; the radio group's default is passed in
    bool Beside = false;
    int32_t Left = 0;
    int32_t Width = 0;
    int32_t Value = 0;     // group button: its value
    std::string ValueText; // group button: its value text
    TStrArray Items;       // combo box
};

// Every declaration of the picker, in order: page "general", page "clipboard"
// (ending with the reset button), then "colorlist" on the save page.
const std::vector<TPickerSettingDecl>& PickerSettingDecls();

// Setting ids of the picker's stored settings; -1 until declared.
struct TPickerSettingIds {
    int32_t DecimalPlaces = -1;
    int32_t Increment = -1;
    int32_t ColorListFormat = -1;
    int32_t AddClick = -1;
    int32_t AddMove = -1;
    int32_t AddRelease = -1;
    int32_t AddOnlyIfNotInList = -1;
    int32_t TinkMode = -1;
    int32_t AlwaysOnTop = -1;
    int32_t CopyUnits = -1;
    int32_t Xyzs = -1;
    int32_t Yxy = -1;
    int32_t ColorList = -1;
    // In the order of UnitTextKeys().
    std::vector<int32_t> Units = std::vector<int32_t>(UnitTextKeys().size(), -1);

    // The id of a unit-text key ("rgb2"); -1 for any other key.
    int32_t UnitID(const std::string& AKey) const;
    // The default the declaration of the setting with the id gives ("1"/"0"
    // for check boxes); empty for the radio group, whose default is passed
    // in, and for an id no declaration returned.
    std::string DefaultOf(int32_t AID) const;
};

// Declares every setting through the program object (before it starts);
// ADefaultPickMode is the radio group's default.
TPickerSettingIds DeclarePickerSettings(TZebProgObj& AProg, int32_t ADefaultPickMode);

// The index of a unit-text key in UnitTextKeys(), or -1.
int32_t UnitTextIndex(const std::string& AKey);

// A whole number: not empty, and reading it as an integer gives the same
// result with the defaults 0 and 1.
bool IsWholeNumberText(const std::string& AText);
// A decimal number ("," or "." as separator): the same reading with the defaults 0 and 1.
bool IsDecimalNumberText(const std::string& AText);

// Decimal places limited to what the value texts can show (0..18).
int32_t ClampDecimalPlaces(int32_t ACount);

// ---------------------------------------------------------------------------
// Value rows and their copy texts
// ---------------------------------------------------------------------------

// RowFieldTexts joined by JoinCopyText, the units read through AUnit.
std::string CopyTextOfColor(TValueRow ARow, TColor AColor, int32_t ADecimals, bool AWithUnits, bool AYxy,
                            const std::function<std::string(const std::string& AKey)>& AUnit);

// ---------------------------------------------------------------------------
// Resizing
// ---------------------------------------------------------------------------

// The window's least size; more when its captions and values need more.
inline constexpr int32_t kProgMinWidth = 330;
inline constexpr int32_t kProgMinHeight = 450;
// The colour list group's share of the window's width.
inline constexpr long double kColorListShare = 0.45L;
// The room every group box keeps around itself.
inline constexpr int32_t kGroupMargin = 8;
// The value rows' captions: one column, this wide unless a caption needs more.
inline constexpr int32_t kRowLabelWidth = 54;

struct TResizeWidths {
    int32_t ThreeValueEdit = 0; // (w - 14) div 3
    int32_t FourValueEdit = 0;  // (w - 21) div 4
    int32_t ColorListGroup = 0; // 0.45 x the window's width, cut
};

// The widths FormResize gives, from the HEX edit's width and the window's width.
TResizeWidths ResizeWidths(int32_t AHexEditWidth, int32_t AFormWidth);

// ---------------------------------------------------------------------------
// Captions
// ---------------------------------------------------------------------------

// The hint of a copy button: "Copy <X> value(s) to clipboard." with the row's
// name, " ", CR LF and program text 62.
std::string CopyButtonHint(TValueRow ARow);

// The eyedropper's hint for a picking mode; none for a mode that has none.
std::optional<std::string> TinkModeHint(int32_t APickMode);

// The open and save dialogs' filter in the "Text|*.txt" form.
std::string ColorListFileFilter();

// Why a colour list file was refused unread: it is larger than any list.
std::string ColorListTooLargeText(const std::string& AFileName);
// The message of a colour list that could not be written to AFileName, with
// the reason (AError, errno after the failed save; EFBIG: larger than any list).
std::string ColorListNotSavedText(const std::string& AFileName, int AError);

// ---------------------------------------------------------------------------
// Window helpers (Qt)
// ---------------------------------------------------------------------------

class QWidget;

// Puts the window above every other window, or back to normal. Changing the
// flag hides a shown window, so it is shown again where it was; nothing
// happens when the flag already matches.
void SetStayOnTop(QWidget& AWindow, bool AOn);

// Sets the layout direction of each container explicitly (right to left when
// ARightToLeft holds), whatever the application's own direction.
void SetMirrored(const std::vector<QWidget*>& AContainers, bool ARightToLeft);

class QColorDialog;
class QFileDialog;

// The texts of the current language on each dialog. The save dialog's
// proposed file name goes back to the default as well, so a dialog's texts
// are set when it is built and again only when the language changes.
void CaptionOpenDialog(QFileDialog& ADialog);
void CaptionSaveDialog(QFileDialog& ADialog);
void CaptionColorDialog(QColorDialog& ADialog);

// Runs the colour dialog through the dialog runner, starting at AInitial; the
// chosen colour, or none when the user cancelled.
std::optional<TColor> RunColorDialog(QColorDialog& ADialog, TColor AInitial);

// Runs the open dialog; the chosen path, or none.
std::optional<std::string> RunOpenDialog(QFileDialog& ADialog);
// Runs the save dialog in AFolder (none: where it stands). Choosing an
// existing file asks whether to replace it; No brings the dialog back. The
// chosen path, or none.
std::optional<std::string> RunSaveDialog(QFileDialog& ADialog, const std::string& AFolder);
