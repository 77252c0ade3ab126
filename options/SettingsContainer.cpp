// The options page: declaring, building, the value flow, load and save.

#include "SettingsContainer.h"

#include "SettingsContainerDialogs.h"
#include "SettingsContainerKinds.h"

#include "AdvancedComboBox.h"
#include "CheckPanel.h"
#include "EventGuard.h"
#include "ImageCheckBox.h"
#include "MultiLabel.h"
#include "PaddingButton.h"
#include "QorBasic.h"
#include "QorDocINI.h"
#include "QorFileFinderObjects.h"
#include "QtBridge.h"
#include "VirtualListBox.h"
#include "VirtualListView.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int32_t kSpaceAbove = 3;
constexpr int32_t kSpaceAboveNewGroup = 11;
constexpr int32_t kSpaceBelow = 3;
constexpr int32_t kSpaceRight = 8;
constexpr int32_t kSpaceBelowTab = 6;
constexpr int32_t kSpaceBelowTabMemo = 4;

std::string WithDelimiter(const std::string& AFolder)
{
    if (!AFolder.empty() && AFolder.back() == kPathDelim)
        return AFolder;
    return AFolder + kPathDelimStr;
}

bool IsIntegerText(const std::string& AText, int32_t& AValue)
{
    return !AText.empty() && TryStrToIntOrHex(AText, AValue);
}

} // namespace

// ---- tabs ----

void TSettingsContainerTab::SetOpen(bool AValue)
{
    Open = AValue;
    if (ContentPanel)
        ContentPanel->setVisible(AValue);
    if (auto* arrow = qobject_cast<TImageCheckBox*>(HeaderButton)) {
        // The box fires its event straight from SetChecked (no Qt signal), so the event is held aside.
        auto change = std::move(arrow->OnChange);
        arrow->SetChecked(AValue);
        arrow->OnChange = std::move(change);
    }
    if (AValue && ContentPanel) {
        ContentPanel->adjustSize();
        ContentPanel->update();
    }
}

void TSettingsContainerTab::SetCaption(const std::string& AValue)
{
    Caption = AValue;
    if (auto* label = qobject_cast<QLabel*>(HeaderControl))
        label->setText(Utf8ToQString(AValue));
    else if (auto* box = qobject_cast<QCheckBox*>(HeaderControl))
        box->setText(Utf8ToQString(AValue));
}

void TSettingsContainerTab::SetActive(bool AValue)
{
    Active = AValue;
    if (auto* box = qobject_cast<QCheckBox*>(HeaderControl); box && TabType == scTabTypeCheckBox) {
        const QSignalBlocker blocker(box);
        box->setChecked(AValue);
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
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScrollBox->setWidgetResizable(true);
    FScrollBox->verticalScrollBar()->setTracking(true);
    FScrollContent = new QWidget(FScrollBox.get());
    FScrollLayout = new QVBoxLayout(FScrollContent);
    FScrollLayout->setContentsMargins(0, 0, 0, 0);
    FScrollLayout->setSpacing(0);
    FScrollLayout->addStretch(1);
    FScrollBox->setWidget(FScrollContent);
    layout->addWidget(FScrollBox.get());
}

// Tabs are plain objects; their widgets go with the scroll box, before the records.
TSettingsContainer::~TSettingsContainer() = default;

void TSettingsContainer::SetShowNumberOfCheckedTabs(bool AValue)
{
    if (AValue == FShowNumberOfCheckedTabs)
        return;
    FShowNumberOfCheckedTabs = AValue;
    UpdateTabCounts();
}

void TSettingsContainer::SetStrCaptionOptionButtons(const std::string& AValue)
{
    if (AValue == FStrCaptionOptionButtons)
        return;
    FStrCaptionOptionButtons = AValue;
    for (const auto& tab : Tabs)
        if (auto* button = qobject_cast<TPaddingButton*>(tab->HeaderButton))
            button->SetCaption(AValue);
}

int32_t TSettingsContainer::TabActiveCount() const
{
    return static_cast<int32_t>(std::count_if(Tabs.begin(), Tabs.end(), [](const auto& ATab) { return ATab->Active; }));
}

std::string TSettingsContainer::TextOf(int32_t ATextId, const std::string& AFixed) const
{
    if (ATextId < 0 || !TextLookup)
        return AFixed;
    return TextLookup(ATextId);
}

void TSettingsContainer::WithUpdating(const std::function<void()>& AWrite)
{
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
    const int32_t index = AControl->property("tag").toInt(&ok);
    return ok && ValidItem(index) ? index : -1;
}

// ---- declaring ----

void TSettingsContainer::AddTabWidgets(int32_t ATabID, TSettingsContainerTab& ATab)
{
    auto* frame = new QWidget(FScrollContent);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    auto* header = new QWidget(frame);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 4, 4, 4);
    const QString caption = Utf8ToQString(ATab.Caption);
    if (ATab.TabType == scTabTypeCheckBox) {
        auto* box = new QCheckBox(caption, header);
        connect(box, &QCheckBox::clicked, this, [this, ATabID](bool AChecked) { TabHeaderCheckClick(ATabID, AChecked); });
        ATab.HeaderControl = box;
    } else {
        auto* label = new QLabel(caption, header);
        label->setTextFormat(Qt::PlainText);
        if (ATab.TabType == scTabTypeHeader) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        ATab.HeaderControl = label;
    }
    ATab.HeaderControl->setProperty("tag", ATabID);
    headerLayout->addWidget(ATab.HeaderControl);
    headerLayout->addStretch(1);
    TSettingsContainerTab* tab = &ATab;
    if (ShowOptionButtons) {
        auto* button = new TPaddingButton(header);
        button->SetAutoSize(true);
        button->SetCaption(FStrCaptionOptionButtons);
        connect(button, &QPushButton::clicked, this, [tab] { tab->SetOpen(!tab->Open); });
        ATab.HeaderButton = button;
    } else {
        auto* arrow = new TImageCheckBox(header);
        arrow->OnChange = [tab, arrow](QObject*) { tab->SetOpen(arrow->Checked()); };
        ATab.HeaderButton = arrow;
    }
    ATab.HeaderButton->setProperty("tag", ATabID);
    headerLayout->addWidget(ATab.HeaderButton);
    frameLayout->addWidget(header);
    auto* content = new QWidget(frame);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, ColorToQColor(ColorTabContentBackground));
    content->setPalette(palette);
    frameLayout->addWidget(content);
    ATab.ContentPanel = content;
    FScrollLayout->insertWidget(FScrollLayout->count() - 1, frame);
}

int32_t TSettingsContainer::AddTab(const TSettingsContainerTabDeclaration& ATab)
{
    auto tab = std::make_unique<TSettingsContainerTab>();
    tab->Key = ATab.Key;
    tab->CaptionTextId = ATab.CaptionTextId;
    tab->Caption = TextOf(ATab.CaptionTextId, ATab.Caption);
    tab->TabType = ATab.TabType == scTabTypeDefault ? DefaultTabType : ATab.TabType;
    if (tab->TabType == scTabTypeDefault)
        tab->TabType = scTabTypeCheckBox;
    tab->StandardTabType = ATab.StandardTabType;
    tab->GroupHead = ATab.GroupHead;
    tab->DefaultActive = ATab.DefaultActive;
    tab->DefaultOpen = ATab.DefaultOpen.value_or(DefaultTabOpen);
    tab->AlwaysExecuteValueChange = ATab.AlwaysExecuteValueChange;
    const auto index = static_cast<int32_t>(Tabs.size());
    AddTabWidgets(index, *tab);
    tab->SetActive(tab->DefaultActive);
    tab->SetOpen(tab->DefaultOpen);
    Tabs.push_back(std::move(tab));
    return index;
}

int32_t TSettingsContainer::AddItem(const TSettingsContainerControl& AItem)
{
    TSettingsContainerControl item = AItem;
    item.ValueText = item.DefaultText;
    item.ValueInt = item.DefaultInt;
    if (SettingsContainerKind(item.Kind).ListValue)
        item.IntList = item.IntList2;
    item.ValueSet = false;
    item.Control = nullptr;
    item.CaptionControl = nullptr;
    Items.push_back(std::move(item));
    return static_cast<int32_t>(Items.size()) - 1;
}

int32_t TSettingsContainer::AddChild(int32_t AParent, TSettingsContainerControl AChild)
{
    AChild.TabIndex = ValidItem(AParent) ? Items[static_cast<size_t>(AParent)].TabIndex : 0;
    AChild.Stored = false;
    const int32_t index = AddItem(AChild);
    if (ValidItem(AParent))
        Items[static_cast<size_t>(AParent)].ChildIndexes.push_back(index);
    return index;
}

int32_t TSettingsContainer::AddRadioOption(int32_t AGroup, const std::string& ACaption, int32_t ACaptionTextId,
                                           int32_t AOptionIntId, const std::string& AOptionStrId)
{
    TSettingsContainerControl option;
    option.Kind = 15;
    option.RefIndex = AGroup;
    option.Caption = ACaption;
    option.CaptionTextId = ACaptionTextId;
    option.OptionIntId = AOptionIntId;
    option.OptionStrId = AOptionStrId;
    return AddChild(AGroup, option);
}

// Columns and entries are invisible items: only their captions, names and definitions are read.
int32_t TSettingsContainer::AddListViewColumn(int32_t AListView, int32_t AColumnType, const std::string& ACaption,
                                              int32_t ACaptionTextId)
{
    ColumnDefinitions.push_back({AColumnType, ACaptionTextId});
    TSettingsContainerControl column;
    column.Kind = 31;
    column.Included = false;
    column.Caption = ACaption;
    column.CaptionTextId = ACaptionTextId;
    column.AuxIndex = static_cast<int32_t>(ColumnDefinitions.size()) - 1;
    return AddChild(AListView, column);
}

int32_t TSettingsContainer::AddListBoxEntry(int32_t AListBox, const std::string& AOptionStrId,
                                            const std::string& ACaption, int32_t ACaptionTextId)
{
    TSettingsContainerControl entry;
    entry.Kind = 35;
    entry.Included = false;
    entry.OptionStrId = AOptionStrId;
    entry.Caption = ACaption;
    entry.CaptionTextId = ACaptionTextId;
    return AddChild(AListBox, entry);
}

int32_t TSettingsContainer::AddActionList(int32_t ATabIndex, const std::string& AKey, const std::string& AFolder,
                                          const std::string& AExtension, int32_t AFilterMode)
{
    TSettingsContainerControl item;
    item.Kind = 36;
    item.TabIndex = ATabIndex;
    item.Key = AKey;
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

QVBoxLayout* ParentLayout(QWidget* AParent, int32_t AIndent)
{
    if (auto* layout = qobject_cast<QVBoxLayout*>(AParent->layout()))
        return layout;
    auto* layout = new QVBoxLayout(AParent);
    layout->setContentsMargins(AIndent, 0, kSpaceRight, 0);
    layout->setSpacing(0);
    return layout;
}

// The space below the last widget placed, so a tab's end can widen it.
QSpacerItem* PlaceWidget(QWidget* AParent, QWidget* AWidget, int32_t AIndent, int32_t AAbove, int32_t ABelow)
{
    QVBoxLayout* layout = ParentLayout(AParent, AIndent);
    layout->addSpacing(AAbove);
    layout->addWidget(AWidget);
    layout->addSpacing(ABelow);
    AWidget->show();
    return layout->itemAt(layout->count() - 1)->spacerItem();
}

} // namespace

void SettingsContainerPlaceRow(TSettingsContainer& AContainer, QWidget* AParent, QWidget* ARow)
{
    PlaceWidget(AParent, ARow, AContainer.Indent(), 0, kSpaceBelow);
}

void TSettingsContainer::CreateControls()
{
    if (FControlsCreated)
        return;
    FIndent = QFontMetrics(font()).horizontalAdvance(QStringLiteral("ww"));
    QSpacerItem* lastBelow = nullptr;
    bool lastFramed = false;
    for (size_t t = 0; t < Tabs.size(); ++t) {
        TSettingsContainerTab& tab = *Tabs[t];
        QWidget* parent = tab.ContentPanel;
        if (lastBelow) {
            lastBelow->changeSize(0, lastFramed ? kSpaceBelowTabMemo : kSpaceBelowTab);
            lastBelow = nullptr;
        }
        int32_t previousPlacement = 0;
        for (size_t i = 0; i < Items.size(); ++i) {
            TSettingsContainerControl& item = Items[i];
            if (item.TabIndex != static_cast<int32_t>(t) || !item.Included)
                continue;
            if (item.Placement != previousPlacement) {
                if (item.Placement == 0)
                    parent = tab.ContentPanel;
                else if (item.Placement == 1 && i > 0)
                    if (auto* panel = qobject_cast<TCheckPanel*>(Items[i - 1].Control); panel && Items[i - 1].Kind == 4)
                        parent = panel->GetContentPanel();
            }
            previousPlacement = item.Placement;
            const TSettingsContainerKind& kind = SettingsContainerKind(item.Kind);
            if (!kind.Make)
                continue;
            const auto index = static_cast<int32_t>(i);
            QWidget* placed = kind.Make(*this, index, parent);
            if (!item.Control)
                item.Control = placed;
            const bool framed = item.Control != placed;
            if (kind.Wheel)
                placed->installEventFilter(this);
            const int32_t groupAbove = item.NewGroup ? kSpaceAboveNewGroup : kSpaceAbove;
            if (kind.CaptionLabel != TScCaptionLabel::None) {
                QWidget* caption = nullptr;
                if (kind.CaptionLabel == TScCaptionLabel::Multi) {
                    auto* multi = new TMultiLabel(parent);
                    multi->SetCaptionLeft(item.Caption);
                    caption = multi;
                } else {
                    auto* label = new QLabel(parent);
                    label->setTextFormat(Qt::PlainText);
                    label->setWordWrap(true);
                    label->setText(Utf8ToQString(item.Caption));
                    caption = label;
                }
                caption->setProperty("tag", index);
                caption->installEventFilter(this);
                item.CaptionControl = caption;
                PlaceWidget(parent, caption, FIndent, kind.GroupSpace == TScGroupSpace::Label ? groupAbove : kSpaceAbove,
                            kSpaceBelow);
            }
            const int32_t above =
                kind.Row ? 0 : (kind.GroupSpace == TScGroupSpace::Control ? groupAbove : kSpaceAbove);
            lastBelow = PlaceWidget(parent, placed, FIndent, above, framed ? 0 : kSpaceBelow);
            lastFramed = framed;
        }
    }
    FControlsCreated = true;
    if (!ActionLists.empty())
        FillActionLists();
    ValuesToControls();
}

void TSettingsContainer::FillActionLists()
{
    TStrArray folders;
    for (const auto& list : ActionLists) {
        const std::string folder = WithDelimiter(ActionListBaseFolder) + list.Folder;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    TFileFinderObj finder;
    for (const std::string& folder : folders) {
        finder.StartFolder = folder;
        finder.Execute();
    }
    for (auto& list : ActionLists) {
        if (list.ItemIndex < 0 || !ValidItem(list.ItemIndex))
            continue;
        const std::string prefix = WithDelimiter(WithDelimiter(ActionListBaseFolder) + list.Folder);
        TStrArray files;
        finder.GetFilesByPrefixAndExt(prefix, list.Extension, files);
        if (auto* combo = qobject_cast<TAdvancedComboBox*>(Items[static_cast<size_t>(list.ItemIndex)].Control)) {
            const QSignalBlocker blocker(combo);
            combo->clear();
            for (const std::string& file : files)
                combo->addItem(Utf8ToQString(StringReplaceAll(StringReplaceAll(file, prefix, ""), "." + list.Extension, "")));
            combo->setVisible(!files.empty());
        }
        for (QWidget* button : {static_cast<QWidget*>(list.ButtonEdit), static_cast<QWidget*>(list.ButtonDelete)})
            if (button)
                button->setVisible(!files.empty());
    }
}

bool TSettingsContainer::GetActionListInfo(int32_t AIndex, std::string& AFolder, std::string& AName,
                                           std::string& AExtension) const
{
    AFolder.clear();
    AName.clear();
    AExtension.clear();
    if (!ValidItem(AIndex))
        return false;
    const TSettingsContainerControl& item = Items[static_cast<size_t>(AIndex)];
    if (item.Kind != 36 || item.RefIndex < 0 || item.RefIndex >= static_cast<int32_t>(ActionLists.size()))
        return false;
    const TSettingsContainerActionListWrapper& list = ActionLists[static_cast<size_t>(item.RefIndex)];
    AFolder = WithDelimiter(WithDelimiter(ActionListBaseFolder) + list.Folder);
    AExtension = list.Extension;
    auto* combo = qobject_cast<TAdvancedComboBox*>(item.Control);
    if (!combo)
        return false;
    AName = QStringToUtf8(combo->currentText());
    return true;
}

void TSettingsContainer::UpdateTabCounts()
{
    if (!FControlsCreated || FUpdating)
        return;
    TSettingsContainerTab* head = nullptr;
    int32_t count = 0;
    auto finish = [this, &head, &count] {
        if (!head)
            return;
        std::string caption = head->Caption;
        if (const size_t bracket = caption.find('('); bracket != std::string::npos)
            caption.resize(bracket > 0 ? bracket - 1 : 0);
        if (count > 0 && FShowNumberOfCheckedTabs)
            caption += " (" + std::to_string(count) + ")";
        if (caption != head->Caption)
            head->SetCaption(caption);
    };
    for (const auto& tab : Tabs) {
        if (tab->GroupHead == 1) {
            finish();
            head = tab.get();
            count = 0;
        } else if (tab->Active && tab->TabType == scTabTypeCheckBox) {
            ++count;
        }
    }
    finish();
}

bool TSettingsContainer::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::Wheel) {
        // The page scrolls; the control under the mouse does not take the wheel as well.
        auto* wheel = static_cast<QWheelEvent*>(AEvent);
        QScrollBar* bar = FScrollBox->verticalScrollBar();
        bar->setValue(bar->value() - wheel->angleDelta().y() / 10);
        return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

// ---- values ----

void TSettingsContainer::FireValueChange(int32_t AReported, int32_t ATabIndex, const std::string& AText, int32_t AInt,
                                         double ADouble)
{
    if (ATabIndex < 0 || ATabIndex >= TabCount())
        return;
    const TSettingsContainerTab& tab = *Tabs[static_cast<size_t>(ATabIndex)];
    if (ExecuteValueChangeOnlyIfTabActive && !tab.Active && !tab.AlwaysExecuteValueChange)
        return;
    if (tab.StandardTabType == scStandardTabNone)
        FireGuarded("options page value change", OnCustomTabValueChange, this, AReported, AText, AInt, ADouble);
    else
        FireGuarded("options page value change", OnStandardTabValueChange, this, ATabIndex, tab.StandardTabType);
}

void TSettingsContainer::ControlChange(QObject* Sender)
{
    if (!Sender || FUpdating)
        return;
    const int32_t index = ItemIndexOf(Sender);
    if (index < 0)
        return;
    TSettingsContainerControl& item = Items[static_cast<size_t>(index)];
    item.ValueSet = true;
    const TSettingsContainerKind& kind = SettingsContainerKind(item.Kind);
    TScReading reading;
    if (kind.Read)
        kind.Read(Sender, item, reading);
    if (!reading.HasValue)
        return;
    item.ValueText = reading.Text;
    item.ValueInt = reading.Int;
    int32_t reported = index;
    if (kind.ReportsForGroup && ValidItem(item.RefIndex)) {
        // An option's integer and name are its group's value.
        TSettingsContainerControl& group = Items[static_cast<size_t>(item.RefIndex)];
        group.ValueInt = item.OptionIntId;
        group.ValueText = item.OptionStrId;
        group.ValueSet = true;
        reading.Int = item.OptionIntId;
        reading.Text = item.OptionStrId;
        reported = item.RefIndex;
    }
    FireValueChange(reported, item.TabIndex, reading.Text, reading.Int, reading.Double);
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
    if (index < 0 || !box)
        return;
    box->GetItemsArray(Items[static_cast<size_t>(index)].IntList);
    FireGuarded("options page list order", OnCustomTabValueChange, this, index, std::string(), 0, 0.0);
}

void TSettingsContainer::MemoEnlargeClick(QObject* Sender)
{
    const int32_t index = ItemIndexOf(Sender);
    if (index < 0 || !MemoEditor)
        return;
    const TSettingsContainerControl& item = Items[static_cast<size_t>(index)];
    std::string caption = item.Caption;
    if (TextLookup) {
        caption = TextOf(item.CaptionTextId, item.Caption);
        if (item.TabIndex >= 0 && item.TabIndex < TabCount()) {
            const TSettingsContainerTab& tab = *Tabs[static_cast<size_t>(item.TabIndex)];
            caption = TextOf(tab.CaptionTextId, tab.Caption) + " - " + caption;
        }
    }
    Guarded("options page memo", [&] { MemoEditor(index, caption, item.ValueText); });
}

void TSettingsContainer::MemoDialogChange(QObject*, int32_t AControlIndex, const std::string& AText)
{
    if (!ValidItem(AControlIndex))
        return;
    TSettingsContainerControl& item = Items[static_cast<size_t>(AControlIndex)];
    item.ValueText = AText;
    // The memo reports the new text as the user's change.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(item.Control))
        memo->setPlainText(Utf8ToQString(AText));
}

void TSettingsContainer::ListButtonClick(QObject* Sender)
{
    auto* button = qobject_cast<TPaddingButton*>(Sender);
    if (!button)
        return;
    const int32_t rowIndex = ItemIndexOf(button->parentWidget());
    if (rowIndex < 0 || Items[static_cast<size_t>(rowIndex)].Kind != 32)
        return;
    const int32_t listIndex = Items[static_cast<size_t>(rowIndex)].ValueInt;
    if (!ValidItem(listIndex) || Items[static_cast<size_t>(listIndex)].Kind != 30)
        return;
    const TSettingsContainerControl& list = Items[static_cast<size_t>(listIndex)];
    auto* view = dynamic_cast<TVirtualListView*>(list.Control);
    if (!view)
        return;
    switch (RowButtonNumber(button)) {
    case 1: {
        TSettingsContainerVirtualListViewDialog dialog(this);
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
                    caption = TextLookup ? TextOf(def.CaptionTextId, column.Caption) : std::string();
                }
            }
            dialog.AddControl(fieldKind, Utf8ToQString(caption), QStringLiteral("1"));
        }
        dialog.OnOK = [this, listIndex](QObject*, const QStringList& AValues) {
            TStrArray values;
            for (const QString& value : AValues)
                values.push_back(QStringToUtf8(value));
            ListItemDialogOK(listIndex, values);
        };
        dialog.Execute();
        return;
    }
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

void TSettingsContainer::ListItemDialogOK(int32_t AListIndex, const TStrArray& AValues)
{
    if (!ValidItem(AListIndex))
        return;
    if (auto* view = dynamic_cast<TVirtualListView*>(Items[static_cast<size_t>(AListIndex)].Control))
        view->AddItem(view->GetNextFreeID(0), false, AValues, {});
}

void TSettingsContainer::ActionListEditorChange(QObject*, int32_t AControlIndex)
{
    FireGuarded("options page action list", OnCustomTabValueChange, this, AControlIndex, std::string(), 0, 0.0);
}

void TSettingsContainer::TabHeaderCheckClick(int32_t ATabID, bool AChecked)
{
    if (ATabID < 0 || ATabID >= TabCount())
        return;
    TSettingsContainerTab& tab = *Tabs[static_cast<size_t>(ATabID)];
    tab.SetActive(AChecked);
    if (OpenWithCheckBox)
        tab.SetOpen(AChecked);
    UpdateTabCounts();
    FireGuarded("options page tab", OnTabActivationChange, this, ATabID, AChecked);
}

void TSettingsContainer::ValuesToControls()
{
    if (!FControlsCreated)
        return;
    WithUpdating([this] {
        for (auto& item : Items)
            if (item.Included)
                if (auto write = SettingsContainerKind(item.Kind).Write)
                    write(*this, item);
    });
    UpdateTabCounts();
}

void TSettingsContainer::ResetToDefault()
{
    WithUpdating([this] {
        for (const auto& tab : Tabs) {
            tab->SetActive(tab->DefaultActive);
            tab->SetOpen(tab->DefaultOpen);
        }
        for (auto& item : Items)
            if (item.Included) {
                item.ValueText = item.DefaultText;
                item.ValueInt = item.DefaultInt;
                item.IntList = item.IntList2;
                item.ValueSet = false;
            }
    });
    ValuesToControls();
}

void TSettingsContainer::LoadSettings(TDocINI& ADocument)
{
    WithUpdating([&] {
        for (size_t t = 0; t < Tabs.size(); ++t) {
            TSettingsContainerTab& tab = *Tabs[t];
            if (tab.Key.empty())
                continue;
            tab.SetActive(ADocument.ReadBool(tab.Key, "active", false));
            if (tab.TabType == scTabTypeLabel)
                tab.SetActive(true);
            tab.SetOpen(ADocument.ReadBool(tab.Key, "open", false));
            for (size_t i = 0; i < Items.size(); ++i) {
                TSettingsContainerControl& item = Items[i];
                if (item.TabIndex != static_cast<int32_t>(t) || !item.Included || !item.Stored || item.Key.empty())
                    continue;
                const TSettingsContainerKind& kind = SettingsContainerKind(item.Kind);
                // A missing key keeps the value, also a list's.
                const std::string text = ADocument.ReadString(
                    tab.Key, item.Key, kind.ListValue ? ListValueToText(static_cast<int32_t>(i)) : item.ValueText);
                item.ValueText = text;
                item.ValueSet = true;
                // A list's text names entries even when it is one number.
                if (kind.ListValue) {
                    item.IntList = TextToListValue(static_cast<int32_t>(i), text);
                    continue;
                }
                int32_t value = 0;
                if (IsIntegerText(Trim(text), value))
                    item.ValueInt = value;
                else
                    item.ValueInt = kind.LoadedInt ? kind.LoadedInt(*this, static_cast<int32_t>(i), text) : 0;
            }
        }
    });
    ValuesToControls();
}

void TSettingsContainer::SaveSettings(TDocINI& ADocument)
{
    for (size_t t = 0; t < Tabs.size(); ++t) {
        const TSettingsContainerTab& tab = *Tabs[t];
        if (tab.Key.empty())
            continue;
        if (tab.TabType != scTabTypeLabel)
            ADocument.WriteBool(tab.Key, "active", tab.Active);
        ADocument.WriteBool(tab.Key, "open", tab.Open);
        for (size_t i = 0; i < Items.size(); ++i) {
            const TSettingsContainerControl& item = Items[i];
            if (item.TabIndex != static_cast<int32_t>(t) || !item.Included || !item.Stored || item.Key.empty())
                continue;
            const bool list = SettingsContainerKind(item.Kind).ListValue;
            ADocument.WriteString(tab.Key, item.Key, list ? ListValueToText(static_cast<int32_t>(i)) : item.ValueText);
        }
    }
}

int32_t TSettingsContainer::OptionIntIdByStrId(int32_t AGroup, const std::string& AText, int32_t ADefault) const
{
    if (!ValidItem(AGroup))
        return ADefault;
    for (const int32_t child : Items[static_cast<size_t>(AGroup)].ChildIndexes)
        if (ValidItem(child) && Items[static_cast<size_t>(child)].OptionStrId == AText)
            return Items[static_cast<size_t>(child)].OptionIntId;
    return ADefault;
}

std::string TSettingsContainer::ListValueToText(int32_t AList) const
{
    std::string result;
    if (!ValidItem(AList))
        return result;
    bool first = true;
    for (const int32_t value : Items[static_cast<size_t>(AList)].IntList) {
        // A value from an old or edited file may name no item at all.
        if (!ValidItem(value))
            continue;
        if (!first)
            result += '|';
        result += Items[static_cast<size_t>(value)].OptionStrId;
        first = false;
    }
    return result;
}

TIntArray TSettingsContainer::TextToListValue(int32_t AList, const std::string& AText) const
{
    TIntArray result;
    if (!ValidItem(AList))
        return result;
    const TIntArray& entries = Items[static_cast<size_t>(AList)].ChildIndexes;
    std::string text = "|" + AText + "|";
    for (const int32_t entry : entries) {
        if (!ValidItem(entry))
            continue;
        const std::string name = "|" + Items[static_cast<size_t>(entry)].OptionStrId + "|";
        if (const size_t at = text.find(name); at != std::string::npos)
            text.replace(at, name.size(), "|" + std::to_string(entry) + "|");
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        int32_t value = 0;
        // Only the list's own entries: a stored number may name anything.
        if (IsIntegerText(text.substr(start, end - start), value) &&
            std::find(entries.begin(), entries.end(), value) != entries.end() &&
            std::find(result.begin(), result.end(), value) == result.end())
            result.push_back(value);
        start = end + 1;
    }
    return result;
}
