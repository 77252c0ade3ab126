// The rows of the options-page kinds: making, writing, reading, loading and
// relabelling per control class.

#include "SettingsContainerKinds.h"

#include "AdvancedComboBox.h"
#include "AlignmentComboBox.h"
#include "CheckBoxML.h"
#include "CheckPanel.h"
#include "CodePageComboBox.h"
#include "ColumnLabel.h"
#include "DateTimeEdit.h"
#include "EditWithButton.h"
#include "ExpandablePanel.h"
#include "FileFormatComboBox.h"
#include "HTMLPanel.h"
#include "IDComboBox.h"
#include "LineBreakComboBox.h"
#include "MultiLabel.h"
#include "OptionsDialogSupport.h"
#include "NumberComboBox.h"
#include "PaddingButton.h"
#include "QorBasic.h"
#include "QorTextFiles.h"
#include "QtBridge.h"
#include "RadioButtonML.h"
#include "RawPanel.h"
#include "SizeTypeComboBox.h"
#include "VirtualListBox.h"
#include "VirtualListView.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <array>
#include <type_traits>

namespace {

// Text ids of the container's own captions.
constexpr int32_t kTextEdit = 23;
// Each id is looked up through TextOf when a control is made or relabelled, so a caption follows
// the language in use; the ids are passed on as they stand.
constexpr int32_t kTextDelete = 39;
constexpr int32_t kTextRemoveAll = 44;
constexpr int32_t kTextRemoveSelected = 46;
constexpr int32_t kTextEnlargeInputField = 81;
constexpr int32_t kTextFileNotFound = 119;
constexpr int32_t kTextBestUnit = 306;
constexpr int32_t kTextAdd = 444;
constexpr int32_t kTextAlignLeft = 530;
constexpr int32_t kTextAlignRight = 531;
constexpr int32_t kTextAlignCenter = 536;
constexpr int32_t kTextNewActionList = 604;

// How many entries the drop-downs of id lists, text lists and action lists show before they
// scroll.
constexpr int32_t kDropDownCount = 15;
// The width every list-view column gets when it is added for a child item; its caption is set
// later, by RelabelListView.
constexpr int32_t kListViewColumnWidth = 100;

// Qt reads a single & in a button or check caption as a shortcut mark, so "A & B" becomes "A && B"
// and shows its ampersand instead of underlining the next character.
std::string DoubledAmpersands(const std::string& AText) { return StringReplaceAll(AText, "&", "&&"); }

// The text of a text id; ids below 0 give the empty text.
std::string Text(const TSettingsContainer& AContainer, int32_t AId) { return AContainer.TextOf(AId, ""); }

// Each control is made as a child of AParent and carries a number in its "tag" property: the item
// index for item controls, the button number for row buttons. RowButtonNumber reads it back.
template <class T> T* Tagged(QWidget* AParent, int32_t ATag)
{
    auto* control = new T(AParent);
    control->setProperty("tag", ATag);
    return control;
}

// The control's own OnChange is routed to the container, which finds the item from the sender. The
// container is captured by reference, so the callback is only valid while it exists.
template <class T> void WatchChanges(TSettingsContainer& AContainer, T* AControl)
{
    AControl->OnChange = [&AContainer](QObject* ASender) { AContainer.ControlChange(ASender); };
}

// Only a plain QLabel caption is set. An item without a caption control, or with one of another
// class such as a TMultiLabel, is left as it is.
void SetCaptionLabel(const TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const std::string& AText)
{
    if (auto* label = qobject_cast<QLabel*>(AContainer.CaptionControlOf(AItem)))
        label->setText(Utf8ToQString(AText));
}

// The integer of a user's text: its number when it is one, else the default.
int32_t IntOfUserText(const TSettingsContainerControl& AItem, const std::string& AText)
{
    // Example: " 42 " trims to "42" and gives 42. An empty or blank text, or one that is no number
    // such as "abc", gives the item's DefaultInt.
    int32_t value = 0;
    const std::string trimmed = Trim(AText);
    return !trimmed.empty() && TryStrToIntOrHex(trimmed, value) ? value : AItem.DefaultInt;
}

// Buttons side by side from the leading edge, wrapping into further rows
// when the page is narrower than they are, so every one stays on the page in
// any language: the row is as high as its lines at the width it gets.
class TButtonRowLayout : public QLayout {
public:
    // Constructed with a parent widget, the layout installs itself as that widget's layout, as any
    // QLayout does.
    explicit TButtonRowLayout(QWidget* AParent) : QLayout(AParent) {}
    // takeAt(0) removes the first item each round, so the loop ends on an empty list. Only the
    // layout items are deleted here; the buttons they wrap stay children of the row.
    ~TButtonRowLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    // addWidget on this layout ends here, so buttons are kept in the order they were added, and
    // that order is the order of placing.
    void addItem(QLayoutItem* AItem) override { FItems.push_back(AItem); }
    int count() const override { return static_cast<int>(FItems.size()); }
    // Out-of-range indexes give null, which is how QLayout walks the items and finds their end.
    QLayoutItem* itemAt(int AIndex) const override
    {
        return AIndex >= 0 && AIndex < count() ? FItems[static_cast<size_t>(AIndex)] : nullptr;
    }
    // An index out of range takes nothing and gives null, so the destructor's loop stops once the
    // list is empty.
    QLayoutItem* takeAt(int AIndex) override
    {
        if (AIndex < 0 || AIndex >= count())
            return nullptr;
        QLayoutItem* item = FItems[static_cast<size_t>(AIndex)];
        FItems.erase(FItems.begin() + AIndex);
        return item;
    }
    // The row never asks for more room than its buttons need in either direction; its height comes
    // from heightForWidth alone.
    Qt::Orientations expandingDirections() const override { return {}; }
    // Tells the parent layout that the row's height depends on its width, so a narrow page gets a
    // taller row with more lines.
    bool hasHeightForWidth() const override { return true; }
    // A zero-height rectangle at the given width is arranged without placing anything; only the
    // height it needs is returned.
    int heightForWidth(int AWidth) const override { return Arrange(QRect(0, 0, AWidth, 0), false); }
    // The base class keeps the rectangle, then every shown button is placed inside it.
    void setGeometry(const QRect& ARect) override
    {
        QLayout::setGeometry(ARect);
        Arrange(ARect, true);
    }
    // One line of every button; the widest button is the narrowest the row gets.
    QSize sizeHint() const override
    {
        // Example: buttons 80, 60 and 100 wide with spacing 7 give 80 + 7 + 60 + 7 + 100 = 254 for
        // the width. The height is that of the tallest button; margins are added last.
        int width = 0, height = 0;
        for (const QLayoutItem* item : Shown()) {
            width += (width ? spacing() : 0) + item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
        }
        return Margined({width, height});
    }
    // The widest button sets the width, and the height is the one the buttons take at that width
    // plus the side margins. Narrow buttons may still share a line.
    QSize minimumSize() const override
    {
        int width = 0;
        for (const QLayoutItem* item : Shown())
            width = std::max(width, item->sizeHint().width());
        return Margined({width, heightForWidth(width + Margins().left() + Margins().right())});
    }

private:
    // The contents margins set in MakeButtonRow (0, 0, 0, 5) are what these functions add.
    QMargins Margins() const { return contentsMargins(); }
    QSize Margined(QSize ASize) const
    {
        return {ASize.width() + Margins().left() + Margins().right(),
                ASize.height() + Margins().top() + Margins().bottom()};
    }
    // A hidden button's layout item is empty, so it takes neither room nor spacing in any of the
    // sums.
    std::vector<QLayoutItem*> Shown() const
    {
        std::vector<QLayoutItem*> shown;
        for (QLayoutItem* item : FItems)
            if (!item->isEmpty())
                shown.push_back(item);
        return shown;
    }
    // Places the buttons in ARect (when APlace) and gives the height they take.
    int Arrange(const QRect& ARect, bool APlace) const
    {
        // Trace with area 0..199 wide, spacing 7 and buttons 80, 60, 100: the first goes at x 0
        // and x becomes 87. The second fits (87 + 60 = 147) and x becomes 154. The third would end
        // at 254, past 200, so it wraps to x 0, one line height plus 7 lower.
        const QRect area = ARect.marginsRemoved(Margins());
        const QWidget* owner = parentWidget();
        const Qt::LayoutDirection direction = owner ? owner->layoutDirection() : Qt::LeftToRight;
        int x = area.left(), y = area.top(), lineHeight = 0;
        for (QLayoutItem* item : Shown()) {
            const QSize size = item->sizeHint();
            // Testing x > area.left() keeps a button wider than the whole area on its own line,
            // instead of opening an empty line before it.
            if (x > area.left() && x + size.width() > area.right() + 1) {
                x = area.left();
                y += lineHeight + spacing();
                lineHeight = 0;
            }
            if (APlace)
                item->setGeometry(QStyle::visualRect(direction, area, QRect(QPoint(x, y), size)));
            x += size.width() + spacing();
            lineHeight = std::max(lineHeight, size.height());
        }
        // y starts at the top margin inside ARect, so subtracting ARect.top() leaves the top
        // margin, every line and its spacing; the bottom margin is then added.
        return y + lineHeight - ARect.top() + Margins().bottom();
    }

    std::vector<QLayoutItem*> FItems;
};

// A row of numbered buttons from the leading edge.
TRawPanel* MakeButtonRow(QWidget* AParent, int32_t AIndex, int32_t ACount,
                         const std::function<void(QObject*)>& AClick, std::vector<TPaddingButton*>* AButtons)
{
    // The row panel carries the item index. The buttons carry 1..ACount, which RowButtonNumber
    // turns back into the number a click handler needs.
    auto* row = Tagged<TRawPanel>(AParent, AIndex);
    auto* layout = new TButtonRowLayout(row);
    // The bottom margin of 5 keeps the row apart from the control below it; 7 is the gap between
    // buttons and between wrapped lines.
    layout->setContentsMargins(0, 0, 0, 5);
    layout->setSpacing(7);
    for (int32_t n = 1; n <= ACount; ++n) {
        auto* button = Tagged<TPaddingButton>(row, n);
        // "ButtonN" is only a first caption; the relabel functions of the kinds that use rows
        // (RelabelListRow, RelabelActionList) set the real ones.
        button->SetCaption("Button" + std::to_string(n));
        button->SetAutoSize(true);
        // The row is the connection's context, so the connection ends with the row. AClick is
        // copied into the lambda, so the caller's function object may go away.
        QObject::connect(button, &QPushButton::clicked, row, [AClick, button] { AClick(button); });
        layout->addWidget(button);
        // Buttons are appended in number order, so entry 0 is button 1; MakeActionList picks New,
        // Edit and Delete by that order.
        if (AButtons)
            AButtons->push_back(button);
    }
    // The row is as high as its buttons need at the width it gets.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the parent layout would not ask TButtonRowLayout::heightForWidth, and
    // wrapped lines could be cut off.
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    return row;
}

// Text typed into an id list (keys, paste, Delete): a text naming one of its
// choices (as shown or by its string id, in any case) chooses it like a pick
// from the list, at once, so OK saves it with the field still focused; the
// typing stays as it is until it ends. When it ends, a text naming no choice
// the page could save gives way to the record's choice.
void IdListTyped(TSettingsContainer& AContainer, TIDComboBox& ACombo, int32_t AIndex, bool AEnded)
{
    // While the container writes values itself, and for an index it does not hold, typing is
    // ignored, so its own writes are never taken for the user's choice.
    if (AContainer.Updating() || !AContainer.ValidItem(AIndex))
        return;
    const TSettingsContainerControl& item = AContainer.Items[static_cast<size_t>(AIndex)];
    // Spaces around the typed text are ignored when it is matched.
    const QString typed = ACombo.currentText().trimmed();
    // The box's entries are the item's string ids, in order.
    for (int32_t i = 0; i < ACombo.GetCount() && static_cast<size_t>(i) < item.StrList.size(); ++i) {
        const std::string& strId = item.StrList[static_cast<size_t>(i)];
        // A text matches when it equals either the shown caption or the string id, ignoring case.
        // Example: an entry shown as "Left" with id "l" is chosen by "left" and by "L".
        if (ACombo.itemText(i).compare(typed, Qt::CaseInsensitive) != 0 &&
            Utf8ToQString(strId).compare(typed, Qt::CaseInsensitive) != 0)
            continue;
        // Typing the choice the record already holds reports nothing.
        if (strId != item.ValueText) {
            // SetSelectedStrId rewrites the edit with the choice's caption. The typed text and
            // cursor are saved so they can be put back while typing goes on, and the blocker keeps
            // the box from reporting the change itself.
            QLineEdit* edit = ACombo.lineEdit();
            const QString text = edit ? edit->text() : QString();
            const int cursor = edit ? edit->cursorPosition() : 0;
            {
                const QSignalBlocker blocker(&ACombo);
                ACombo.SetSelectedStrId(strId);
                if (edit && !AEnded) {
                    edit->setText(text);
                    edit->setCursorPosition(cursor);
                }
            }
            // The change is reported once, explicitly, after the blocker has gone out of scope.
            AContainer.ControlChange(&ACombo);
        }
        // Only the first matching entry is taken.
        break;
    }
    // When typing ends, ShowValue writes the record back, so a text that named no choice is
    // replaced by the record's choice.
    if (AEnded)
        AContainer.ShowValue(AIndex);
}

// ---- making ----

QWidget* MakeLabel(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    // Plain text keeps a caption with "<" or "&" from being read as rich text; word wrap lets long
    // captions use several lines.
    auto* label = Tagged<QLabel>(AParent, AIndex);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(Utf8ToQString(AContainer.Items[static_cast<size_t>(AIndex)].Caption));
    return label;
}

QWidget* MakeColumnLabel(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    // The caption is passed to the column label as it stands; the label lays it out.
    auto* label = Tagged<TColumnLabel>(AParent, AIndex);
    label->SetCaption(AContainer.Items[static_cast<size_t>(AIndex)].Caption);
    return label;
}

// Called when a panel is made and again on every relabel, so its links always get the container's
// current appendices.
void LinkPanel(const TSettingsContainer& AContainer, THTMLPanel& APanel)
{
    APanel.SetURLAppendix(AContainer.URLAppendix());
    APanel.SetURLAppendixForURLPart(AContainer.URLAppendixForURLPart());
}

QWidget* MakeMarkup(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    // Link colour, automatic breaks and links are set before SetHTML, so the first text shown
    // already uses them.
    auto* panel = Tagged<THTMLPanel>(AParent, AIndex);
    panel->SetLinkColor(AContainer.ColorLinks);
    panel->SetAutoCreateLineBreaks(true);
    panel->SetAutoCreateLinks(true);
    LinkPanel(AContainer, *panel);
    panel->SetAutoSize(true);
    panel->SetHTML(AContainer.Items[static_cast<size_t>(AIndex)].Caption);
    return panel;
}

QWidget* MakeCheckPanel(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    // A check panel starts closed; its checked state comes later through WriteCheckPanel.
    auto* panel = Tagged<TCheckPanel>(AParent, AIndex);
    panel->SetOpen(false);
    panel->SetCaption(AContainer.Items[static_cast<size_t>(AIndex)].Caption);
    WatchChanges(AContainer, panel);
    return panel;
}

QWidget* MakeEdit(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    // textEdited fires only for the user's typing, never for setText, so the container's own
    // writes are not reported as changes.
    auto* edit = Tagged<QLineEdit>(AParent, AIndex);
    QObject::connect(edit, &QLineEdit::textEdited, &AContainer, [&AContainer, edit] { AContainer.ControlChange(edit); });
    return edit;
}

QWidget* MakeButton(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    // A button holds no value and has no write or read in its row; a click goes to ButtonClick
    // with the button as sender.
    auto* button = Tagged<TPaddingButton>(AParent, AIndex);
    button->SetAutoSize(true);
    button->SetCaption(AContainer.Items[static_cast<size_t>(AIndex)].Caption);
    QObject::connect(button, &QPushButton::clicked, &AContainer, [&AContainer, button] { AContainer.ButtonClick(button); });
    return button;
}

// The frame is placed; the memo inside it is the item's control.
QWidget* MakeMemo(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    // The frame is as high as IntList[0], or 150 without it, and can shrink to half that but never
    // below 35. Example: 200 gives a minimum of 100; 60 gives 35.
    const TSettingsContainerControl& item = AContainer.Items[static_cast<size_t>(AIndex)];
    auto* frame = Tagged<TExpandablePanel>(AParent, AIndex);
    const int32_t height = item.IntList.empty() ? 150 : item.IntList[0];
    frame->setMinimumHeight(std::max(35, height / 2));
    frame->SetPanelHeight(height);
    // The bottom layout margin of 11 matches the resize area of 11, so the memo never covers the
    // strip used to drag the frame taller.
    frame->SetResizeAreaBottom(11);
    frame->SetShowButtonPlus(true);
    frame->OnButtonPlusClick = [&AContainer](QObject* ASender) { AContainer.MemoEnlargeClick(ASender); };
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 11);
    auto* memo = Tagged<QPlainTextEdit>(frame, AIndex);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memo);
    // textChanged fires also for setPlainText, which is why WriteMemo and ShowTranslatedDefault
    // block the memo's signals while they write.
    QObject::connect(memo, &QPlainTextEdit::textChanged, &AContainer, [&AContainer, memo] { AContainer.ControlChange(memo); });
    // The memo, not the frame that is returned and placed, becomes the item's control, so writes,
    // reads and change reports all go to the memo.
    AContainer.SetControlOf(AIndex, memo);
    return frame;
}

// Used for both check boxes and radio buttons; each reports through its own OnChange.
template <class T> QWidget* MakeCheck(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    auto* box = Tagged<T>(AParent, AIndex);
    box->SetCaption(AContainer.Items[static_cast<size_t>(AIndex)].Caption);
    WatchChanges(AContainer, box);
    return box;
}

// Entry j takes its integer id from IntList[j], its text id from IntList2[j] (-1 when missing) and
// its string id from StrList[j] (empty when missing); the number of entries follows IntList.
// Example: IntList {0, 1} with one text id and StrList {"a", "b"} shows the translated text first,
// then "b".
QWidget* MakeIDCombo(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    const TSettingsContainerControl& item = AContainer.Items[static_cast<size_t>(AIndex)];
    auto* combo = Tagged<TIDComboBox>(AParent, AIndex);
    // The blocker keeps filling the box from reporting anything; it ends when the function
    // returns.
    const QSignalBlocker blocker(combo);
    combo->SetAllowEditing(item.AllowEditing);
    combo->setMaxVisibleItems(kDropDownCount);
    for (size_t j = 0; j < item.IntList.size(); ++j) {
        const int32_t textId = j < item.IntList2.size() ? item.IntList2[j] : -1;
        const std::string strId = j < item.StrList.size() ? item.StrList[j] : std::string();
        const int32_t row = combo->AddItem(textId, strId, strId, item.IntList[j]);
        combo->setItemText(row, Utf8ToQString(AContainer.TextOf(textId, strId)));
    }
    WatchChanges(AContainer, combo);
    // The typing handlers are only connected when editing is allowed and the box really has a line
    // edit.
    if (item.AllowEditing)
        if (QLineEdit* edit = combo->lineEdit()) {
            QObject::connect(edit, &QLineEdit::textEdited, &AContainer,
                             [&AContainer, combo, AIndex] { IdListTyped(AContainer, *combo, AIndex, false); });
            QObject::connect(edit, &QLineEdit::editingFinished, &AContainer,
                             [&AContainer, combo, AIndex] { IdListTyped(AContainer, *combo, AIndex, true); });
        }
    return combo;
}

QWidget* MakeTextCombo(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    // The entries are offered texts only: the box stays editable, so any typed text is a value.
    auto* combo = Tagged<TAdvancedComboBox>(AParent, AIndex);
    const QSignalBlocker blocker(combo);
    SetComboEditable(*combo, true);
    combo->setMaxVisibleItems(kDropDownCount);
    for (const std::string& entry : AContainer.Items[static_cast<size_t>(AIndex)].StrList)
        combo->addItem(Utf8ToQString(entry));
    WatchChanges(AContainer, combo);
    return combo;
}

// IntList holds minimum, maximum and interval in that order, with 0, 100 and 1 for missing
// entries. Example: IntList {5} gives a range of 5 to 100 in steps of 1.
QWidget* MakeNumberCombo(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    const TSettingsContainerControl& item = AContainer.Items[static_cast<size_t>(AIndex)];
    auto* combo = Tagged<TNumberComboBox>(AParent, AIndex);
    const QSignalBlocker blocker(combo);
    auto entry = [&item](size_t AAt, int32_t ADefault) { return AAt < item.IntList.size() ? item.IntList[AAt] : ADefault; };
    combo->SetValueMin(entry(0, 0));
    combo->SetValueMax(entry(1, 100));
    combo->SetValueInterval(entry(2, 1));
    combo->SetAllowEditing(item.AllowEditing);
    WatchChanges(AContainer, combo);
    // Typing ends with the box showing what the record took: a number beyond
    // the range as clamped, a text that is no number not at all.
    if (QLineEdit* edit = combo->lineEdit())
        QObject::connect(edit, &QLineEdit::editingFinished, &AContainer,
                         [&AContainer, AIndex] { AContainer.ShowValue(AIndex); });
    return combo;
}

QWidget* MakeFileFormatCombo(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    auto* combo = Tagged<TFileFormatComboBox>(AParent, AIndex);
    const QSignalBlocker blocker(combo);
    // Only profile indexes 0 to 6 are passed on; any other AuxIndex, such as -1, leaves the box's
    // own profile.
    const int32_t profile = AContainer.Items[static_cast<size_t>(AIndex)].AuxIndex;
    if (profile >= 0 && profile <= 6)
        combo->SetProfileIndex(profile);
    WatchChanges(AContainer, combo);
    return combo;
}

// For controls that need nothing but their tag and change report; their captions and values come
// through the row's other functions.
template <class T> QWidget* MakeWatched(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    auto* control = Tagged<T>(AParent, AIndex);
    WatchChanges(AContainer, control);
    return control;
}

// A flag is set only when its entry exists and equals 1. Example: IntList {1, 0} gives true at 0
// and false at 1 and at 2.
bool Flag(const TSettingsContainerControl& AItem, size_t AAt)
{
    return AAt < AItem.IntList.size() && AItem.IntList[AAt] == 1;
}

// A code-page or line-break picker: its offered items from the flags, the default shown.
template <class T> QWidget* MakeCodeList(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    // Flags 0 and 1 apply to both pickers; flags 2 and 3 only to the line-break picker. DefaultInt
    // is shown first; the stored value comes later through the row's write.
    const TSettingsContainerControl& item = AContainer.Items[static_cast<size_t>(AIndex)];
    auto* combo = Tagged<T>(AParent, AIndex);
    const QSignalBlocker blocker(combo);
    combo->SetShowItemAutoDetect(Flag(item, 0));
    combo->SetShowItemKeep(Flag(item, 1));
    if constexpr (std::is_same_v<T, TLineBreakComboBox>) {
        combo->SetShowItemSystem(Flag(item, 2));
        combo->SetShowExtendedItems(Flag(item, 3));
        combo->SetLineBreak(item.DefaultInt);
    } else {
        combo->SetCodePage(item.DefaultInt);
    }
    WatchChanges(AContainer, combo);
    return combo;
}

// One column per child item, numbered by its position. "Col" is a first caption; RelabelListView
// replaces each with its child item's text.
QWidget* MakeListView(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    auto* view = Tagged<TVirtualListView>(AParent, AIndex);
    const TSettingsContainerControl& item = AContainer.Items[static_cast<size_t>(AIndex)];
    for (size_t c = 0; c < item.ChildIndexes.size(); ++c)
        view->AddColumn(TVirtualListViewColumnType::vlvColCustomStr, static_cast<int32_t>(c), "Col",
                        kListViewColumnWidth, 0, taLeftJustify, TVirtualListViewEditType::vlvEditNone,
                        TVirtualListViewFormatType::vlvFormatDefault, {});
    // Every way the rows change - a row added, the Delete key or a row
    // button, a drag, a click on a header - stores the rows as they are shown.
    const auto toValue = [&AContainer, AIndex](QObject*) { AContainer.ListViewToValue(AIndex); };
    // OnAddingDone also passes the added rows, which are not needed: the whole list is stored
    // either way.
    view->OnAddingDone = [toValue](QObject* ASender, const TIntArray&) { toValue(ASender); };
    view->OnDeletionDone = toValue;
    view->OnRearrangingDone = toValue;
    view->OnSortingDone = toValue;
    return view;
}

// Four buttons; RelabelListRow gives them Add, Edit, Remove selected and Remove all, in number
// order.
QWidget* MakeListRow(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    return MakeButtonRow(AParent, AIndex, 4, [&AContainer](QObject* ASender) { AContainer.ListButtonClick(ASender); },
                         nullptr);
}

// The page's own fill: the box empties and fills without reporting it (its
// events are the user's changes).
void FillListBox(TSettingsContainer& AContainer, TVirtualListBox& ABox, const TIntArray& AEntries)
{
    // The deletion handler is moved away while the box is cleared, so emptying it is not reported
    // as the user's deletion, and then it is put back.
    auto deleted = std::move(ABox.OnDeletionDone);
    ABox.OnDeletionDone = nullptr;
    ABox.ClearItems();
    ABox.OnDeletionDone = std::move(deleted);
    // Indexes the container does not hold are skipped. Each entry's caption is the text of its
    // caption id, falling back to the item's own caption, and its data is the entry's item index.
    for (const int32_t entry : AEntries)
        if (AContainer.ValidItem(entry)) {
            const TSettingsContainerControl& item = AContainer.Items[static_cast<size_t>(entry)];
            ABox.AddItem(AContainer.TextOf(item.CaptionTextId, item.Caption), entry, "", true, item.CaptionTextId);
        }
}

QWidget* MakeListBox(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    // The box is filled at making from the item's children; later writes fill it from IntList
    // instead.
    auto* box = Tagged<TVirtualListBox>(AParent, AIndex);
    // A drag and the Delete key both leave the entries the box shows, which are its value.
    const auto changed = [&AContainer](QObject* ASender) { AContainer.ListBoxRearranged(ASender); };
    box->OnRearrangingDone = changed;
    box->OnDeletionDone = changed;
    FillListBox(AContainer, *box, AContainer.Items[static_cast<size_t>(AIndex)].ChildIndexes);
    return box;
}

// The button row goes first, then the drop-down list, which is the item's control.
QWidget* MakeActionList(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent);

// ---- writing ----

void WriteEdit(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // Only a QLineEdit control is written; any other control under this row leaves nothing
    // changed.
    if (auto* edit = qobject_cast<QLineEdit*>(AContainer.ControlOf(AItem))) {
        const QSignalBlocker blocker(edit);
        edit->setText(Utf8ToQString(AItem.ValueText));
    }
}

void WriteMemo(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(AContainer.ControlOf(AItem))) {
        const QSignalBlocker blocker(memo);
        memo->setPlainText(Utf8ToQString(AItem.ValueText));
    }
}

void WriteCheckPanel(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // ValueInt 1 checks the panel; any other value unchecks it.
    if (auto* panel = qobject_cast<TCheckPanel*>(AContainer.ControlOf(AItem)))
        panel->SetChecked(AItem.ValueInt == 1);
}

// A checked radio of an exclusive set cannot be unchecked directly.
void SetButtonChecked(QAbstractButton& AButton, bool AChecked)
{
    // Qt refuses to uncheck a checked radio that is auto-exclusive or in an exclusive group. For
    // unchecking, both are switched off around setChecked and restored after; checking keeps them,
    // so the neighbours are unchecked.
    const QSignalBlocker blocker(&AButton);
    const bool exclusive = AButton.autoExclusive();
    QButtonGroup* set = AButton.group();
    const bool setExclusive = set && set->exclusive();
    if (!AChecked) {
        AButton.setAutoExclusive(false);
        if (setExclusive)
            set->setExclusive(false);
    }
    AButton.setChecked(AChecked);
    AButton.setAutoExclusive(exclusive);
    if (setExclusive)
        set->setExclusive(true);
}

void WriteCheck(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // ValueInt 1 checks the box or radio, any other value unchecks it.
    if (auto* box = qobject_cast<QAbstractButton*>(AContainer.ControlOf(AItem)))
        SetButtonChecked(*box, AItem.ValueInt == 1);
}

// The option of the value is checked; a value that names none leaves the group empty.
void WriteRadioGroup(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // Only the first option whose OptionIntId equals the value is checked. Example: value 2 over
    // options with ids 1, 2, 2 checks only the second; value 5 unchecks all three.
    bool found = false;
    for (const int32_t child : AItem.ChildIndexes)
        if (AContainer.ValidItem(child)) {
            const TSettingsContainerControl& option = AContainer.Items[static_cast<size_t>(child)];
            const bool chosen = !found && option.OptionIntId == AItem.ValueInt;
            found = found || chosen;
            if (auto* radio = qobject_cast<QAbstractButton*>(AContainer.ControlOf(option)))
                SetButtonChecked(*radio, chosen);
        }
}

void WriteIDCombo(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // The record's string id picks the entry, with the box's signals blocked.
    if (auto* combo = qobject_cast<TIDComboBox*>(AContainer.ControlOf(AItem))) {
        const QSignalBlocker blocker(combo);
        combo->SetSelectedStrId(AItem.ValueText);
        // A typed text the record did not take gives way to the record's choice.
        if (combo->isEditable() && combo->currentIndex() >= 0)
            combo->setEditText(combo->itemText(combo->currentIndex()));
    }
}

void WriteTextCombo(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // An editable box shows the value as typed text. A fixed box picks the entry that matches it
    // exactly, case included; with no match findText gives -1 and no entry is selected.
    if (auto* combo = qobject_cast<QComboBox*>(AContainer.ControlOf(AItem))) {
        const QSignalBlocker blocker(combo);
        if (combo->isEditable())
            combo->setEditText(Utf8ToQString(AItem.ValueText));
        else
            combo->setCurrentIndex(combo->findText(Utf8ToQString(AItem.ValueText), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

// The entry of a stored list name whose file the folder does not hold (now):
// kept so the name is saved back, marked so the user sees the list is missing.
constexpr int kMissingListRole = Qt::UserRole + 36;

// The hint of such an entry, in the language in use.
void ShowMissingListHints(const TSettingsContainer& AContainer, QComboBox& ACombo)
{
    // The fallback "File not found." is used when the text id has no text. Only entries marked
    // with kMissingListRole get the hint, so relabelling can call this again at any time.
    const QString hint = Utf8ToQString(AContainer.TextOf(kTextFileNotFound, "File not found."));
    for (int i = 0; i < ACombo.count(); ++i)
        if (ACombo.itemData(i, kMissingListRole).toBool())
            ACombo.setItemData(i, hint, Qt::ToolTipRole);
}

void WriteActionList(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // A row without a combo box as its control writes nothing.
    auto* combo = qobject_cast<QComboBox*>(AContainer.ControlOf(AItem));
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    // Entries of an earlier missing name are removed first, counting down so the indexes still to
    // visit stay valid.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, kMissingListRole).toBool())
            combo->removeItem(i);
    const QString name = Utf8ToQString(AItem.ValueText);
    int at = combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Example: a stored name "x" among found lists "a" and "b" is appended as a third entry with a
    // warning icon, marked as missing, and selected. An empty name adds nothing and selects no
    // entry (index -1).
    if (at < 0 && !name.isEmpty()) {
        combo->addItem(combo->style()->standardIcon(QStyle::SP_MessageBoxWarning), name);
        at = combo->count() - 1;
        combo->setItemData(at, true, kMissingListRole);
        ShowMissingListHints(AContainer, *combo);
    }
    combo->setCurrentIndex(at);
}

template <class T, auto Setter, bool FromText> void WriteBy(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // FromText chooses at compile time whether the setter gets the value's text or its integer;
    // the blocker keeps the write from being reported.
    if (auto* control = dynamic_cast<T*>(AContainer.ControlOf(AItem))) {
        const QSignalBlocker blocker(control);
        if constexpr (FromText)
            (control->*Setter)(AItem.ValueText);
        else
            (control->*Setter)(AItem.ValueInt);
    }
}

// The record's number, also over a typed text the record did not take.
void WriteNumber(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // SetValue alone may leave a typed text in view. Example: record 10 with "abc" typed shows
    // "10" afterwards, and a number typed past the range shows as the record clamped it.
    if (auto* combo = qobject_cast<TNumberComboBox*>(AContainer.ControlOf(AItem))) {
        const QSignalBlocker blocker(combo);
        combo->SetValue(AItem.ValueInt);
        const QString shown = QString::number(AItem.ValueInt);
        if (combo->isEditable() && combo->currentText() != shown)
            combo->setEditText(shown);
    }
}

// The record's number: a stored "1" shows as "right" like a stored "right".
void WriteAlignment(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // Values outside taLeftJustify..taCenter leave the alignment shown unchanged.
    if (auto* combo = dynamic_cast<TAlignmentComboBox*>(AContainer.ControlOf(AItem))) {
        const QSignalBlocker blocker(combo);
        if (AItem.ValueInt >= taLeftJustify && AItem.ValueInt <= taCenter)
            combo->SetAlignment(static_cast<TAlignment>(AItem.ValueInt));
    }
}

void FillListBox(TSettingsContainer& AContainer, TVirtualListBox& ABox, const TIntArray& AEntries);

void WriteListView(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // The container rebuilds the list rows from the item's value.
    AContainer.ListViewFromValue(AContainer.IndexOf(AItem));
}

// The box shows the current entries in their order (the model keeps only the
// box's own entries).
void WriteListBox(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // IntList is the current order of the entries; ChildIndexes, used at making, is only the first
    // one.
    auto* box = qobject_cast<TVirtualListBox*>(AContainer.ControlOf(AItem));
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    FillListBox(AContainer, *box, AItem.IntList);
}

// ---- reading ----

void ReadEdit(QObject* AControl, const TSettingsContainerControl& AItem, TScReading& AReading)
{
    // Text is the edit's text as typed; Int is its number, or DefaultInt when it is none. Example:
    // "12" gives 12, "" gives DefaultInt.
    if (auto* edit = qobject_cast<QLineEdit*>(AControl)) {
        AReading.HasValue = true;
        AReading.Text = QStringToUtf8(edit->text());
        AReading.Int = IntOfUserText(AItem, AReading.Text);
    }
}

void ReadMemo(QObject* AControl, const TSettingsContainerControl& AItem, TScReading& AReading)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(AControl)) {
        AReading.HasValue = true;
        AReading.Text = QStringToUtf8(memo->toPlainText());
        AReading.Int = IntOfUserText(AItem, AReading.Text);
    }
}

// A flag is stored both ways: 1 with "1", 0 with "0".
void SetFlag(TScReading& AReading, bool AValue)
{
    AReading.HasValue = true;
    AReading.Int = AValue ? 1 : 0;
    AReading.Text = AValue ? "1" : "0";
}

void ReadCheckPanel(QObject* AControl, const TSettingsContainerControl&, TScReading& AReading)
{
    if (auto* panel = qobject_cast<TCheckPanel*>(AControl))
        SetFlag(AReading, panel->Checked());
}

void ReadCheck(QObject* AControl, const TSettingsContainerControl&, TScReading& AReading)
{
    if (auto* box = qobject_cast<TCheckBoxML*>(AControl))
        SetFlag(AReading, box->isChecked());
}

// Only checking is recorded; the neighbour being checked reports the change.
void ReadRadio(QObject* AControl, const TSettingsContainerControl&, TScReading& AReading)
{
    // An unchecked radio leaves HasValue false, so losing the check records nothing.
    if (auto* radio = qobject_cast<TRadioButtonML*>(AControl); radio && radio->isChecked())
        SetFlag(AReading, true);
}

void ReadIDCombo(QObject* AControl, const TSettingsContainerControl&, TScReading& AReading)
{
    if (auto* combo = qobject_cast<TIDComboBox*>(AControl)) {
        AReading.HasValue = true;
        // Both the string id and the integer id of the selected entry are read.
        AReading.Text = combo->GetSelectedStrId();
        AReading.Int = combo->GetSelectedIntId();
    }
}

void ReadTextCombo(QObject* AControl, const TSettingsContainerControl&, TScReading& AReading)
{
    if (auto* combo = qobject_cast<TAdvancedComboBox*>(AControl)) {
        AReading.HasValue = true;
        // Only the text is read; Int is left as it was. Action lists read their combo box through
        // this too.
        AReading.Text = QStringToUtf8(combo->currentText());
    }
}

// Reads a text getter and, when given, an integer getter.
template <class T, auto TextGetter, auto IntGetter>
void ReadBy(QObject* AControl, const TSettingsContainerControl&, TScReading& AReading)
{
    // The text always comes from TextGetter; an IntGetter of nullptr, as for the file format,
    // leaves Int untouched.
    if (auto* control = dynamic_cast<T*>(AControl)) {
        AReading.HasValue = true;
        AReading.Text = (control->*TextGetter)();
        // Compared by type: a member pointer compared with nullptr is no
        // constant expression under the sanitizers' instrumentation.
        if constexpr (!std::is_same_v<decltype(IntGetter), std::nullptr_t>)
            AReading.Int = static_cast<int32_t>((control->*IntGetter)());
    }
}

// Typing reports a date only once the text is one, and only a new one.
void ReadDate(QObject* AControl, const TSettingsContainerControl& AItem, TScReading& AReading)
{
    // A text that is no date yet, or that gives the stored value again, reports nothing; otherwise
    // the text and the date as a double are recorded.
    if (auto* edit = qobject_cast<TDateTimeEdit*>(AControl);
        edit && edit->TextIsDateTime() && edit->GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() != AItem.ValueText) {
        AReading.HasValue = true;
        AReading.Text = edit->GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
        AReading.Double = edit->GetDateTime();
    }
}

void ReadFolder(QObject* AControl, const TSettingsContainerControl&, TScReading& AReading)
{
    // The field reports through its inner edit or itself.
    QObject* field = AControl;
    // When the sender is not the field itself, its direct parent is tried once; when neither is a
    // TEditWithButton nothing is read.
    if (!qobject_cast<TEditWithButton*>(field) && field)
        field = field->parent();
    if (auto* edit = qobject_cast<TEditWithButton*>(field)) {
        AReading.HasValue = true;
        AReading.Text = edit->Value();
    }
}

// ---- relabelling ----

void RelabelLabel(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel& ARelabel)
{
    // Without a caption in ARelabel the label keeps its text.
    if (auto* label = qobject_cast<QLabel*>(AContainer.ControlOf(AItem)); label && ARelabel.HasCaption)
        label->setText(Utf8ToQString(ARelabel.Caption));
}

void RelabelColumnLabel(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel& ARelabel)
{
    if (auto* label = dynamic_cast<TColumnLabel*>(AContainer.ControlOf(AItem)); label && ARelabel.HasCaption)
        label->SetCaption(ARelabel.Caption);
}

void RelabelMarkup(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel& ARelabel)
{
    // The link appendices are refreshed even when there is no new caption.
    if (auto* panel = qobject_cast<THTMLPanel*>(AContainer.ControlOf(AItem))) {
        LinkPanel(AContainer, *panel);
        if (ARelabel.HasCaption)
            panel->SetHTML(ARelabel.Caption);
    }
}

void RelabelCheckPanel(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel& ARelabel)
{
    // The new caption is shown with its ampersands doubled.
    if (auto* panel = qobject_cast<TCheckPanel*>(AContainer.ControlOf(AItem)); panel && ARelabel.HasCaption)
        panel->SetCaption(DoubledAmpersands(ARelabel.Caption));
}

void RelabelButton(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel& ARelabel)
{
    if (auto* button = qobject_cast<TPaddingButton*>(AContainer.ControlOf(AItem)); button && ARelabel.HasCaption)
        button->SetCaption(ARelabel.Caption);
}

// Check boxes and radio buttons share this row function; the caption's ampersands are doubled
// either way.
void RelabelCheck(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel& ARelabel)
{
    if (!ARelabel.HasCaption)
        return;
    if (auto* box = qobject_cast<TCheckBoxML*>(AContainer.ControlOf(AItem)))
        box->SetCaption(DoubledAmpersands(ARelabel.Caption));
    else if (auto* radio = qobject_cast<TRadioButtonML*>(AContainer.ControlOf(AItem)))
        radio->SetCaption(DoubledAmpersands(ARelabel.Caption));
}

// A translated default replaces the text only while the user has not set one;
// it is the container's write, so it stays a default and reports nothing.
void ShowTranslatedDefault(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem)
{
    // ApplyTranslatedDefault gives false when no translated default was applied, and then the
    // control is left as it is.
    const int32_t index = AContainer.IndexOf(AItem);
    if (!AContainer.Model().ApplyTranslatedDefault(index))
        return;
    // Under WithUpdating, and with signals blocked, the write reaches neither IdListTyped-style
    // guards nor ControlChange, so the default is not taken for the user's value.
    AContainer.WithUpdating([&] {
        if (auto* edit = qobject_cast<QLineEdit*>(AContainer.ControlOf(AItem))) {
            const QSignalBlocker blocker(edit);
            edit->setText(Utf8ToQString(AItem.ValueText));
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(AContainer.ControlOf(AItem))) {
            const QSignalBlocker blocker(memo);
            memo->setPlainText(Utf8ToQString(AItem.ValueText));
        }
    });
}

// Also used by the plain memo row, which has no caption label, so only the default is refreshed
// there.
void RelabelEdit(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel& ARelabel)
{
    if (ARelabel.HasCaption)
        SetCaptionLabel(AContainer, AItem, CaptionWithColon(ARelabel.Caption));
    ShowTranslatedDefault(AContainer, AItem);
}

// IntList[0] is the text id of the left part, falling back to the item's caption; IntList[1] is
// that of the unit on the right, empty when missing. Example: an empty IntList shows the caption
// with a colon and no unit; the centre is always cleared.
void RelabelMultiLabelEdit(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel&)
{
    if (auto* label = qobject_cast<TMultiLabel*>(AContainer.CaptionControlOf(AItem))) {
        const int32_t left = AItem.IntList.size() > 0 ? AItem.IntList[0] : -1;
        const int32_t right = AItem.IntList.size() > 1 ? AItem.IntList[1] : -1;
        label->SetCaptionLeft(CaptionWithColon(AContainer.TextOf(left, AItem.Caption)));
        label->SetCaptionCenter("");
        label->SetCaptionRight(Text(AContainer, right));
    }
    ShowTranslatedDefault(AContainer, AItem);
}

// Its texts come from the ids of its list, so it is relabelled with or
// without a caption id: the unit and the colon show either way.
void RelabelMultiLabelEditUnnamed(TSettingsContainer& AContainer, int32_t AIndex, const TScRelabel& ARelabel)
{
    // Looks up the item by index and relabels it as a named one would be.
    RelabelMultiLabelEdit(AContainer, AContainer.Items[static_cast<size_t>(AIndex)], ARelabel);
}

void RelabelCaptionedMemo(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel& ARelabel)
{
    if (ARelabel.HasCaption)
        SetCaptionLabel(AContainer, AItem, CaptionWithColon(ARelabel.Caption));
    // The enlarge button belongs to the frame that MakeMemo made as the memo's parent; its hint
    // follows the language too.
    if (AContainer.ControlOf(AItem))
        if (auto* frame = qobject_cast<TExpandablePanel*>(AContainer.ControlOf(AItem)->parentWidget()))
            frame->SetHintButtonPlus(Text(AContainer, kTextEnlargeInputField));
    ShowTranslatedDefault(AContainer, AItem);
}

void RelabelCaptioned(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel& ARelabel)
{
    if (ARelabel.HasCaption)
        SetCaptionLabel(AContainer, AItem, CaptionWithColon(ARelabel.Caption));
}

void RelabelFileFormat(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel& ARelabel)
{
    // The box's signals are blocked, so its new language is not reported as a change.
    if (auto* combo = qobject_cast<TFileFormatComboBox*>(AContainer.ControlOf(AItem))) {
        const QSignalBlocker blocker(combo);
        combo->SetLanguage(ARelabel.Language);
    }
}

void RelabelAlignment(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel&)
{
    // The three captions follow the language in use.
    if (auto* combo = dynamic_cast<TAlignmentComboBox*>(AContainer.ControlOf(AItem)))
        combo->SetCaptions(Text(AContainer, kTextAlignLeft), Text(AContainer, kTextAlignRight),
                           Text(AContainer, kTextAlignCenter));
}

void RelabelSizeType(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel&)
{
    if (auto* combo = dynamic_cast<TSizeTypeComboBox*>(AContainer.ControlOf(AItem)))
        combo->SetStrBestUnit(Text(AContainer, kTextBestUnit));
}

void RelabelCodeList(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel&)
{
    // RefreshItems rebuilds the entries with signals blocked, so the selection it keeps is not
    // reported.
    if (auto* combo = qobject_cast<TCodeListComboBox*>(AContainer.ControlOf(AItem))) {
        const QSignalBlocker blocker(combo);
        combo->RefreshItems();
    }
}

// Column c is captioned from child c, as in MakeListView; a child the container does not hold
// leaves its column caption as it was. The viewport is repainted afterwards.
void RelabelListView(TSettingsContainer& AContainer, int32_t AIndex, const TScRelabel&)
{
    const TSettingsContainerControl& item = AContainer.Items[static_cast<size_t>(AIndex)];
    auto* view = dynamic_cast<TVirtualListView*>(AContainer.ControlOf(item));
    if (!view)
        return;
    for (size_t c = 0; c < item.ChildIndexes.size(); ++c)
        if (AContainer.ValidItem(item.ChildIndexes[c])) {
            const TSettingsContainerControl& column = AContainer.Items[static_cast<size_t>(item.ChildIndexes[c])];
            view->SetColumnCaption(TVirtualListViewColumnType::vlvColCustomStr, static_cast<int32_t>(c),
                                   AContainer.TextOf(column.CaptionTextId, column.Caption));
        }
    view->viewport()->update();
}

// Missing buttons are skipped, so an action list whose wrapper has no buttons relabels nothing.
void RelabelButtons(const std::vector<std::pair<TPaddingButton*, std::string>>& ACaptions)
{
    for (const auto& [button, caption] : ACaptions)
        if (button)
            button->SetCaption(caption);
}

void RelabelListRow(TSettingsContainer& AContainer, int32_t AIndex, const TScRelabel&)
{
    // The row panel is the item's control; its buttons are its direct children.
    QWidget* row = AContainer.ControlOf(AIndex);
    if (!row)
        return;
    const std::array<std::string, 4> captions = {Text(AContainer, kTextAdd) + "...", Text(AContainer, kTextEdit) + "...",
                                                 Text(AContainer, kTextRemoveSelected), Text(AContainer, kTextRemoveAll)};
    for (auto* button : row->findChildren<TPaddingButton*>(Qt::FindDirectChildrenOnly)) {
        // Buttons numbered 1 to 4 get captions by number; any other tag is left alone.
        const int32_t number = RowButtonNumber(button);
        if (number >= 1 && number <= 4)
            button->SetCaption(captions[static_cast<size_t>(number - 1)]);
    }
}

void RelabelListBox(TSettingsContainer& AContainer, int32_t AIndex, const TScRelabel&)
{
    // The order the box shows now is read first and refilled with new captions, so the user's
    // order survives the language switch; FillListBox's own guard keeps the clearing from being
    // reported as a deletion.
    const TSettingsContainerControl& item = AContainer.Items[static_cast<size_t>(AIndex)];
    if (auto* box = qobject_cast<TVirtualListBox*>(AContainer.ControlOf(item))) {
        TIntArray order;
        box->GetItemsArray(order);
        const QSignalBlocker blocker(box);
        FillListBox(AContainer, *box, order);
    }
}

void RelabelActionList(TSettingsContainer& AContainer, int32_t AIndex, const TScRelabel&)
{
    // The same range check as in MakeActionList: an item without a valid wrapper is not
    // relabelled.
    const int32_t wrapper = AContainer.Items[static_cast<size_t>(AIndex)].RefIndex;
    if (wrapper < 0 || wrapper >= static_cast<int32_t>(AContainer.ActionLists.size()))
        return;
    const TSettingsContainerActionListWrapper& list = AContainer.ActionLists[static_cast<size_t>(wrapper)];
    RelabelButtons({{list.ButtonNew, Text(AContainer, kTextNewActionList) + "..."},
                    {list.ButtonEdit, Text(AContainer, kTextEdit) + "..."},
                    {list.ButtonDelete, Text(AContainer, kTextDelete)}});
    if (list.ComboBox)
        ShowMissingListHints(AContainer, *list.ComboBox);
}

void RelabelIDComboEntries(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem, const TScRelabel&)
{
    // Each entry is retitled from its own caption text id, falling back to its stored caption,
    // with the box's signals blocked.
    auto* combo = qobject_cast<TIDComboBox*>(AContainer.ControlOf(AItem));
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    for (int32_t i = 0; i < combo->GetCount(); ++i)
        combo->setItemText(i, Utf8ToQString(AContainer.TextOf(combo->GetCaptionTextIdAt(i), combo->GetCaptionAt(i))));
    combo->update();
}

// ---- the table ----

using K = TSettingsContainerKind;
using CL = TScCaptionLabel;
using GS = TScGroupSpace;

// The empty row, returned for a number outside the table; it has no functions and no flags.
constexpr K kNone{};
constexpr K kLabel{.Make = MakeLabel, .Relabel = RelabelLabel};
constexpr K kColumnLabel{.Make = MakeColumnLabel, .Relabel = RelabelColumnLabel};
constexpr K kMarkup{.Make = MakeMarkup, .Relabel = RelabelMarkup};
constexpr K kCheckPanel{.Make = MakeCheckPanel, .Write = WriteCheckPanel, .Read = ReadCheckPanel,
                    .Relabel = RelabelCheckPanel};
// Shared by Edit and EditAlike; the model's default text is shown in the control.
constexpr K kEdit{.Make = MakeEdit, .Write = WriteEdit, .Read = ReadEdit, .DefaultTextShown = true,
              .Relabel = RelabelEdit};
constexpr K kCaptionedEdit{.Make = MakeEdit, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label,
                       .Write = WriteEdit, .Read = ReadEdit, .DefaultTextShown = true, .Relabel = RelabelEdit};
constexpr K kMultiLabelEdit{.Make = MakeEdit, .CaptionLabel = CL::Multi, .GroupSpace = GS::Label,
                        .Write = WriteEdit, .Read = ReadEdit, .DefaultTextShown = true,
                        .Relabel = RelabelMultiLabelEdit, .RelabelUnnamed = RelabelMultiLabelEditUnnamed};
constexpr K kButton{.Make = MakeButton, .OwnWidth = true, .Relabel = RelabelButton};
// Relabels like an edit: no caption label, but the translated default is refreshed.
constexpr K kMemo{.Make = MakeMemo, .Write = WriteMemo, .Read = ReadMemo, .DefaultTextShown = true, .Relabel = RelabelEdit};
constexpr K kCaptionedMemo{.Make = MakeMemo, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label, .Write = WriteMemo,
                       .Read = ReadMemo, .DefaultTextShown = true, .Relabel = RelabelCaptionedMemo};
constexpr K kCheckBox{.Make = MakeCheck<TCheckBoxML>, .Write = WriteCheck, .Read = ReadCheck,
                  .Relabel = RelabelCheck};
// A lone radio writes and reads its own value; Chooses marks it as one of a set.
constexpr K kRadio{.Make = MakeCheck<TRadioButtonML>, .Write = WriteCheck, .Read = ReadRadio,
               .Chooses = true, .Relabel = RelabelCheck};
// A radio group has no control of its own; it writes its options through WriteRadioGroup.
constexpr K kRadioGroup{.GroupSpace = GS::None, .Write = WriteRadioGroup};
// An option has no write of its own; its group checks it.
constexpr K kRadioOption{.Make = MakeCheck<TRadioButtonML>, .Read = ReadRadio, .Chooses = true,
                     .Relabel = RelabelCheck};
constexpr K kIDCombo{.Make = MakeIDCombo, .Write = WriteIDCombo, .Read = ReadIDCombo,
                 .RelabelEntries = RelabelIDComboEntries};
constexpr K kCaptionedIDCombo{.Make = MakeIDCombo, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label,
                          .Write = WriteIDCombo, .Read = ReadIDCombo, .Relabel = RelabelCaptioned,
                          .RelabelEntries = RelabelIDComboEntries};
constexpr K kTextCombo{.Make = MakeTextCombo, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label, .Write = WriteTextCombo,
                   .Read = ReadTextCombo, .Relabel = RelabelCaptioned};
// The number box reads both the text and the number; it has no caption to relabel.
constexpr K kNumberCombo{.Make = MakeNumberCombo, .GroupSpace = GS::None,
                     .Write = WriteNumber,
                     .Read = ReadBy<TNumberComboBox, &TNumberComboBox::GetValueAsString, &TNumberComboBox::GetValue>};
constexpr K kCaptionedNumberCombo{
    .Make = MakeNumberCombo, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label,
    .Write = WriteNumber,
    .Read = ReadBy<TNumberComboBox, &TNumberComboBox::GetValueAsString, &TNumberComboBox::GetValue>,
    .Relabel = RelabelCaptioned};
// The file format is written and read as an extension text only; no integer is read.
constexpr K kFileFormat{.Make = MakeFileFormatCombo, .GroupSpace = GS::None,
                    .Write = WriteBy<TFileFormatComboBox, &TFileFormatComboBox::SetExtension, true>,
                    .Read = ReadBy<TFileFormatComboBox, &TFileFormatComboBox::GetExtension, nullptr>,
                    .RelabelEntries = RelabelFileFormat};
constexpr K kCaptionedFileFormat{.Make = MakeFileFormatCombo, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label,
                             .Write = WriteBy<TFileFormatComboBox, &TFileFormatComboBox::SetExtension, true>,
                             .Read = ReadBy<TFileFormatComboBox, &TFileFormatComboBox::GetExtension, nullptr>,
                             .Relabel = RelabelCaptioned, .RelabelEntries = RelabelFileFormat};
constexpr K kAlignment{
    .Make = MakeWatched<TAlignmentComboBox>, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label,
    .Write = WriteAlignment,
    .Read = ReadBy<TAlignmentComboBox, &TAlignmentComboBox::GetAlignmentAsText, &TAlignmentComboBox::GetAlignment>,
    .Relabel = RelabelCaptioned, .RelabelEntries = RelabelAlignment};
constexpr K kSizeType{
    .Make = MakeWatched<TSizeTypeComboBox>, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label,
    .Write = WriteBy<TSizeTypeComboBox, &TSizeTypeComboBox::SetSizeTypeAsString, true>,
    .Read = ReadBy<TSizeTypeComboBox, &TSizeTypeComboBox::GetSizeTypeAsString, &TSizeTypeComboBox::GetSizeType>,
    .Relabel = RelabelCaptioned, .RelabelEntries = RelabelSizeType};
constexpr K kCodePage{
    .Make = MakeCodeList<TCodePageComboBox>, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label,
    .Write = WriteBy<TCodePageComboBox, &TCodePageComboBox::SetCodePage, false>,
    .Read = ReadBy<TCodePageComboBox, &TCodePageComboBox::GetCodePageAsIsoString, &TCodePageComboBox::GetCodePage>,
    .Relabel = RelabelCaptioned, .RelabelEntries = RelabelCodeList};
constexpr K kLineBreak{
    .Make = MakeCodeList<TLineBreakComboBox>, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label,
    .Write = WriteBy<TLineBreakComboBox, &TLineBreakComboBox::SetLineBreak, false>,
    .Read = ReadBy<TLineBreakComboBox, &TLineBreakComboBox::GetLineBreakAsIsoString, &TLineBreakComboBox::GetLineBreak>,
    .Relabel = RelabelCaptioned, .RelabelEntries = RelabelCodeList};
// Dates are written and read as the YYYYMMDDHHIISS text without separators.
constexpr K kDate{.Make = MakeWatched<TDateTimeEdit>,
              .Write = WriteBy<TDateTimeEdit, &TDateTimeEdit::SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator, true>,
              .Read = ReadDate};
constexpr K kCaptionedDate{
    .Make = MakeWatched<TDateTimeEdit>, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label,
    .Write = WriteBy<TDateTimeEdit, &TDateTimeEdit::SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator, true>,
    .Read = ReadDate, .Relabel = RelabelCaptioned};
constexpr K kFolder{.Make = MakeWatched<TEditWithButton>, .CaptionLabel = CL::Plain, .GroupSpace = GS::Label,
                .Write = WriteBy<TEditWithButton, &TEditWithButton::SetValue, true>, .Read = ReadFolder,
                .Relabel = RelabelCaptioned};
// A list view's value is written through the container; it has no read, since its handlers store
// the rows themselves.
constexpr K kListView{.Make = MakeListView, .Write = WriteListView, .RelabelUnnamed = RelabelListView};
// A stored value has neither control nor write nor read.
constexpr K kStoredValue{.GroupSpace = GS::None};
// Row marks the button row as a row of its own.
constexpr K kListRow{.Make = MakeListRow, .GroupSpace = GS::None, .Row = true, .RelabelUnnamed = RelabelListRow};
constexpr K kListBox{.Make = MakeListBox, .Write = WriteListBox, .RelabelUnnamed = RelabelListBox};
// The action list writes and reads its drop-down list; its buttons are relabelled through
// RelabelActionList.
constexpr K kActionList{.Make = MakeActionList, .GroupSpace = GS::None, .Write = WriteActionList, .Read = ReadTextCombo,
                    .RelabelUnnamed = RelabelActionList};

using IK = TSettingsContainerItemKind;

// The row of a kind: the behaviour of ABase under kind AKind.
constexpr K Row(IK AKind, K ABase)
{
    // ABase is taken by value, so the shared base row stays unchanged and each table row carries
    // its own kind.
    ABase.Kind = AKind;
    return ABase;
}

// One row per kind, in kind order.
constexpr std::array<K, kSettingsContainerKindCount> kKinds = {{
    Row(IK::Label, kLabel),
    Row(IK::LabelAlike, kLabel),
    Row(IK::ColumnLabel, kColumnLabel),
    Row(IK::Markup, kMarkup),
    Row(IK::CheckPanel, kCheckPanel),
    Row(IK::Edit, kEdit),
    Row(IK::CaptionedEdit, kCaptionedEdit),
    Row(IK::EditAlike, kEdit),
    Row(IK::TwoLabelEdit, kMultiLabelEdit),
    Row(IK::Button, kButton),
    Row(IK::Memo, kMemo),
    Row(IK::CaptionedMemo, kCaptionedMemo),
    Row(IK::CheckBox, kCheckBox),
    Row(IK::LoneRadio, kRadio),
    Row(IK::RadioGroup, kRadioGroup),
    Row(IK::RadioOption, kRadioOption),
    Row(IK::IdList, kIDCombo),
    Row(IK::CaptionedIdList, kCaptionedIDCombo),
    Row(IK::TextList, kTextCombo),
    Row(IK::Number, kNumberCombo),
    Row(IK::CaptionedNumber, kCaptionedNumberCombo),
    Row(IK::FileFormat, kFileFormat),
    Row(IK::CaptionedFileFormat, kCaptionedFileFormat),
    Row(IK::Alignment, kAlignment),
    Row(IK::SizeType, kSizeType),
    Row(IK::CodePage, kCodePage),
    Row(IK::LineBreak, kLineBreak),
    Row(IK::Date, kDate),
    Row(IK::CaptionedDate, kCaptionedDate),
    Row(IK::Folder, kFolder),
    Row(IK::ListView, kListView),
    Row(IK::StoredValue, kStoredValue),
    Row(IK::ListViewRow, kListRow),
    Row(IK::ListBox, kListBox),
    Row(IK::ListBoxAlike, kListBox),
    Row(IK::StoredValueAlike, kStoredValue),
    Row(IK::ActionList, kActionList),
}};

// Row i is kind i: a new kind without its row, or a row out of place, does not build.
consteval bool RowsInKindOrder()
{
    // Example: putting the ListBoxAlike row before ListBox gives index 33 a kind numbered 34, so
    // this returns false and the static_assert stops the build.
    for (size_t i = 0; i < kKinds.size(); ++i)
        if (KindNumber(kKinds[i].Kind) != static_cast<int32_t>(i))
            return false;
    return true;
}
// Together with the array size from kSettingsContainerKindCount, a kind added without its row
// leaves a row at the end with the default kind, which fails this check too.
static_assert(RowsInKindOrder(), "a kind's row must sit at its place, one row per kind");

} // namespace

namespace {

// Declared before the table and defined after it; the table only needs its address.
QWidget* MakeActionList(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent)
{
    const TSettingsContainerControl& item = AContainer.Items[static_cast<size_t>(AIndex)];
    std::vector<TPaddingButton*> buttons;
    // Three buttons, so entries 0, 1 and 2 of buttons always exist below.
    TRawPanel* row = MakeButtonRow(
        AParent, AIndex, 3,
        [&AContainer](QObject* ASender) {
            // The handler is checked at each click, so it may be set after the row is made.
            if (AContainer.OnActionListButton)
                AContainer.OnActionListButton(ASender);
        },
        &buttons);
    // The button row is placed here, before the combo box is returned and placed by the caller, so
    // it sits above the list.
    SettingsContainerPlaceRow(AContainer, AParent, row);
    auto* combo = Tagged<TAdvancedComboBox>(AParent, AIndex);
    // Only the lists there are: a typed name would name no file.
    SetComboEditable(*combo, false);
    combo->setMaxVisibleItems(kDropDownCount);
    WatchChanges(AContainer, combo);
    // With a valid wrapper index, the wrapper gets the three buttons in number order and the combo
    // box; without one the row is still shown and clicks still reach OnActionListButton.
    if (item.RefIndex >= 0 && item.RefIndex < static_cast<int32_t>(AContainer.ActionLists.size())) {
        TSettingsContainerActionListWrapper& list = AContainer.ActionLists[static_cast<size_t>(item.RefIndex)];
        list.ButtonNew = buttons[0];
        list.ButtonEdit = buttons[1];
        list.ButtonDelete = buttons[2];
        list.ComboBox = combo;
    }
    return combo;
}

} // namespace

// A number outside the table, such as KindEnd or one cast from -1, gives the empty row.
const TSettingsContainerKind& SettingsContainerKind(TSettingsContainerItemKind AKind)
{
    const int32_t number = KindNumber(AKind);
    if (number < 0 || number >= kSettingsContainerKindCount)
        return kNone;
    return kKinds[static_cast<size_t>(number)];
}

// Entries marked as missing are left out; the found names keep the box's order.
TStrArray FoundActionListNames(const QComboBox& ABox)
{
    TStrArray names;
    for (int i = 0; i < ABox.count(); ++i)
        if (!ABox.itemData(i, kMissingListRole).toBool())
            names.push_back(QStringToUtf8(ABox.itemText(i)));
    return names;
}

// A null object or a tag that is no number gives 0. Example: the third button of a row gives 3;
// the row panel itself gives its item index.
int32_t RowButtonNumber(const QObject* AButton)
{
    bool ok = false;
    const int32_t number = AButton ? AButton->property("tag").toInt(&ok) : 0;
    return ok ? number : 0;
}
