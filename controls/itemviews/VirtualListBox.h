#pragma once
// A list box whose items live in an array of records rather than in the list's
// strings: the list itself holds one empty item per record and draws each row
// from its record. The user deletes the selected items with Delete, selects all
// with Ctrl+A, and drags items within the list to reorder them; the owner may
// veto deletions and reorderings, and stores and restores the order as a list
// of integer ids.
//
// Reordering by drag and drop does not use Qt's own internal move: the drop is
// handled here, the new order is worked out by RearrangedOrder and applied
// through SetItemsOrder, and the drop is reported as a copy so that the drag
// source never removes rows itself.

#include "QtBridge.h"

#include "QorTypes.h"

#include <QListWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TVirtualListBoxItem {
    int32_t UserValue = 0; // kept for the owner; the list box never reads it
    std::string StrID;     // handed to the delete event
    int32_t IntID = 0;     // the key of the order operations
    std::string Caption;
    bool Enabled = true; // drawn black when enabled, grey when not
};

using TVirtualListBoxItems = std::vector<TVirtualListBoxItem>;

// The order (as old indices) after dropping the selected items in front of the
// item at ATarget, or at the end for -1: first the unselected items before the
// target, then the selected ones, then the other unselected ones, each group in
// its old order.
TIntArray RearrangedOrder(const std::vector<bool>& ASelected, int ATarget);

class TVirtualListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TVirtualListBox(QWidget* AParent = nullptr);

    const TVirtualListBoxItems& Items() const { return FItems; }

    int AddItem(const std::string& ACaption, int32_t AIntID, const std::string& AStrID, bool AEnabled,
                int32_t AUserValue);
    int IndexOfIntId(int32_t AIntID) const;
    // AList becomes the integer ids in display order.
    void GetItemsArray(TIntArray& AList) const;
    // Puts the records in the order of the ids in AList. A longer list first
    // loses the ids no record carries, a shorter one gets the ids of the missing
    // records appended (AList is changed either way). False, with the records
    // unchanged, when the numbers still differ or an id is unknown or repeated;
    // True otherwise, also when the order stays the same.
    bool SetItemsArray(TIntArray& AList);
    // Record k becomes the old record ANewOrder[k]. False, changing nothing,
    // unless ANewOrder is a permutation of the record indices.
    bool SetItemsOrder(const TIntArray& ANewOrder);
    // Deletes the selected records, or with AInvert the unselected ones.
    void DeleteItems(bool AInvert);
    void DeleteSelected() { DeleteItems(false); }
    void ClearItems();
    void SyncItemCount();

    bool AllowDelKey() const { return FAllowDelKey; }
    void SetAllowDelKey(bool AValue) { FAllowDelKey = AValue; }
    bool AllowItemRearranging() const { return FAllowItemRearranging; }
    void SetAllowItemRearranging(bool AValue);
    // Off: one item at a time; on: extended selection.
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool AValue);
    // 0 takes the text height.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int AValue);
    int RowHeight() const;

    TColor ColorHighlight = clHighlight;
    // Stored for the owner; rows are drawn in black and grey whatever they hold.
    TColor ColorFontEnabled = 0;
    TColor ColorFontDisabled = 0x808080;
    TColor ColorFontHighlightEnabled;
    TColor ColorFontHighlightDisabled;

    QSize sizeHint() const override;

    std::function<void(QObject* Sender, int AItemIndex, int32_t AIntID, const std::string& AStrID,
                       bool& ACanDelete)>
        OnDeleteItem;
    std::function<void(QObject* Sender)> OnDeletionDone;
    std::function<void(QObject* Sender, const TIntArray& ANewOrder, bool& ACanRearrange)> OnRearrangingInit;
    std::function<void(QObject* Sender)> OnRearrangingDone;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& AItems) const override;
    QStringList mimeTypes() const override;

private:
    friend class TVirtualListBoxDelegate;
    void DrawItem(QPainter& APainter, int AIndex, const QRect& ARect, bool ASelected) const;
    bool IsOwnDrag(const QDropEvent& AEvent) const;
    std::vector<bool> SelectedFlags() const;

    TVirtualListBoxItems FItems;
    bool FAllowDelKey = true;
    bool FAllowItemRearranging = true;
    int FItemHeight = 0;
};
