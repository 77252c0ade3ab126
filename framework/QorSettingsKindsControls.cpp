// The Qt half of the settings kinds: control classes, placements and clicks.

#include "QorSettingsKindsControls.h"

#include "QorSettingsObjectControls.h"

#include "AlignmentComboBox.h"
#include "AlignmentVerticalComboBox.h"
#include "CodePageComboBox.h"
#include "ColorEdit.h"
#include "FontNameEditSpr.h"
#include "LanguageStrings.h"
#include "PaddingButton.h"
#include "QorBasic.h"
#include "QorColorFuncs.h"
#include "QorControlArranger.h"
#include "QorDialogs.h"
#include "QorTextFiles.h"
#include "QtBridge.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <array>

using namespace settingskinds;

namespace settingskinds {

// A settings button gets 12 pixels of horizontal and 4 of vertical padding and sizes itself to its
// caption. For this reason SetCaption does not call adjustSize on it.
TPaddingButton* MakeButton(QWidget* AParent, const QString& AName, int32_t ATag)
{
    auto* button = Make<TPaddingButton>(AParent, AName, ATag);
    button->SetPaddingHorizontal(12);
    button->SetPaddingVertical(4);
    button->SetAutoSize(true);
    return button;
}

// The label is made with tag -1; MakeHeadingOf stores the item's ID as its tag afterwards.
QLabel* MakeHeading(QWidget* AParent, const QString& AName)
{
    auto* label = Make<QLabel>(AParent, AName, -1);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The checks run in this order: padding button, then label, then any other QAbstractButton. A
// padding button takes the UTF-8 text directly, and the others take the converted QString.
void SetCaption(QWidget* AControl, const std::string& ACaption)
{
    const QString caption = Utf8ToQString(ACaption);
    if (auto* button = qobject_cast<TPaddingButton*>(AControl))
        button->SetCaption(ACaption);
    else if (auto* label = qobject_cast<QLabel*>(AControl))
        label->setText(caption);
    else if (auto* box = qobject_cast<QAbstractButton*>(AControl))
        box->setText(caption);
    // Every control except a padding button is resized to fit its new text, because a padding
    // button's auto size already follows the caption.
    if (!qobject_cast<TPaddingButton*>(AControl))
        AControl->adjustSize();
}

} // namespace settingskinds

namespace {

// The language text of a string ID, used for captions, dialog texts and combo labels.
std::string Text(int32_t AID) { return LanguageStrings[AID]; }

// ---- making ----

template <class T> QWidget* MakeOf(QWidget* ATab, const QString& AName, int32_t AID, const TSettingsObjItem&)
{
    // The generic maker for classes that need nothing from the item. It passes the item's ID as
    // the control's tag.
    return Make<T>(ATab, AName, AID);
}

QWidget* MakeHeadingOf(QWidget* ATab, const QString& AName, int32_t AID, const TSettingsObjItem&)
{
    QLabel* heading = MakeHeading(ATab, AName);
    // MakeHeading made the label with tag -1, so the item's ID is set here as the "tag" property.
    heading->setProperty("tag", AID);
    return heading;
}

QWidget* MakeButtonOf(QWidget* ATab, const QString& AName, int32_t AID, const TSettingsObjItem&)
{
    return MakeButton(ATab, AName, AID);
}

// Looks only among the tab's direct children for a button group of that name and creates the group
// on the first radio that needs it. All radios with one group name on a tab therefore share one
// QButtonGroup, which is exclusive by default.
QWidget* MakeRadio(QWidget* ATab, const QString& AName, int32_t AID, const QString& AGroupName)
{
    auto* radio = Make<QRadioButton>(ATab, AName, AID);
    auto* group = ATab->findChild<QButtonGroup*>(AGroupName, Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QButtonGroup(ATab);
        group->setObjectName(AGroupName);
    }
    group->addButton(radio);
    return radio;
}

// Stand-alone radios of a tab form one group, each radio group its own.
QWidget* MakeStandAloneRadio(QWidget* ATab, const QString& AName, int32_t AID, const TSettingsObjItem&)
{
    return MakeRadio(ATab, AName, AID, QStringLiteral("grp_standalone"));
}

QWidget* MakeGroupRadio(QWidget* ATab, const QString& AName, int32_t AID, const TSettingsObjItem& AItem)
{
    // Each radio group gets a group named after its item ID; for example, Group 12 gives
    // "grp_radio12".
    return MakeRadio(ATab, AName, AID, "grp_radio" + QString::number(AItem.Group));
}

QWidget* MakeCombo(QWidget* ATab, const QString& AName, int32_t AID, const TSettingsObjItem& AItem)
{
    auto* combo = Make<QComboBox>(ATab, AName, AID);
    combo->setEditable(true);
    // Signals are blocked while the entries are added, so filling the combo does not emit its
    // change signals.
    const QSignalBlocker blocker(combo);
    for (const std::string& entry : AItem.Items)
        combo->addItem(Utf8ToQString(entry));
    return combo;
}

// ---- writing ----

void WriteCheckBox(TSettingsKindWindow&, const TSettingsObjItem& AItem, QWidget* AControl)
{
    // Only a value of exactly 1 checks the box; 0, 2 or -1 leave it unchecked.
    if (auto* box = dynamic_cast<QCheckBox*>(AControl))
        box->setChecked(AItem.Value == 1);
}

void WriteStandAloneRadio(TSettingsKindWindow&, const TSettingsObjItem& AItem, QWidget* AControl)
{
    auto* radio = dynamic_cast<QRadioButton*>(AControl);
    if (!radio)
        return;
    // A checked radio of an exclusive group cannot be unchecked directly.
    auto* group = radio->group();
    const bool exclusive = group && group->exclusive();
    // Exclusivity is turned off only for an uncheck, and it is restored right after, so the group
    // stays exclusive whenever this returns.
    if (exclusive && AItem.Value != 1)
        group->setExclusive(false);
    radio->setChecked(AItem.Value == 1);
    if (exclusive)
        group->setExclusive(true);
}

void WriteGroupRadio(TSettingsKindWindow& AWindow, const TSettingsObjItem& AItem, QWidget* AControl)
{
    // The group item's Value holds the ID of its checked button. Only the matching button is
    // checked, and an exclusive group unchecks the others; a button that does not match is left as
    // it is.
    if (const TSettingsObjItem* group = AWindow.KindSettings().Item(AItem.Group); group && group->Value == AItem.ID)
        if (auto* radio = dynamic_cast<QRadioButton*>(AControl))
            radio->setChecked(true);
}

void WriteRadioGroup(TSettingsKindWindow& AWindow, const TSettingsObjItem& AItem, QWidget*)
{
    // Checks the first child whose ID equals the group's Value, then stops. When no child matches,
    // no radio changes.
    for (const int32_t child : AItem.Children) {
        const TSettingsObjItem* button = AWindow.KindSettings().Item(child);
        if (button && button->ID == AItem.Value) {
            if (auto* radio = dynamic_cast<QRadioButton*>(AWindow.ItemControl(child)))
                radio->setChecked(true);
            break;
        }
    }
}

void WriteCharCheckBox(TSettingsKindWindow& AWindow, const TSettingsObjItem& AItem, QWidget* AControl)
{
    // Checked when the linked item's text contains every character of this item's text. It is set
    // without events because its state is derived from the other item, not chosen here.
    if (const TSettingsObjItem* linked = AWindow.KindSettings().Item(AItem.LinkedItem))
        if (auto* box = dynamic_cast<QCheckBox*>(AControl))
            SetCheckedWithoutEvents(box, AllCharsInSet(linked->Text, AItem.Text));
}

void WriteLineEdit(TSettingsKindWindow&, const TSettingsObjItem& AItem, QWidget* AControl)
{
    if (auto* edit = dynamic_cast<QLineEdit*>(AControl))
        edit->setText(Utf8ToQString(AItem.Text));
}

void WriteCombo(TSettingsKindWindow&, const TSettingsObjItem& AItem, QWidget* AControl)
{
    if (auto* combo = dynamic_cast<QComboBox*>(AControl)) {
        // Signals are blocked while the text is written, so writing the stored value does not emit
        // the combo's change signals.
        const QSignalBlocker blocker(combo);
        combo->setEditText(Utf8ToQString(AItem.Text));
    }
}

void WriteColour(TSettingsKindWindow&, const TSettingsObjItem& AItem, QWidget* AControl)
{
    if (auto* colour = dynamic_cast<TColorEdit*>(AControl))
        colour->SetColorAsHexColor(AItem.Text);
}

void WriteFontName(TSettingsKindWindow&, const TSettingsObjItem& AItem, QWidget* AControl)
{
    if (auto* font = dynamic_cast<TFontNameEditSpr*>(AControl))
        font->SetFontName(AItem.Text);
}

void WriteCodePage(TSettingsKindWindow&, const TSettingsObjItem& AItem, QWidget* AControl)
{
    // The item stores a code-page name, and the combo takes its number.
    if (auto* codes = dynamic_cast<TCodePageComboBox*>(AControl))
        codes->SetCodePage(NameToEncoding(AItem.Text));
}

template <class T> void WriteAlignment(TSettingsKindWindow&, const TSettingsObjItem& AItem, QWidget* AControl)
{
    if (auto* align = dynamic_cast<T*>(AControl))
        align->SetAlignmentAsText(AItem.Text);
}

// ---- reading ----

// The text as the user typed it; its number, or the default when it is none.
void FromText(const TSettingsObjItem& AItem, const std::string& AText, std::string& AResult, int32_t& AValue)
{
    // The text is kept exactly as typed, and the number is read from its trimmed form. For
    // example, " 42 " stores " 42 " with value 42, while "abc" gets the item's DefaultValue.
    AResult = AText;
    if (!TryStrToInt(Trim(AText), AValue))
        AValue = AItem.DefaultValue;
}

void ReadCheckBox(QObject* AControl, const TSettingsObjItem&, std::string& AText, int32_t& AValue)
{
    if (auto* button = qobject_cast<QAbstractButton*>(AControl)) {
        // The value is 1 or 0, and the text is the same digit, "1" or "0".
        AValue = button->isChecked() ? 1 : 0;
        AText = std::to_string(AValue);
    }
}

// A radio reports only being checked; its neighbour's report covers the rest.
void ReadRadio(QObject* AControl, const TSettingsObjItem&, std::string& AText, int32_t& AValue)
{
    // An unchecked radio leaves AText and AValue as the caller passed them in.
    if (auto* button = qobject_cast<QAbstractButton*>(AControl); button && button->isChecked()) {
        AValue = 1;
        AText = std::to_string(AValue);
    }
}

void ReadLineEdit(QObject* AControl, const TSettingsObjItem& AItem, std::string& AText, int32_t& AValue)
{
    if (auto* edit = qobject_cast<QLineEdit*>(AControl))
        FromText(AItem, QStringToUtf8(edit->text()), AText, AValue);
}

void ReadCombo(QObject* AControl, const TSettingsObjItem& AItem, std::string& AText, int32_t& AValue)
{
    if (auto* combo = qobject_cast<QComboBox*>(AControl))
        FromText(AItem, QStringToUtf8(combo->currentText()), AText, AValue);
}

// A button holds no value; a memo button's text is already in the item.
void ReadButton(QObject*, const TSettingsObjItem& AItem, std::string& AText, int32_t& AValue)
{
    // The text comes from the item itself, which ClickMemo has already updated, and it is read as
    // a number like typed text.
    FromText(AItem, AItem.Text, AText, AValue);
}

void ReadColour(QObject* AControl, const TSettingsObjItem&, std::string& AText, int32_t& AValue)
{
    if (auto* colour = qobject_cast<TColorEdit*>(AControl)) {
        // The value is always taken from the colour control. The text is replaced only when the
        // control's hex string is a valid hex colour; otherwise the incoming text stays.
        const std::string hex = colour->GetColorAsHexColor();
        AValue = static_cast<int32_t>(colour->GetColorAsTColor());
        if (IsHexColor(hex))
            AText = hex;
    }
}

// Only the text changes; AValue is left as the caller passed it in.
void ReadFontName(QObject* AControl, const TSettingsObjItem&, std::string& AText, int32_t&)
{
    if (auto* font = qobject_cast<TFontNameEditSpr*>(AControl))
        AText = font->FontName();
}

void ReadCodePage(QObject* AControl, const TSettingsObjItem&, std::string& AText, int32_t& AValue)
{
    if (auto* codes = qobject_cast<TCodePageComboBox*>(AControl)) {
        // The code page's name becomes the stored text, and its number becomes the value.
        AText = codes->GetCodePageAsString();
        AValue = codes->GetCodePage();
    }
}

void ReadAlignment(QObject* AControl, const TSettingsObjItem&, std::string& AText, int32_t& AValue)
{
    if (auto* align = dynamic_cast<TAlignmentComboBox*>(AControl)) {
        // The number comes from the combo, and the text is derived from it; for example, 2 gives
        // "center".
        AValue = static_cast<int32_t>(align->GetAlignment());
        AText = AlignmentText(AValue);
    }
}

void ReadAlignmentVertical(QObject* AControl, const TSettingsObjItem&, std::string& AText, int32_t& AValue)
{
    if (auto* align = dynamic_cast<TAlignmentVerticalComboBox*>(AControl)) {
        AValue = static_cast<int32_t>(align->GetAlignment());
        // As for horizontal alignment, but with the vertical names; for example, 0 gives "top".
        AText = AlignmentVerticalText(AValue);
    }
}

// ---- watching ----

void WatchClicks(QWidget* AControl, const std::function<void()>& AReport)
{
    // Qt emits clicked only on user activation, not on setChecked, so writing a stored value
    // through Write never reports a change.
    if (auto* button = qobject_cast<QAbstractButton*>(AControl))
        QObject::connect(button, &QAbstractButton::clicked, button, [AReport] { AReport(); });
}

void WatchLineEdit(QWidget* AControl, const std::function<void()>& AReport)
{
    // textEdited fires only for the user's typing, not for setText, so WriteLineEdit does not
    // report a change.
    if (auto* edit = qobject_cast<QLineEdit*>(AControl))
        QObject::connect(edit, &QLineEdit::textEdited, edit, [AReport] { AReport(); });
}

void WatchCombo(QWidget* AControl, const std::function<void()>& AReport)
{
    auto* combo = qobject_cast<QComboBox*>(AControl);
    if (!combo)
        return;
    // activated covers a pick from the list, and the line edit's textEdited covers typing. The
    // combo is the context object of both connections, so they end when the combo is destroyed.
    QObject::connect(combo, &QComboBox::activated, combo, [AReport] { AReport(); });
    if (combo->lineEdit())
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [AReport] { AReport(); });
}

// The controls of our own that report through an OnChange event.
template <class T> void WatchOnChange(QWidget* AControl, const std::function<void()>& AReport)
{
    // Assigning OnChange replaces any handler the control already had.
    if (auto* control = dynamic_cast<T*>(AControl))
        control->OnChange = [AReport](QObject*) { AReport(); };
}

// ---- relabelling ----

void RelabelAlignment(QWidget* AControl)
{
    // The captions are set from language strings, so relabelling after a language change updates
    // the combo's entries.
    if (auto* picker = dynamic_cast<TAlignmentComboBox*>(AControl))
        picker->SetCaptions(Text(530), Text(531), Text(536));
}

void RelabelAlignmentVertical(QWidget* AControl)
{
    // Vertical counterpart of RelabelAlignment, taking its captions from its own language strings.
    if (auto* picker = dynamic_cast<TAlignmentVerticalComboBox*>(AControl))
        picker->SetCaptions(Text(527), Text(529), Text(536));
}

// Indexed by TSettingsControlClass.
// clang-format off
const std::array<TSettingsControlRow, static_cast<size_t>(TSettingsControlClass::Count)> kControls = {{
    /* None */ {},
    /* Heading */ {.Make = MakeHeadingOf},
    /* Label */ {.Make = MakeOf<QLabel>},
    /* CheckBox */ {.Make = MakeOf<QCheckBox>, .Write = WriteCheckBox, .Read = ReadCheckBox, .Watch = WatchClicks},
    /* CharCheckBox */ {.Make = MakeOf<QCheckBox>, .Write = WriteCharCheckBox},
    /* RadioButton */ {.Make = MakeStandAloneRadio, .Write = WriteStandAloneRadio, .Read = ReadRadio,
                       .Watch = WatchClicks},
    /* GroupRadioButton */ {.Make = MakeGroupRadio, .Write = WriteGroupRadio, .Read = ReadRadio,
                            .Watch = WatchClicks},
    /* RadioGroup */ {.Write = WriteRadioGroup},
    /* LineEdit */ {.Make = MakeOf<QLineEdit>, .Write = WriteLineEdit, .Read = ReadLineEdit, .Watch = WatchLineEdit},
    /* ComboBox */ {.Make = MakeCombo, .Write = WriteCombo, .Read = ReadCombo, .Watch = WatchCombo},
    /* Button */ {.Make = MakeButtonOf, .Read = ReadButton},
    /* ColorEdit */ {.Make = MakeOf<TColorEdit>, .Write = WriteColour, .Read = ReadColour,
                     .Watch = WatchOnChange<TColorEdit>},
    /* FontNameEdit */ {.Make = MakeOf<TFontNameEditSpr>, .Write = WriteFontName, .Read = ReadFontName,
                        .Watch = WatchOnChange<TFontNameEditSpr>},
    /* CodePageComboBox */ {.Make = MakeOf<TCodePageComboBox>, .Write = WriteCodePage, .Read = ReadCodePage,
                            .Watch = WatchOnChange<TCodePageComboBox>},
    /* AlignmentComboBox */ {.Make = MakeOf<TAlignmentComboBox>, .Write = WriteAlignment<TAlignmentComboBox>,
                             .Read = ReadAlignment, .Watch = WatchOnChange<TAlignmentComboBox>,
                             .Relabel = RelabelAlignment},
    /* AlignmentVerticalComboBox */ {.Make = MakeOf<TAlignmentVerticalComboBox>,
                                     .Write = WriteAlignment<TAlignmentVerticalComboBox>,
                                     .Read = ReadAlignmentVertical,
                                     .Watch = WatchOnChange<TAlignmentVerticalComboBox>,
                                     .Relabel = RelabelAlignmentVertical},
}};
// clang-format on

// ---- placing ----

void SetLeft(QWidget* AControl, int32_t ALeft) { AControl->move(ALeft, AControl->y()); }
// Changes only the width; the height and position stay as they are.
void SetWidth(QWidget* AControl, int32_t AWidth) { AControl->resize(AWidth, AControl->height()); }

// The item's Left is an offset from the arranger's start. For example, StartLeft 8 and Left 20
// give x 28.
int32_t LeftOf(const TSettingsPlacing& AP) { return AP.Item.Left + AP.Arranger.StartLeft; }

// Beside the previous item or at the start of a new row; the item's own left and width.
void PlaceControl(TSettingsPlacing& AP, QWidget* AControl, bool AWidthStep)
{
    // A control beside the previous one joins its row. Otherwise the arranger's left is reset and
    // a new row begins.
    if (AP.Item.BesidePrevious)
        AP.Arranger.AddControlRight(AControl);
    else {
        AP.Arranger.ResetLeft();
        AP.Arranger.AddControl(AControl);
    }
    // A label moved in from the pen wraps to the room left at its place.
    if (AP.Item.Left != 0)
        AP.Arranger.MoveLastTo(AControl, LeftOf(AP));
    // The item's width is applied only when the caller asks for it and the width is non-zero.
    // PlaceField passes false because ApplyWidthRule handles its widths, including -1.
    if (AWidthStep && AP.Item.Width != 0)
        SetWidth(AControl, AP.Item.Width);
}

// A width above 0 is the field's; -1 stretches it to the page's right margin.
void ApplyWidthRule(TSettingsPlacing& AP, QWidget* AField)
{
    // A width of 0 keeps the control's own width. With -1 and a Left offset, the stretched field
    // is moved to LeftOf and narrowed by Left; for example, a stretched width of 300 with Left 20
    // becomes 280.
    if (AP.Item.Width > 0)
        SetWidth(AField, AP.Item.Width);
    else if (AP.Item.Width == -1) {
        AP.Arranger.StretchToParentWidth(AField, true);
        if (AP.Item.Left != 0) {
            SetLeft(AField, LeftOf(AP));
            SetWidth(AField, AField->width() - AP.Item.Left);
        }
    }
}

// The placement for kinds with no control of their own, and the fallback for any placement number
// out of range.
void PlaceNothing(TSettingsPlacing&) {}

void PlaceCaptionControl(TSettingsPlacing& AP)
{
    // Joined records the controls this item put on the row.
    SetCaption(AP.Control, Text(AP.Item.CaptionID));
    PlaceControl(AP, AP.Control, true);
    AP.Joined = {AP.Control};
}

void PlaceHeading(TSettingsPlacing& AP)
{
    // A heading gets space above it unless it is the page's first item or is indented.
    if (!AP.FirstOnPage && AP.Item.Left == 0)
        AP.Arranger.AddSpace();
    PlaceCaptionControl(AP);
}

void PlaceField(TSettingsPlacing& AP)
{
    PlaceControl(AP, AP.Control, false);
    ApplyWidthRule(AP, AP.Control);
    AP.Joined = {AP.Control};
}

void PlaceCaptionAbove(TSettingsPlacing& AP)
{
    SetCaption(AP.Caption, Text(AP.Item.CaptionID));
    // Caption-above kinds cannot be placed beside the previous item. A developer message names the
    // kind, but not on a layout that follows a resize, and in that case the controls are not added
    // at all.
    if (AP.Item.BesidePrevious) {
        if (!AP.FollowingResize)
            ShowTextMessage(std::string(SettingsKind(AP.Item.Kind).Name) + " AddBeside Not Implemented");
    } else {
        AP.Arranger.ResetLeft();
        AP.Arranger.AddControls(AP.Caption, AP.Control);
    }
    // The caption and the field are moved together to the same left.
    if (AP.Item.Left != 0) {
        SetLeft(AP.Caption, LeftOf(AP));
        SetLeft(AP.Control, LeftOf(AP));
    }
    ApplyWidthRule(AP, AP.Control);
}

void PlaceCaptionRight(TSettingsPlacing& AP)
{
    SetCaption(AP.Caption, Text(AP.Item.CaptionID));
    // The field comes first and its caption second, beside the previous item or on a new row.
    if (AP.Item.BesidePrevious)
        AP.Arranger.AddRowRight(AP.Control, AP.Caption);
    else {
        AP.Arranger.ResetLeft();
        AP.Arranger.AddRow(AP.Control, AP.Caption);
    }
    // The caption is put after the field plus the horizontal spacing. It must be moved again after
    // any width or left change; for example, a field at x 10 and width 100 with spacing 6 puts the
    // caption at 116.
    auto captionAfterField = [&] {
        AP.Arranger.MoveLastTo(AP.Caption, AP.Control->x() + AP.Control->width() + AP.Arranger.SpacingHorizontal);
    };
    if (AP.Item.Width > 0) {
        SetWidth(AP.Control, AP.Item.Width);
        captionAfterField();
    }
    if (AP.Item.Left != 0) {
        SetLeft(AP.Control, LeftOf(AP));
        captionAfterField();
    }
    AP.Joined = {AP.Control, AP.Caption};
}

void PlaceSizedButton(TSettingsPlacing& AP)
{
    // The caption is set before sizing because the arranger sizes the button to fit it.
    SetCaption(AP.Control, Text(AP.Item.CaptionID));
    AP.Arranger.SizeButton(AP.Control);
    PlaceControl(AP, AP.Control, true);
}

// Indexed by TSettingsPlacement.
const std::array<void (*)(TSettingsPlacing&), static_cast<size_t>(TSettingsPlacement::Count)> kPlacements = {
    PlaceNothing, PlaceHeading, PlaceCaptionControl, PlaceField, PlaceCaptionAbove, PlaceCaptionRight,
    PlaceSizedButton,
};

// ---- clicking ----

void ClickNothing(TSettingsKindWindow&, TSettingsObjItem&, int32_t) {}

void ClickMemo(TSettingsKindWindow& AWindow, TSettingsObjItem& AItem, int32_t AID)
{
    // The memo dialog takes the item's text. kAbsentText as the result means the dialog was
    // cancelled, and the item is left unchanged.
    std::string result;
    ::ShowInputMemoDialog(Text(AItem.CaptionID), AItem.DescriptionID > 0 ? Text(AItem.DescriptionID) : "", Text(149),
                          Text(157), AItem.Text, result);
    if (result == kAbsentText)
        return;
    AItem.Text = result;
    // The change is reported through the item's button, and only when the button exists.
    if (QWidget* button = AWindow.ItemControl(AID))
        AWindow.ReportChange(button);
}

void ClickProgram(TSettingsKindWindow& AWindow, TSettingsObjItem&, int32_t AID)
{
    TSettingsObj& settings = AWindow.KindSettings();
    // Nothing happens when the program set no OnButtonClick handler.
    if (settings.OnButtonClick)
        settings.OnButtonClick(AID);
}

void ClickReset(TSettingsKindWindow& AWindow, TSettingsObjItem& AItem, int32_t)
{
    // The item's text lists the IDs to reset, separated by commas; for example, "3,5,7" resets
    // items 3, 5 and 7.
    TSettingsObj& settings = AWindow.KindSettings();
    TIntArray ids;
    ExplodeToInts(ids, ",", AItem.Text);
    // An id that names no item is the declaring program's slip; skip it.
    for (const int32_t id : ids)
        if (id >= 0 && id < settings.ItemCount())
            settings.ResetItemToDefault(id);
}

void ClickColumns(TSettingsKindWindow&, TSettingsObjItem& AItem, int32_t)
{
    if (AItem.LinkedObject)
        AItem.LinkedObject->ShowColumnsDialog();
}

void ClickChars(TSettingsKindWindow& AWindow, TSettingsObjItem& AItem, int32_t AID)
{
    // Checking the box adds this item's characters to the linked text, and unchecking removes
    // them. The linked item is then refreshed and reported as changed.
    TSettingsObjItem* linked = AWindow.KindSettings().Item(AItem.LinkedItem);
    auto* box = dynamic_cast<QCheckBox*>(AWindow.ItemControl(AID));
    if (!linked || !box)
        return;
    linked->Text =
        box->isChecked() ? AddCharsToSet(linked->Text, AItem.Text) : RemoveCharsFromSet(linked->Text, AItem.Text);
    AWindow.RefreshAndReport(AItem.LinkedItem);
}

// Indexed by TSettingsClick.
const std::array<void (*)(TSettingsKindWindow&, TSettingsObjItem&, int32_t), static_cast<size_t>(TSettingsClick::Count)>
    kClicks = {ClickNothing, ClickMemo, ClickProgram, ClickReset, ClickColumns, ClickChars};

// A number at or past the table's size falls back to row 0, which is the row that does nothing in
// all three tables: the empty control row, PlaceNothing and ClickNothing.
template <class Table> auto& RowOf(const Table& ATable, auto AIndex)
{
    const auto index = static_cast<size_t>(AIndex);
    return ATable[index < ATable.size() ? index : 0];
}

} // namespace

// The Qt behaviour of a control class; an unknown class gets the empty row.
const TSettingsControlRow& SettingsControl(TSettingsControlClass AClass) { return RowOf(kControls, AClass); }

// Runs the placement's function on the item; an out-of-range placement places nothing.
void PlaceSettingsItem(TSettingsPlacement APlacement, TSettingsPlacing& APlacing)
{
    RowOf(kPlacements, APlacement)(APlacing);
}

void ClickSettingsItem(TSettingsClick AClick, TSettingsKindWindow& AWindow, TSettingsObjItem& AItem, int32_t AID)
{
    // Runs the click's function with the window, the item and its ID; an out-of-range click does
    // nothing.
    RowOf(kClicks, AClick)(AWindow, AItem, AID);
}
