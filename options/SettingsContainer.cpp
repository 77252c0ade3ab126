// The options page: declaring, building, the value flow, load and save.

#include "SettingsContainer.h"

#include "SettingsContainerDialogs.h"
#include "SettingsContainerKinds.h"
#include "SettingsContainerSprFiles.h"

#include "AdvancedComboBox.h"
#include "CheckBoxML.h"
#include "CheckPanel.h"
#include "EventGuard.h"
#include "ImageCheckBox.h"
#include "MultiLabel.h"
#include "OptionsDialogSupport.h"
#include "OptionsWheel.h"
#include "PaddingButton.h"
#include "QorBasic.h"
#include "QorDocINI.h"
#include "QorFileFinderObjects.h"
#include "QtBridge.h"
#include "VirtualListBox.h"
#include "VirtualListView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {

// Pixel gaps around each placed widget. kSpaceAboveNewGroup replaces kSpaceAbove for an item
// marked NewGroup.
constexpr int32_t kSpaceAbove = 3;
constexpr int32_t kSpaceAboveNewGroup = 11;
constexpr int32_t kSpaceBelow = 3;
// The margin on the trailing edge of every indented column.
constexpr int32_t kSpaceRight = 8;
// The gap that CreateControls gives below a tab's last widget when another tab follows. The
// smaller kSpaceBelowTabMemo is used when that widget was framed.
constexpr int32_t kSpaceBelowTab = 6;
constexpr int32_t kSpaceBelowTabMemo = 4;
// The width, in characters, that a shrinking combo box keeps at the least.
constexpr int kComboMinimumCharacters = 12;
// Text ids of the list-item dialog's texts.
constexpr int32_t kTextOptions = 19;
constexpr int32_t kTextOK = 149;
constexpr int32_t kTextCancel = 157;
constexpr int32_t kTextAdd = 444;

// Adds kPathDelimStr unless the text already ends in kPathDelim, so applying it twice adds
// nothing. An empty text becomes the delimiter alone.
std::string WithDelimiter(const std::string& AFolder)
{
    if (!AFolder.empty() && AFolder.back() == kPathDelim)
        return AFolder;
    return AFolder + kPathDelimStr;
}

} // namespace

// ---- widgets beside the records ----

int32_t TSettingsContainer::IndexOf(const TSettingsContainerControl& AItem) const
{
    // Works by address: AItem must be an element of Items itself. An equal copy made elsewhere
    // gives -1.
    if (Items.empty() || &AItem < Items.data() || &AItem >= Items.data() + Items.size())
        return -1;
    return static_cast<int32_t>(&AItem - Items.data());
}

const TSettingsContainerItemWidgets& TSettingsContainer::WidgetsOf(int32_t AIndex) const
{
    static const TSettingsContainerItemWidgets kNone;
    // FItemWidgets grows only when controls are set, so it can be shorter than Items. An index
    // past its end gets the shared empty record, whose pointers are null.
    return AIndex >= 0 && static_cast<size_t>(AIndex) < FItemWidgets.size() ? FItemWidgets[static_cast<size_t>(AIndex)]
                                                                           : kNone;
}

void TSettingsContainer::SetControlOf(int32_t AIndex, QWidget* AControl)
{
    if (!ValidItem(AIndex))
        return;
    // Grows FItemWidgets to match Items, so any valid item index can be stored.
    FItemWidgets.resize(std::max(FItemWidgets.size(), Items.size()));
    QWidget*& control = FItemWidgets[static_cast<size_t>(AIndex)].Control;
    // The first control set is kept. A Make function that registers an inner control itself is
    // therefore not overwritten by the wrapper that CreateControls sets afterwards.
    if (!control)
        control = AControl;
}

void TSettingsContainer::SetCaptionControlOf(int32_t AIndex, QWidget* ACaption)
{
    if (!ValidItem(AIndex))
        return;
    FItemWidgets.resize(std::max(FItemWidgets.size(), Items.size()));
    // Unlike SetControlOf, this replaces a caption that was set earlier.
    FItemWidgets[static_cast<size_t>(AIndex)].CaptionControl = ACaption;
}

const TSettingsContainerTabWidgets& TSettingsContainer::TabWidgetsOf(int32_t ATab) const
{
    static const TSettingsContainerTabWidgets kNone;
    return ATab >= 0 && static_cast<size_t>(ATab) < FTabWidgets.size() ? FTabWidgets[static_cast<size_t>(ATab)] : kNone;
}

// ---- tabs ----

void TSettingsContainer::SetTabOpen(int32_t ATab, bool AValue)
{
    // When the model's SetTabOpen returns false, the widgets are left as they are.
    if (!FModel.SetTabOpen(ATab, AValue))
        return;
    const TSettingsContainerTabWidgets& tab = TabWidgetsOf(ATab);
    // Only a tab that opens now is laid out again; an open one keeps its layout.
    const bool opening = AValue && tab.ContentPanel && tab.ContentPanel->isHidden();
    if (tab.ContentPanel)
        tab.ContentPanel->setVisible(AValue);
    if (auto* arrow = qobject_cast<TImageCheckBox*>(tab.HeaderButton)) {
        // The box fires its event straight from SetChecked (no Qt signal), so the event is held aside.
        auto change = std::move(arrow->OnChange);
        arrow->SetChecked(AValue);
        arrow->OnChange = std::move(change);
    }
    if (opening && FControlsCreated) {
        // The panel is laid out again inside its tab, at the page's width
        // (sizing it by itself would shrink it to its narrowest).
        for (QWidget* w = tab.ContentPanel; w && w != FScrollBox.get(); w = w->parentWidget())
            if (QLayout* layout = w->layout())
                layout->invalidate();
        if (FScrollLayout)
            FScrollLayout->activate();
        if (QLayout* frame = tab.ContentPanel->parentWidget() ? tab.ContentPanel->parentWidget()->layout() : nullptr)
            frame->activate();
        tab.ContentPanel->update();
    }
}

void TSettingsContainer::SetTabCaption(int32_t ATab, const std::string& AValue)
{
    if (!FModel.SetTabCaption(ATab, AValue))
        return;
    QWidget* header = TabWidgetsOf(ATab).HeaderControl;
    // The header is a QLabel or a check box, depending on the tab type; any other widget keeps its
    // text.
    if (auto* label = qobject_cast<QLabel*>(header))
        label->setText(Utf8ToQString(AValue));
    else if (auto* box = qobject_cast<QCheckBox*>(header))
        box->setText(Utf8ToQString(AValue));
}

void TSettingsContainer::SetTabActive(int32_t ATab, bool AValue)
{
    if (!FModel.SetTabActive(ATab, AValue))
        return;
    const TSettingsContainerTab& tab = *Tabs[static_cast<size_t>(ATab)];
    // Only check-box tabs show whether they are active. The blocker keeps the box's own signals
    // quiet, so setting it from code is not taken as a click.
    if (auto* box = qobject_cast<QCheckBox*>(TabWidgetsOf(ATab).HeaderControl); box && tab.TabType == scTabTypeCheckBox) {
        const QSignalBlocker blocker(box);
        box->setChecked(AValue);
    }
}

// Copies each tab's stored Active and Open state into its widgets. Callers run this inside
// WithUpdating.
void TSettingsContainer::TabsToWidgets()
{
    for (int32_t t = 0; t < TabCount(); ++t) {
        SetTabActive(t, Tabs[static_cast<size_t>(t)]->Active);
        SetTabOpen(t, Tabs[static_cast<size_t>(t)]->Open);
    }
}

// ---- construction ----

TSettingsContainer::TSettingsContainer(QWidget* AOwner) : QWidget(AOwner)
{
    resize(150, 300);
    setFocusPolicy(Qt::NoFocus);
    ActionListBaseFolder = GetProgramFolder();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FScrollBox = std::make_unique<QScrollArea>(this);
    FScrollBox->setFrameShape(QFrame::NoFrame);
    // A page wider than a narrow window scrolls sideways rather than hiding its right side.
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content follows the viewport's width, so tabs stretch to the page. A page whose minimum
    // is wider than the viewport scrolls sideways.
    FScrollBox->setWidgetResizable(true);
    FScrollBox->verticalScrollBar()->setTracking(true);
    FScrollContent = new QWidget(FScrollBox.get());
    FScrollLayout = new QVBoxLayout(FScrollContent);
    FScrollLayout->setContentsMargins(0, 0, 0, 0);
    FScrollLayout->setSpacing(0);
    // The stretch stays last: AddTabWidgets inserts each tab frame before it, so the tabs stack at
    // the top and the stretch takes up any spare height.
    FScrollLayout->addStretch(1);
    FScrollBox->setWidget(FScrollContent);
    layout->addWidget(FScrollBox.get());
    // A notch over the page moves it by a tenth of the wheel's turn; at its
    // end the notch goes on to a host's scroll area around the page.
    TOptionsWheelRule::Install(FScrollBox.get(), [this](const QWheelEvent& AWheel) {
        const QPoint delta = AWheel.angleDelta();
        QScrollBar* bar = delta.y() != 0 ? FScrollBox->verticalScrollBar() : FScrollBox->horizontalScrollBar();
        const int before = bar->value();
        // Example: a notch with angleDelta y = 120 lowers the vertical value by 12. A sideways
        // wheel (y = 0) moves the horizontal bar by x / 10. The result tells whether the bar
        // actually moved.
        bar->setValue(before - (delta.y() != 0 ? delta.y() : delta.x()) / 10);
        return bar->value() != before;
    });
}

// Tabs are plain objects; their widgets go with the scroll box, before the records.
TSettingsContainer::~TSettingsContainer() = default;

void TSettingsContainer::SetShowNumberOfCheckedTabs(bool AValue)
{
    // Setting the value it already has does nothing, including not recounting the tabs.
    if (AValue == FModel.ShowNumberOfCheckedTabs)
        return;
    FModel.ShowNumberOfCheckedTabs = AValue;
    UpdateTabCounts();
}

void TSettingsContainer::SetStrCaptionOptionButtons(const std::string& AValue)
{
    if (AValue == FStrCaptionOptionButtons)
        return;
    FStrCaptionOptionButtons = AValue;
    for (const TSettingsContainerTabWidgets& tab : FTabWidgets)
        if (auto* button = qobject_cast<TPaddingButton*>(tab.HeaderButton))
            button->SetCaption(AValue);
}

void TSettingsContainer::WithUpdating(const std::function<void()>& AWrite)
{
    // The previous flag is restored rather than cleared, so a nested WithUpdating does not end the
    // outer one's quiet period early.
    const bool before = FUpdating;
    FUpdating = true;
    AWrite();
    FUpdating = before;
}

int32_t TSettingsContainer::ItemIndexOf(const QObject* AControl) const
{
    if (!AControl)
        return -1;
    bool ok = false;
    // A widget without a "tag" property, or whose tag is not a valid item index, gives -1.
    const int32_t index = AControl->property("tag").toInt(&ok);
    return ok && ValidItem(index) ? index : -1;
}

// ---- declaring ----

void TSettingsContainer::AddTabWidgets(int32_t ATabID, const TSettingsContainerTab& ATab)
{
    // Tab ids need not arrive in order; skipped slots hold empty records.
    if (FTabWidgets.size() <= static_cast<size_t>(ATabID))
        FTabWidgets.resize(static_cast<size_t>(ATabID) + 1);
    TSettingsContainerTabWidgets& widgets = FTabWidgets[static_cast<size_t>(ATabID)];
    auto* frame = new QWidget(FScrollContent);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    auto* header = new QWidget(frame);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 4, 4, 4);
    const QString caption = Utf8ToQString(ATab.Caption);
    if (ATab.TabType == scTabTypeCheckBox) {
        // Wraps like the page's other check boxes instead of widening the page.
        auto* box = new TCheckBoxML(header);
        box->setText(caption);
        // The click carries the new check state into TabHeaderCheckClick, which sets Active and
        // fires OnTabActivationChange.
        connect(box, &QCheckBox::clicked, this, [this, ATabID](bool AChecked) { TabHeaderCheckClick(ATabID, AChecked); });
        widgets.HeaderControl = box;
    } else {
        auto* label = new QLabel(caption, header);
        label->setTextFormat(Qt::PlainText);
        if (ATab.TabType == scTabTypeHeader) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        widgets.HeaderControl = label;
    }
    widgets.HeaderControl->setProperty("tag", ATabID);
    headerLayout->addWidget(widgets.HeaderControl);
    headerLayout->addStretch(1);
    // The open/close control is either a padding button that toggles Open, or an arrow check box
    // whose state becomes Open.
    if (ShowOptionButtons) {
        auto* button = new TPaddingButton(header);
        button->SetAutoSize(true);
        button->SetCaption(FStrCaptionOptionButtons);
        connect(button, &QPushButton::clicked, this, [this, ATabID] { SetTabOpen(ATabID, !Tabs[static_cast<size_t>(ATabID)]->Open); });
        widgets.HeaderButton = button;
    } else {
        auto* arrow = new TImageCheckBox(header);
        arrow->OnChange = [this, arrow, ATabID](QObject*) { SetTabOpen(ATabID, arrow->Checked()); };
        widgets.HeaderButton = arrow;
    }
    widgets.HeaderButton->setProperty("tag", ATabID);
    headerLayout->addWidget(widgets.HeaderButton);
    frameLayout->addWidget(header);
    auto* content = new QWidget(frame);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, ColorToQColor(ColorTabContentBackground));
    content->setPalette(palette);
    frameLayout->addWidget(content);
    widgets.ContentPanel = content;
    // Inserted before the trailing stretch that the constructor added.
    FScrollLayout->insertWidget(FScrollLayout->count() - 1, frame);
}

int32_t TSettingsContainer::AddTab(const TSettingsContainerTabDeclaration& ATab)
{
    // The model records the tab first; the widgets are then built from its entry in Tabs, and the
    // tab's Active and Open state is applied to them.
    const int32_t index = FModel.AddTab(ATab);
    AddTabWidgets(index, *Tabs[static_cast<size_t>(index)]);
    SetTabActive(index, Tabs[static_cast<size_t>(index)]->Active);
    SetTabOpen(index, Tabs[static_cast<size_t>(index)]->Open);
    return index;
}

int32_t TSettingsContainer::AddItem(const TSettingsContainerControl& AItem) { return FModel.AddItem(AItem); }

int32_t TSettingsContainer::AddRadioOption(int32_t AGroup, const std::string& ACaption, int32_t ACaptionTextId,
                                           int32_t AOptionIntId, const std::string& AOptionStrId)
{
    return FModel.AddRadioOption(AGroup, ACaption, ACaptionTextId, AOptionIntId, AOptionStrId);
}

int32_t TSettingsContainer::AddListViewColumn(int32_t AListView, int32_t AColumnType, const std::string& ACaption,
                                              int32_t ACaptionTextId)
{
    return FModel.AddListViewColumn(AListView, AColumnType, ACaption, ACaptionTextId);
}

int32_t TSettingsContainer::AddListBoxEntry(int32_t AListBox, const std::string& AOptionStrId,
                                            const std::string& ACaption, int32_t ACaptionTextId)
{
    return FModel.AddListBoxEntry(AListBox, AOptionStrId, ACaption, ACaptionTextId);
}

int32_t TSettingsContainer::AddActionList(int32_t ATabIndex, const std::string& AKey, const std::string& AFolder,
                                          const std::string& AExtension, int32_t AFilterMode)
{
    TSettingsContainerControl item;
    item.Kind = TSettingsContainerItemKind::ActionList;
    item.TabIndex = ATabIndex;
    item.Key = AKey;
    // The position the wrapper will take in ActionLists, read before push_back. Example: with two
    // lists already declared, RefIndex is 2, and the wrapper's ItemIndex points back at the item.
    item.RefIndex = static_cast<int32_t>(ActionLists.size());
    const int32_t index = AddItem(item);
    TSettingsContainerActionListWrapper wrapper;
    wrapper.ItemIndex = index;
    wrapper.Folder = AFolder;
    wrapper.Extension = AExtension;
    wrapper.FilterMode = AFilterMode;
    ActionLists.push_back(wrapper);
    return index;
}

// ---- building ----

namespace {

// Layouts keep their margins where they were put: the indent goes to the
// leading edge by hand, again whenever the direction changes.
constexpr const char* kIndentProperty = "itemIndent";

void SetIndentMargins(QLayout& ALayout, int32_t AIndent, bool ARightToLeft)
{
    // The indent goes on the leading edge and kSpaceRight on the trailing edge.
    if (ARightToLeft)
        ALayout.setContentsMargins(kSpaceRight, 0, AIndent, 0);
    else
        ALayout.setContentsMargins(AIndent, 0, kSpaceRight, 0);
}

QVBoxLayout* ParentLayout(QWidget* AParent, int32_t AIndent)
{
    // An existing vertical layout is reused as it is. The indent given by its first caller stays
    // in force.
    if (auto* layout = qobject_cast<QVBoxLayout*>(AParent->layout()))
        return layout;
    auto* layout = new QVBoxLayout(AParent);
    // The indent is stored on the layout so that changeEvent can put it on the other side when the
    // direction flips.
    layout->setProperty(kIndentProperty, AIndent);
    SetIndentMargins(*layout, AIndent, AParent->isRightToLeft());
    layout->setSpacing(0);
    return layout;
}

// The space below the last widget placed, so a tab's end can widen it.
QSpacerItem* PlaceWidget(QWidget* AParent, QWidget* AWidget, int32_t AIndent, int32_t AAbove, int32_t ABelow,
                         bool AOwnWidth = false)
{
    QVBoxLayout* layout = ParentLayout(AParent, AIndent);
    layout->addSpacing(AAbove);
    // Leading edge: the left one, the right one right to left.
    layout->addWidget(AWidget, 0, AOwnWidth ? Qt::AlignLeft : Qt::Alignment());
    layout->addSpacing(ABelow);
    // Shown explicitly, since the parent may already be visible when the widget is added.
    AWidget->show();
    // The last layout item is the spacing added just above.
    return layout->itemAt(layout->count() - 1)->spacerItem();
}

} // namespace

void SettingsContainerPlaceRow(TSettingsContainer& AContainer, QWidget* AParent, QWidget* ARow)
{
    // A row gets no space above and kSpaceBelow below, at the page's indent.
    PlaceWidget(AParent, ARow, AContainer.Indent(), 0, kSpaceBelow);
}

void TSettingsContainer::CreateControls()
{
    if (FControlsCreated)
        return;
    // The indent is the width of "ww" in the page's font, so it grows with the font.
    FIndent = QFontMetrics(font()).horizontalAdvance(QStringLiteral("ww"));
    QSpacerItem* lastBelow = nullptr;
    bool lastFramed = false;
    for (size_t t = 0; t < Tabs.size(); ++t) {
        QWidget* const content = TabWidgetsOf(static_cast<int32_t>(t)).ContentPanel;
        QWidget* parent = content;
        // A new tab starts, so the previous tab's last gap becomes the end-of-tab gap: 4 pixels
        // after a framed widget, otherwise 6. The last tab's final widget keeps kSpaceBelow.
        if (lastBelow) {
            lastBelow->changeSize(0, lastFramed ? kSpaceBelowTabMemo : kSpaceBelowTab);
            lastBelow = nullptr;
        }
        for (size_t i = 0; i < Items.size(); ++i) {
            const TSettingsContainerControl& item = Items[i];
            // Tabs are walked in order and, for each tab, its included items in Items order; this
            // sets the order of widgets within each tab.
            if (item.TabIndex != static_cast<int32_t>(t) || !item.Included)
                continue;
            // The model knows where each item is placed: the tab's content or a check panel.
            parent = content;
            if (auto* panel = qobject_cast<TCheckPanel*>(ControlOf(FModel.PanelOf(static_cast<int32_t>(i)))))
                parent = panel->GetContentPanel();
            const TSettingsContainerKind& kind = SettingsContainerKind(item.Kind);
            // Kinds without a Make function get no widgets at all.
            if (!kind.Make)
                continue;
            const auto index = static_cast<int32_t>(i);
            QWidget* placed = kind.Make(*this, index, parent);
            SetControlOf(index, placed);
            if (auto* combo = qobject_cast<QComboBox*>(ControlOf(index))) {
                // A list with long entries narrows with the page instead of widening it.
                combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                combo->setMinimumContentsLength(kComboMinimumCharacters);
            }
            // True when ControlOf names a widget other than the one placed, which is possible
            // because SetControlOf keeps an earlier control. Such a framed item gets no space
            // below.
            const bool framed = ControlOf(index) != placed;
            const int32_t groupAbove = item.NewGroup ? kSpaceAboveNewGroup : kSpaceAbove;
            // The caption goes above its control. GroupSpace decides whether the group gap goes
            // above the caption or above the control.
            if (kind.CaptionLabel != TScCaptionLabel::None) {
                QWidget* caption = nullptr;
                if (kind.CaptionLabel == TScCaptionLabel::Multi) {
                    auto* multi = new TMultiLabel(parent);
                    multi->SetCaptionLeft(item.Caption);
                    multi->SetCaptionCenter("");
                    multi->SetCaptionRight("");
                    caption = multi;
                } else {
                    auto* label = new QLabel(parent);
                    label->setTextFormat(Qt::PlainText);
                    label->setWordWrap(true);
                    label->setText(Utf8ToQString(item.Caption));
                    caption = label;
                }
                caption->setProperty("tag", index);
                SetCaptionControlOf(index, caption);
                PlaceWidget(parent, caption, FIndent, kind.GroupSpace == TScGroupSpace::Label ? groupAbove : kSpaceAbove,
                            kSpaceBelow);
            }
            const int32_t above =
                kind.Row ? 0 : (kind.GroupSpace == TScGroupSpace::Control ? groupAbove : kSpaceAbove);
            lastBelow = PlaceWidget(parent, placed, FIndent, above,
                                    framed ? 0 : kSpaceBelow, kind.OwnWidth);
            lastFramed = framed;
        }
    }
    // Done once all controls exist, since groups collect controls by item index.
    GroupRadios();
    // Set before filling and writing values, because ShowValue and ValuesToControls do nothing
    // while this flag is false.
    FControlsCreated = true;
    // Edit and Delete follow the pick, the user's and the page's own.
    for (int32_t wrapper = 0; wrapper < static_cast<int32_t>(ActionLists.size()); ++wrapper)
        if (auto* box = qobject_cast<QComboBox*>(ControlOf(ActionLists[static_cast<size_t>(wrapper)].ItemIndex)))
            connect(box, &QComboBox::currentIndexChanged, this, [this, wrapper] { ShowActionListState(wrapper); });
    if (!ActionLists.empty())
        FillActionLists();
    ValuesToControls();
}

void TSettingsContainer::GroupRadios()
{
    // Qt's auto-exclusive siblings would make every radio of a tab one set.
    auto join = [](QButtonGroup* ASet, QWidget* AControl) {
        // Auto-exclusive buttons only exclude siblings that share a parent widget; the button
        // group takes over exclusivity across panels instead.
        if (auto* radio = qobject_cast<QAbstractButton*>(AControl)) {
            radio->setAutoExclusive(false);
            ASet->addButton(radio);
        }
    };
    TIntArray grouped;
    for (size_t i = 0; i < Items.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        const TSettingsContainerControl& item = Items[i];
        if (item.Kind == TSettingsContainerItemKind::RadioGroup) {
            auto* set = new QButtonGroup(this);
            for (const int32_t child : item.ChildIndexes)
                if (ValidItem(child))
                    join(set, ControlOf(child));
        } else if (SettingsContainerKindValue(item.Kind).LoneRadio && ControlOf(index) &&
                   std::find(grouped.begin(), grouped.end(), index) == grouped.end()) {
            // The model's set: the lone radios of the same place.
            auto* set = new QButtonGroup(this);
            for (const int32_t radio : FModel.LoneRadioSet(index)) {
                join(set, ControlOf(radio));
                grouped.push_back(radio);
            }
        }
    }
}

void TSettingsContainer::FillActionLists()
{
    TStrArray folders;
    for (const auto& list : ActionLists) {
        // Distinct folders are collected so that each folder is searched only once.
        const std::string folder = WithDelimiter(ActionListBaseFolder) + list.Folder;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    TFileFinderObj finder;
    for (const std::string& folder : folders) {
        finder.StartFolder = folder;
        finder.Execute();
    }
    for (int32_t wrapper = 0; wrapper < static_cast<int32_t>(ActionLists.size()); ++wrapper) {
        const TSettingsContainerActionListWrapper& list = ActionLists[static_cast<size_t>(wrapper)];
        // The prefix ends in the delimiter, so files in a sibling folder such as "lists2" do not
        // match the folder "lists".
        const std::string prefix = ActionListFolderOf(wrapper);
        TStrArray files;
        finder.GetFilesByPrefixAndExt(prefix, list.Extension, files);
        TStrArray names;
        for (const std::string& file : files)
            if (std::string name = ActionListNameOf(prefix, file, list.Extension); !name.empty())
                names.push_back(std::move(name));
        // Offered by name, whatever order the folder gives.
        std::sort(names.begin(), names.end());
        OfferActionLists(wrapper, names);
    }
}

std::string TSettingsContainer::ActionListFolderOf(int32_t AWrapper) const
{
    if (AWrapper < 0 || AWrapper >= static_cast<int32_t>(ActionLists.size()))
        return {};
    // Example, with '/' as the delimiter: base "/p" and folder "lists" give "/p/lists/". An index
    // out of range gives an empty text.
    return WithDelimiter(WithDelimiter(ActionListBaseFolder) + ActionLists[static_cast<size_t>(AWrapper)].Folder);
}

void TSettingsContainer::OfferActionLists(int32_t AWrapper, const TStrArray& ANames)
{
    if (AWrapper < 0 || AWrapper >= static_cast<int32_t>(ActionLists.size()))
        return;
    const TSettingsContainerActionListWrapper& list = ActionLists[static_cast<size_t>(AWrapper)];
    if (!ValidItem(list.ItemIndex))
        return;
    // The model gets the names before the box does.
    FModel.SetActionListNames(list.ItemIndex, ANames);
    if (auto* combo = qobject_cast<TAdvancedComboBox*>(ControlOf(list.ItemIndex))) {
        // Blocked, so currentIndexChanged does not fire during the refill; the state update is
        // done explicitly below.
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const std::string& name : ANames)
            combo->addItem(Utf8ToQString(name));
    }
    // The refilled box shows the record's list again, whoever refilled it.
    ShowValue(list.ItemIndex);
    ShowActionListState(AWrapper);
}

void TSettingsContainer::ActionListsChanged(int32_t AWrapper, const TStrArray& ANames)
{
    if (AWrapper < 0 || AWrapper >= static_cast<int32_t>(ActionLists.size()))
        return;
    const std::string folder = ActionListFolderOf(AWrapper);
    const std::string& extension = ActionLists[static_cast<size_t>(AWrapper)].Extension;
    // Offered by name, as a search of the folder offers them.
    TStrArray names = ANames;
    std::sort(names.begin(), names.end());
    // Only other wrappers that share both the folder and the extension are refilled; AWrapper
    // itself is not.
    for (int32_t other = 0; other < static_cast<int32_t>(ActionLists.size()); ++other)
        if (other != AWrapper && ActionListFolderOf(other) == folder &&
            ActionLists[static_cast<size_t>(other)].Extension == extension)
            OfferActionLists(other, names);
}

void TSettingsContainer::ShowActionListState(int32_t AWrapper)
{
    if (AWrapper < 0 || AWrapper >= static_cast<int32_t>(ActionLists.size()))
        return;
    const TSettingsContainerActionListWrapper& list = ActionLists[static_cast<size_t>(AWrapper)];
    auto* combo = qobject_cast<QComboBox*>(ControlOf(list.ItemIndex));
    if (!combo)
        return;
    // Example: 3 names and no pick make the box and both buttons visible, with the buttons
    // disabled. An empty box hides all three.
    const bool any = combo->count() > 0;
    const bool picked = combo->currentIndex() >= 0;
    combo->setVisible(any);
    for (QWidget* button : {static_cast<QWidget*>(list.ButtonEdit), static_cast<QWidget*>(list.ButtonDelete)})
        if (button) {
            button->setVisible(any);
            button->setEnabled(picked);
        }
}

bool TSettingsContainer::GetActionListInfo(int32_t AIndex, std::string& AFolder, std::string& AName,
                                           std::string& AExtension) const
{
    // Cleared first, so every false return from an invalid item leaves them empty. When the
    // control is missing, folder and extension are already filled in even though the result is
    // false.
    AFolder.clear();
    AName.clear();
    AExtension.clear();
    if (!ValidItem(AIndex))
        return false;
    const TSettingsContainerControl& item = Items[static_cast<size_t>(AIndex)];
    if (item.Kind != TSettingsContainerItemKind::ActionList || item.RefIndex < 0 ||
        item.RefIndex >= static_cast<int32_t>(ActionLists.size()))
        return false;
    const TSettingsContainerActionListWrapper& list = ActionLists[static_cast<size_t>(item.RefIndex)];
    AFolder = WithDelimiter(WithDelimiter(ActionListBaseFolder) + list.Folder);
    AExtension = list.Extension;
    auto* combo = qobject_cast<TAdvancedComboBox*>(ControlOf(item));
    if (!combo)
        return false;
    AName = QStringToUtf8(combo->currentText());
    return true;
}

void TSettingsContainer::UpdateTabCounts()
{
    // Nothing is counted before the controls exist or during a quiet write; ValuesToControls calls
    // this afterwards for that reason.
    if (!FControlsCreated || FUpdating)
        return;
    for (const int32_t tab : FModel.UpdateTabCounts())
        SetTabCaption(tab, Tabs[static_cast<size_t>(tab)]->Caption);
}

// Finds the topmost visible item control whose top is at or below the viewport's top, together
// with that top's offset. KeepPlace uses it to keep the same control at the same height after a
// change.
TSettingsContainer::TPlace TSettingsContainer::Place() const
{
    TPlace place;
    if (!FControlsCreated || !FScrollBox)
        return place;
    QWidget* viewport = FScrollBox->viewport();
    int best = INT_MAX;
    for (const TSettingsContainerItemWidgets& widgets : FItemWidgets)
        if (widgets.Control && widgets.Control->isVisible()) {
            const int y = widgets.Control->mapTo(viewport, QPoint(0, 0)).y();
            if (y >= 0 && y < best) {
                best = y;
                place = {widgets.Control, y};
            }
        }
    return place;
}

void TSettingsContainer::KeepPlace(const TPlace& APlace)
{
    if (!APlace.Control || !FScrollBox)
        return;
    // The new texts' heights first: laid out now rather than when the event
    // loop gets to it.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!APlace.Control || !APlace.Control->isVisible())
        return;
    QScrollBar* bar = FScrollBox->verticalScrollBar();
    // Example: a control that was at offset 40 and now sits at 70 moves the bar down by 30,
    // bringing it back to 40.
    bar->setValue(bar->value() + APlace.Control->mapTo(FScrollBox->viewport(), QPoint(0, 0)).y() - APlace.Offset);
}

void TSettingsContainer::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() != QEvent::LayoutDirectionChange || !FScrollContent)
        return;
    // Only layouts made by ParentLayout carry the indent property; these get their margins
    // mirrored.
    for (QWidget* parent : FScrollContent->findChildren<QWidget*>())
        if (QLayout* layout = parent->layout())
            if (const QVariant indent = layout->property(kIndentProperty); indent.isValid())
                SetIndentMargins(*layout, indent.toInt(), isRightToLeft());
}

// ---- values ----

void TSettingsContainer::FireValueChange(int32_t AReported, int32_t ATabIndex, const std::string& AText, int32_t AInt,
                                         double ADouble)
{
    // A tab index out of range reports nothing.
    if (ATabIndex < 0 || ATabIndex >= TabCount())
        return;
    const TSettingsContainerTab& tab = *Tabs[static_cast<size_t>(ATabIndex)];
    if (ExecuteValueChangeOnlyIfTabActive && !tab.Active && !tab.AlwaysExecuteValueChange)
        return;
    // Custom tabs report the item and its values; standard tabs report only the tab index and its
    // type.
    if (tab.StandardTabType == scStandardTabNone)
        FireGuarded("options page value change", OnCustomTabValueChange, this, AReported, AText, AInt, ADouble);
    else
        FireGuarded("options page value change", OnStandardTabValueChange, this, ATabIndex, tab.StandardTabType);
}

void TSettingsContainer::ControlChange(QObject* Sender)
{
    // Writes made by the page itself, inside WithUpdating, do not come back as changes.
    if (!Sender || FUpdating)
        return;
    const int32_t index = ItemIndexOf(Sender);
    if (index < 0)
        return;
    const TSettingsContainerControl& item = Items[static_cast<size_t>(index)];
    const TSettingsContainerKind& kind = SettingsContainerKind(item.Kind);
    TScReading reading;
    if (kind.Read)
        kind.Read(Sender, item, reading);
    // A kind that reads no value from the control reports nothing.
    if (!reading.HasValue)
        return;
    int32_t reported = index;
    // For choosing kinds the model records the pick. A radio option reports its group, RefIndex,
    // carrying the option's integer and name ids.
    if (kind.Chooses) {
        FModel.ChooseRadio(index);
        if (ValidItem(item.RefIndex) && SettingsContainerKindValue(item.Kind).RadioOption) {
            // An option's integer and name are its group's value.
            reading.Int = item.OptionIntId;
            reading.Text = item.OptionStrId;
            reported = item.RefIndex;
        }
    } else {
        // The event tells what the record holds: a number typed beyond the
        // range is reported as the record keeps it.
        FModel.SetValue(index, reading.Text, reading.Int);
        reading.Text = item.ValueText;
        reading.Int = item.ValueInt;
    }
    FireValueChange(reported, item.TabIndex, reading.Text, reading.Int, reading.Double);
}

void TSettingsContainer::ShowValue(int32_t AIndex)
{
    if (!FControlsCreated || !ValidItem(AIndex))
        return;
    const TSettingsContainerControl& item = Items[static_cast<size_t>(AIndex)];
    if (const auto write = SettingsContainerKind(item.Kind).Write; write && item.Included)
        WithUpdating([&] { write(*this, item); });
}

void TSettingsContainer::ButtonClick(QObject* Sender)
{
    if (const int32_t index = ItemIndexOf(Sender); index >= 0)
        FireGuarded("options page button", OnButtonClick, this, index);
}

void TSettingsContainer::ListBoxRearranged(QObject* Sender)
{
    const int32_t index = ItemIndexOf(Sender);
    auto* box = qobject_cast<TVirtualListBox*>(Sender);
    // Reordering done by the page itself while updating is ignored. The new order is reported with
    // empty values.
    if (index < 0 || !box || FUpdating)
        return;
    TIntArray order;
    box->GetItemsArray(order);
    FModel.SetList(index, order);
    FireGuarded("options page list order", OnCustomTabValueChange, this, index, std::string(), 0, 0.0);
}

std::string TSettingsContainer::MemoCaption(int32_t AIndex) const
{
    if (!ValidItem(AIndex))
        return {};
    const TSettingsContainerControl& item = Items[static_cast<size_t>(AIndex)];
    std::string caption = item.Caption;
    // Without TextLookup the raw caption is used. With it, example: tab "General" and item "Notes"
    // give "General - Notes".
    if (TextLookup) {
        caption = TextOf(item.CaptionTextId, item.Caption);
        if (item.TabIndex >= 0 && item.TabIndex < TabCount()) {
            const TSettingsContainerTab& tab = *Tabs[static_cast<size_t>(item.TabIndex)];
            caption = TextOf(tab.CaptionTextId, tab.Caption) + " - " + caption;
        }
    }
    return caption;
}

void TSettingsContainer::MemoEnlargeClick(QObject* Sender)
{
    const int32_t index = ItemIndexOf(Sender);
    if (index < 0 || !MemoEditor)
        return;
    Guarded("options page memo", [&] { MemoEditor(index, MemoCaption(index), Items[static_cast<size_t>(index)].ValueText); });
}

void TSettingsContainer::MemoDialogChange(QObject*, int32_t AControlIndex, const std::string& AText)
{
    if (!ValidItem(AControlIndex))
        return;
    const TSettingsContainerControl& item = Items[static_cast<size_t>(AControlIndex)];
    // The text changes and ValueInt is kept.
    FModel.SetValue(AControlIndex, AText, item.ValueInt);
    // The memo reports the new text as the user's change.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(ControlOf(item)))
        memo->setPlainText(Utf8ToQString(AText));
}

void TSettingsContainer::RestoreValue(int32_t AIndex, const TSettingsContainerValue& AValue)
{
    // When the model's RestoreValue returns false, nothing is shown and no event fires.
    if (!FModel.RestoreValue(AIndex, AValue))
        return;
    ShowValue(AIndex);
    const TSettingsContainerControl& item = Items[static_cast<size_t>(AIndex)];
    FireValueChange(AIndex, item.TabIndex, item.ValueText, item.ValueInt, 0.0);
}

void TSettingsContainer::ListButtonClick(QObject* Sender)
{
    auto* button = qobject_cast<TPaddingButton*>(Sender);
    if (!button)
        return;
    // The button sits inside a ListViewRow item, whose ValueInt holds the index of its list view.
    const int32_t rowIndex = ItemIndexOf(button->parentWidget());
    if (rowIndex < 0 || Items[static_cast<size_t>(rowIndex)].Kind != TSettingsContainerItemKind::ListViewRow)
        return;
    const int32_t listIndex = Items[static_cast<size_t>(rowIndex)].ValueInt;
    if (!ValidItem(listIndex) || Items[static_cast<size_t>(listIndex)].Kind != TSettingsContainerItemKind::ListView)
        return;
    const TSettingsContainerControl& list = Items[static_cast<size_t>(listIndex)];
    auto* view = dynamic_cast<TVirtualListView*>(ControlOf(list));
    if (!view)
        return;
    switch (RowButtonNumber(button)) {
    case 1: {
        TSettingsContainerVirtualListViewDialog dialog(this);
        DescribeListItemDialog(listIndex, dialog);
        dialog.OnOK = [this, listIndex](QObject*, const QStringList& AValues) {
            TStrArray values;
            for (const QString& value : AValues)
                values.push_back(QStringToUtf8(value));
            ListItemDialogOK(listIndex, values);
        };
        dialog.Execute();
        // Open windows are relabelled on a language switch; closed ones drop out.
        std::erase_if(FListItemWindows, [](const auto& AWindow) { return !AWindow.first; });
        FListItemWindows.emplace_back(dialog.Form(), listIndex);
        return;
    }
    // The view reports its new rows, which become the value.
    case 3:
        view->DeleteSelected();
        return;
    case 4:
        view->ClearItems();
        return;
    default: // button 2 edits nothing yet
        return;
    }
}

void TSettingsContainer::DescribeListItemDialog(int32_t AListIndex, TSettingsContainerVirtualListViewDialog& ADialog) const
{
    if (!ValidItem(AListIndex))
        return;
    const TSettingsContainerControl& list = Items[static_cast<size_t>(AListIndex)];
    // The dialog speaks the page's language, English without one.
    ADialog.StrCaption = Utf8ToQString(TextOf(kTextAdd, "Add"));
    ADialog.StrCancel = Utf8ToQString(TextOf(kTextCancel, "Cancel"));
    ADialog.StrOk = Utf8ToQString(TextOf(kTextOK, "OK"));
    ADialog.StrOptions = Utf8ToQString(TextOf(kTextOptions, "Options"));
    for (const int32_t child : list.ChildIndexes) {
        int32_t fieldKind = kListDialogEdit;
        std::string caption;
        if (ValidItem(child)) {
            const TSettingsContainerControl& column = Items[static_cast<size_t>(child)];
            const int32_t definition = column.AuxIndex;
            if (definition >= 0 && definition < static_cast<int32_t>(ColumnDefinitions.size())) {
                const auto& def = ColumnDefinitions[static_cast<size_t>(definition)];
                // Column type 0 is one line, 1 several lines, 2 a check box; any other one line.
                fieldKind = def.ColumnType == 1 ? kListDialogMemo
                            : def.ColumnType == 2 ? kListDialogCheckBox
                                                  : kListDialogEdit;
                // Without TextLookup a field has no caption, even when its column has one.
                caption = TextLookup ? TextOf(def.CaptionTextId, column.Caption) : std::string();
            }
        }
        // Text fields start empty; a check box starts checked.
        ADialog.AddControl(fieldKind, Utf8ToQString(caption),
                           fieldKind == kListDialogCheckBox ? QStringLiteral("1") : QString());
    }
}

void TSettingsContainer::RelabelListItemWindows()
{
    std::erase_if(FListItemWindows, [](const auto& AWindow) { return !AWindow.first; });
    for (const auto& [form, listIndex] : FListItemWindows) {
        TSettingsContainerVirtualListViewDialog texts;
        // A fresh description is built for each window, so its texts come from the current TextOf
        // lookup.
        DescribeListItemDialog(listIndex, texts);
        texts.RelabelForm(form);
    }
}

void TSettingsContainer::ListItemDialogOK(int32_t AListIndex, const TStrArray& AValues)
{
    if (!ValidItem(AListIndex))
        return;
    // The view reports the added row, which makes it part of the value.
    if (auto* view = dynamic_cast<TVirtualListView*>(ControlOf(AListIndex)))
        view->AddItem(view->GetNextFreeID(0), false, AValues, {});
}

void TSettingsContainer::ListViewToValue(int32_t AListIndex)
{
    auto* view = dynamic_cast<TVirtualListView*>(ControlOf(AListIndex));
    // Ignored when the item has no list view, and during quiet writes.
    if (!view || FUpdating)
        return;
    TStrArray2D rows;
    for (const TVirtualListViewItem& row : view->GetItems())
        rows.push_back(row.StrCells);
    // All rows become the value's text; the integer value is 0.
    FModel.SetValue(AListIndex, ListViewRowsToText(rows), 0);
    const TSettingsContainerControl& item = Items[static_cast<size_t>(AListIndex)];
    FireValueChange(AListIndex, item.TabIndex, item.ValueText, 0, 0.0);
}

void TSettingsContainer::ListViewFromValue(int32_t AListIndex)
{
    auto* view = dynamic_cast<TVirtualListView*>(ControlOf(AListIndex));
    if (!view)
        return;
    const TSettingsContainerControl& item = Items[static_cast<size_t>(AListIndex)];
    const size_t columns = item.ChildIndexes.size();
    const QSignalBlocker blocker(view);
    view->ClearItemsNoEvent();
    // The rows go in as one update, straight from the value into the list,
    // numbered from 0 as they come: asking the list for its next free number
    // would read every row for every row.
    view->BeginUpdate();
    ReserveListRows(*view, ListViewTextRowCount(item.ValueText));
    // At least one cell per row even for a list with no columns. Example: under 3 columns a
    // one-cell row is padded with two empty cells, and a longer row is cut to 3.
    const size_t cells = std::max(columns, size_t{1});
    int32_t id = 0;
    ForEachListViewRow(item.ValueText, cells, [&](TStrArray& ARow) {
        // A row has a cell per column, however the file was edited.
        ARow.resize(cells);
        view->AddItem(id++, false, std::move(ARow), {});
    });
    view->EndUpdate();
}

void TSettingsContainer::ActionListEditorChange(QObject*, int32_t AControlIndex)
{
    // Reported as a custom-tab change with empty values.
    FireGuarded("options page action list", OnCustomTabValueChange, this, AControlIndex, std::string(), 0, 0.0);
}

void TSettingsContainer::TabHeaderCheckClick(int32_t ATabID, bool AChecked)
{
    if (ATabID < 0 || ATabID >= TabCount())
        return;
    // The new check state sets Active, and also Open when OpenWithCheckBox is on; the counts are
    // updated before the event fires.
    SetTabActive(ATabID, AChecked);
    if (OpenWithCheckBox)
        SetTabOpen(ATabID, AChecked);
    UpdateTabCounts();
    FireGuarded("options page tab", OnTabActivationChange, this, ATabID, AChecked);
}

void TSettingsContainer::ValuesToControls()
{
    if (!FControlsCreated)
        return;
    WithUpdating([this] {
        // Only included items are written, each quietly.
        for (const auto& item : Items)
            if (item.Included)
                if (auto write = SettingsContainerKind(item.Kind).Write)
                    write(*this, item);
    });
    // Done outside the quiet block, since UpdateTabCounts does nothing while FUpdating is set.
    for (int32_t list = 0; list < static_cast<int32_t>(ActionLists.size()); ++list)
        ShowActionListState(list);
    UpdateTabCounts();
}

void TSettingsContainer::ResetToDefault()
{
    FModel.ResetToDefault();
    // The model is reset first, then the tab headers quietly, then every value.
    WithUpdating([this] { TabsToWidgets(); });
    ValuesToControls();
}

void TSettingsContainer::LoadSettings(TDocINI& ADocument)
{
    // A stored action list must name a list there is, with controls or without.
    if (!ActionLists.empty())
        FillActionLists();
    // The model reads the document first; the tabs and values are then shown without firing
    // events.
    FModel.LoadSettings(ADocument);
    WithUpdating([this] { TabsToWidgets(); });
    ValuesToControls();
}

void TSettingsContainer::SaveSettings(TDocINI& ADocument) { FModel.SaveSettings(ADocument); }

int32_t TSettingsContainer::OptionIntIdByStrId(int32_t AGroup, const std::string& AText, int32_t ADefault) const
{
    return FModel.OptionIntIdByStrId(AGroup, AText, ADefault);
}
