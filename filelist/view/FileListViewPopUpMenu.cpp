// The file list view's standard popup menu: built once when switched on,
// entries shown or hidden by the list's state before it opens.

#include "FileListView.h"

#include "FileListViewCellTexts.h"
#include "QtBridge.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <array>

namespace {

// Each action's data holds its tag. An action without data converts to 0, which no tag uses.
// Standard entries run from 1 to kTagSeparator, and host items take kTagHost plus their index in
// PopUpCustomItems.
enum TPopUpTag : int32_t {
    kTagOpen = 1,
    kTagOpenFolder,
    kTagRemoveAll,
    kTagRemoveSelected,
    kTagRemoveNotSelected,
    kTagRemoveWithStatus,
    kTagRemoveWithOtherStatus,
    kTagRemoveNonexistent,
    kTagCopy,
    kTagProperties,
    kTagAddFiles,
    kTagSearchFolder,
    kTagExport,
    kTagImport,
    kTagFilter,
    kTagColumns,
    kTagSeparator,
    kTagHost = 100,
};

// When an entry is shown, by what the list holds and allows.
struct TPopUpState {
    bool HasItems = false;
    bool HasSelection = false;
    bool StatusShown = false;
    // Must be set before any Shown test runs, because AddingOptions and the option lambdas
    // dereference it.
    const TFileListViewStore* Store = nullptr;
};

// One row per standard entry: its tag, its caption, whether "..." follows,
// when it is shown, and the English caption it shows while its text is
// empty (a text that starts empty, before the host sets a language).
struct TPopUpEntry {
    int32_t Tag;
    std::string TFileListViewStrRes::*Caption;
    bool Ellipsis;
    // Null only for separators. FindEntry never returns a separator, so Shown is set wherever it
    // is called.
    bool (*Shown)(const TPopUpState&);
    // Only the Filter entry sets one; for the others, an empty text stays empty.
    const char* Untranslated = "";
};

bool WithSelection(const TPopUpState& AState) { return AState.HasSelection; }
bool WithItems(const TPopUpState& AState) { return AState.HasItems; }
// Status removal needs items and a shown status column.
bool WithStatus(const TPopUpState& AState) { return AState.HasItems && AState.StatusShown; }
bool AddingOptions(const TPopUpState& AState) { return AState.Store->Options().ShowPopUpMenuFileAddingOptions; }

// This order is the menu order, placed between the host items at Position 0 and those at Position
// 1. Separators stand between groups, and CollapseSeparators hides those left without shown
// neighbours.
const TPopUpEntry kEntries[] = {
    {kTagOpen, &TFileListViewStrRes::StrOpen, true,
     [](const TPopUpState& AState) { return AState.Store->Options().ShowPopUpMenuOpenFile && AState.HasSelection; }},
    {kTagSeparator, nullptr, false, nullptr},
    {kTagAddFiles, &TFileListViewStrRes::StrAddFiles, true, AddingOptions},
    {kTagSearchFolder, &TFileListViewStrRes::StrSearchFolder, true, AddingOptions},
    {kTagSeparator, nullptr, false, nullptr},
    {kTagRemoveSelected, &TFileListViewStrRes::StrRemoveSelected, false, WithSelection},
    {kTagRemoveNotSelected, &TFileListViewStrRes::StrRemoveNotSelected, false, WithSelection},
    {kTagRemoveWithStatus, &TFileListViewStrRes::StrRemoveWithStatus, false, WithStatus},
    {kTagRemoveWithOtherStatus, &TFileListViewStrRes::StrRemoveWithOtherStatus, false, WithStatus},
    {kTagRemoveNonexistent, &TFileListViewStrRes::StrRemoveNonexistent, false, WithItems},
    {kTagRemoveAll, &TFileListViewStrRes::StrRemoveAll, false, WithItems},
    {kTagSeparator, nullptr, false, nullptr},
    {kTagImport, &TFileListViewStrRes::StrImportFileList, true,
     [](const TPopUpState& AState) { return AState.Store->Options().AllowFileListImport; }},
    {kTagExport, &TFileListViewStrRes::StrExportFileList, true,
     [](const TPopUpState& AState) { return AState.Store->Options().AllowFileListExport && AState.HasItems; }},
    {kTagSeparator, nullptr, false, nullptr},
    {kTagCopy, &TFileListViewStrRes::StrCopyToClipboard, false, WithSelection},
    {kTagOpenFolder, &TFileListViewStrRes::StrOpenContainingFolder, false, WithSelection},
    {kTagSeparator, nullptr, false, nullptr},
    {kTagProperties, &TFileListViewStrRes::StrProperties, true, WithSelection},
    {kTagFilter, &TFileListViewStrRes::StrFilter, true, AddingOptions, "Filter"},
    {kTagColumns, &TFileListViewStrRes::StrColumns, true,
     [](const TPopUpState& AState) { return AState.Store->Options().AllowColumnCustomization; }},
};

const TPopUpEntry* FindEntry(int32_t ATag)
{
    // All separators share one tag and are excluded; every other tag occurs once, so the first
    // match is the entry.
    for (const TPopUpEntry& entry : kEntries)
        if (entry.Tag == ATag && entry.Tag != kTagSeparator)
            return &entry;
    return nullptr;
}

// For a top-level action this is its tag; for an action in a status submenu it is the status
// index.
int32_t TagOf(const QAction* AAction) { return AAction->data().toInt(); }

// Separators only between shown entries: none leading, trailing or doubled.
void CollapseSeparators(QMenu& AMenu)
{
    // One pass: every separator is hidden, the first one after a shown entry becomes pending, and
    // it is shown again only if another shown entry follows. For A, sep, sep, hidden B, C, the
    // first separator is shown and the second stays hidden; a trailing separator never shows.
    QAction* pending = nullptr;
    bool anyShown = false;
    for (QAction* action : AMenu.actions()) {
        if (action->isSeparator()) {
            action->setVisible(false);
            if (anyShown && !pending)
                pending = action;
            continue;
        }
        if (!action->isVisible())
            continue;
        if (pending)
            pending->setVisible(true);
        pending = nullptr;
        anyShown = true;
    }
}

} // namespace

void TFileListView::SetShowStandardPopUpMenu(bool AValue)
{
    Change([this, AValue](TFileListViewStore& AStore) {
        // The same value rebuilds and frees nothing.
        if (AStore.Options().ShowStandardPopUpMenu == AValue)
            return;
        AStore.SetShowStandardPopUpMenu(AValue);
        // When switched off, the menu goes to FreeWhenIdle instead of being destroyed here, and
        // popUpMenu_ becomes null, which contextMenuEvent treats as having no standard menu.
        if (AValue)
            RebuildPopUpMenu();
        else
            FreeWhenIdle(popUpMenu_.release());
    });
}

void TFileListView::RebuildPopUpMenu()
{
    // The menu in use may be the one whose entry runs this.
    FreeWhenIdle(popUpMenu_.release());
    // Captions start empty and are filled by SetPopUpMenuCaptions at the end.
    popUpMenu_ = std::make_unique<QMenu>();
    QMenu& menu = *popUpMenu_;
    auto addEntry = [this, &menu](int32_t ATag) {
        QAction* action = menu.addAction(QString());
        action->setData(ATag);
        connect(action, &QAction::triggered, this,
                [this, ATag] { RunHandler("a popup menu command", [this, ATag] { PopUpClick(ATag); }); });
        return action;
    };
    const auto& hostItems = spr_.PopUpCustomItems;
    // Host items with Position 0 come before all standard entries; a Position other than 0 or 1 is
    // never added.
    for (size_t i = 0; i < hostItems.size(); ++i)
        if (hostItems[i].Position == 0)
            addEntry(kTagHost + static_cast<int32_t>(i));
    for (const TPopUpEntry& entry : kEntries) {
        if (entry.Tag == kTagSeparator) {
            menu.addSeparator()->setData(kTagSeparator);
        } else if (entry.Tag == kTagRemoveWithStatus || entry.Tag == kTagRemoveWithOtherStatus) {
            // The two status removal entries are submenus whose menu action carries the entry tag.
            // Each holds one action per StatusTexts entry, and that action's data is the status
            // index.
            QMenu* submenu = menu.addMenu(QString());
            submenu->menuAction()->setData(entry.Tag);
            const bool equal = entry.Tag == kTagRemoveWithStatus;
            for (size_t status = 0; status < store_.StatusTexts.size(); ++status) {
                QAction* action = submenu->addAction(QString());
                action->setData(static_cast<int32_t>(status));
                // These call RemoveWithStatus directly instead of PopUpClick; equal is true for
                // the with-status entry and false for the with-other-status entry.
                connect(action, &QAction::triggered, this, [this, status, equal] {
                    RunHandler("a popup menu command",
                               [this, status, equal] { RemoveWithStatus(static_cast<int32_t>(status), equal); });
                });
            }
        } else {
            addEntry(entry.Tag);
        }
    }
    bool separated = false;
    for (size_t i = 0; i < hostItems.size(); ++i) {
        if (hostItems[i].Position != 1)
            continue;
        // Host items at Position 1 follow a single separator, added before the first of them only.
        if (!separated)
            menu.addSeparator()->setData(kTagSeparator);
        separated = true;
        addEntry(kTagHost + static_cast<int32_t>(i));
    }
    SetPopUpMenuCaptions();
}

void TFileListView::SetPopUpMenuCaptions()
{
    if (!popUpMenu_)
        return;
    for (QAction* action : popUpMenu_->actions()) {
        const int32_t tag = TagOf(action);
        // Host items take their caption as given; an index past PopUpCustomItems leaves the old
        // text.
        if (tag >= kTagHost) {
            const auto index = static_cast<size_t>(tag - kTagHost);
            if (index < spr_.PopUpCustomItems.size())
                action->setText(Utf8ToQString(spr_.PopUpCustomItems[index].Caption));
        } else if (const TPopUpEntry* entry = FindEntry(tag)) {
            const std::string& text = store_.TextRes.*entry->Caption;
            // An empty text falls back to Untranslated, and "..." is appended when Ellipsis is
            // set, so StrOpen with an empty text shows just "...".
            const std::string caption = text.empty() ? std::string(entry->Untranslated) : text;
            action->setText(Utf8ToQString(caption + (entry->Ellipsis ? "..." : "")));
            QMenu* submenu = action->menu();
            // The status submenu is captioned only while its action count matches StatusTexts;
            // otherwise its texts stay as they are until RebuildPopUpMenu runs.
            if (submenu && submenu->actions().size() == static_cast<qsizetype>(store_.StatusTexts.size()))
                for (QAction* statusAction : submenu->actions())
                    statusAction->setText(Utf8ToQString(store_.StatusTexts[static_cast<size_t>(TagOf(statusAction))]));
        }
    }
}

void TFileListView::PreparePopUpMenu()
{
    if (!popUpMenu_)
        return;
    TPopUpState state;
    state.Store = &store_;
    state.HasItems = store_.GetItemCount() > 0;
    state.HasSelection = selectionModel()->hasSelection();
    state.StatusShown = store_.IsColumnShown(TFileListViewColumnType::flvColStatus);
    // The statuses some item has: the two status submenus offer only those.
    std::array<bool, 11> present{};
    // Statuses 0 to 10 are tracked. An item whose status is outside that range marks nothing, and
    // status actions beyond that range stay hidden.
    for (const TFileListViewItem& item : store_.Items)
        if (item.Status >= 0 && item.Status < static_cast<int32_t>(present.size()))
            present[static_cast<size_t>(item.Status)] = true;
    for (QAction* action : popUpMenu_->actions()) {
        const int32_t tag = TagOf(action);
        if (tag >= kTagHost) {
            const auto index = static_cast<size_t>(tag - kTagHost);
            const TFileListViewPopUpCustomItem* item =
                index < spr_.PopUpCustomItems.size() ? &spr_.PopUpCustomItems[index] : nullptr;
            // OnlyWithSelection takes precedence over OnlyWithItems. An item with neither flag is
            // always shown, and a tag past PopUpCustomItems is hidden.
            action->setVisible(item && (item->OnlyWithSelection ? state.HasSelection
                                        : item->OnlyWithItems   ? state.HasItems
                                                                : true));
            continue;
        }
        const TPopUpEntry* entry = FindEntry(tag);
        if (!entry)
            continue;
        // A status submenu's entry follows its Shown test, and within it each status shows only if
        // some item has that status.
        action->setVisible(entry->Shown(state));
        QMenu* submenu = action->menu();
        if (submenu && submenu->actions().size() == static_cast<qsizetype>(store_.StatusTexts.size())) {
            for (QAction* statusAction : submenu->actions()) {
                const auto status = static_cast<size_t>(TagOf(statusAction));
                statusAction->setVisible(status < present.size() && present[status]);
            }
        }
    }
    // Runs last, because it reads the visibility set above.
    CollapseSeparators(*popUpMenu_);
}

void TFileListView::contextMenuEvent(QContextMenuEvent* AEvent)
{
    if (!popUpMenu_) {
        QTableView::contextMenuEvent(AEvent);
        return;
    }
    CloseCellEditor();
    PreparePopUpMenu();
    // popup returns at once; the chosen entry's triggered signal runs the command later.
    popUpMenu_->popup(AEvent->globalPos());
    // Accepted so that the event does not also reach the parent widget.
    AEvent->accept();
}

void TFileListView::PopUpClick(int32_t ATag)
{
    // Standard tags are handled first; any other tag is tried as a host item.
    switch (ATag) {
    case kTagOpen: OpenSelected(); return;
    case kTagOpenFolder: OpenContainingFolders(); return;
    case kTagRemoveAll: RemoveAll(); return;
    case kTagRemoveSelected: RemoveSelected(); return;
    case kTagRemoveNotSelected: RemoveNotSelected(); return;
    case kTagRemoveNonexistent: RemoveNonexistent(); return;
    case kTagCopy: CopySelectedToClipboard(); return;
    case kTagProperties: ShowSelectedProperties(); return;
    case kTagAddFiles: ShowAddFilesDialog(); return;
    case kTagSearchFolder: ShowSearchFolderDialog(); return;
    case kTagExport: ShowExportDialog(); return;
    case kTagImport: ShowImportDialog(); return;
    case kTagFilter: ShowFilterOptionsDialog(); return;
    case kTagColumns: ShowColumnsDialog(); return;
    default: break;
    }
    const auto index = static_cast<size_t>(ATag - kTagHost);
    // For ATag below kTagHost, index wraps to a huge value, so that case is rejected by the first
    // test. Without OnPopUpClick nothing runs.
    if (ATag < kTagHost || index >= spr_.PopUpCustomItems.size() || !OnPopUpClick)
        return;
    const int32_t id = spr_.PopUpCustomItems[index].ID;
    // The host gets the selected row, its item index, and the item's ID and path. With no selected
    // row, or a row that maps to no item, it gets -1, -1, 0 and an empty path.
    const int32_t row = SelectedRow();
    const int32_t item = row >= 0 ? RowToDataIndex(store_, row) : -1;
    if (item >= 0 && item < store_.GetItemCount()) {
        const TFileListViewItem& record = store_.Items[static_cast<size_t>(item)];
        const int32_t recordID = record.ID;
        const std::string path = record.Path.str();
        store_.CallEvent(OnPopUpClick, id, row, item, recordID, path);
    } else {
        store_.CallEvent(OnPopUpClick, id, -1, -1, 0, std::string());
    }
}
