#pragma once
// The colour list control: a list of colours, each item drawn as a small
// swatch followed by the colour's value in a chosen colour model. It reads and
// writes colour list files, refuses duplicates when asked, lets the user move
// the current item by dragging, deletes items with keys, and reports the
// user's selection through OnSelectColor.
//
// A QListView over a model of TColor values (the store of
// AdvancedColorListBoxFile.h). Selection changes made by code (loading,
// deleting, SetSelectedColor) fire nothing; only the user's do.

#include "AdvancedColorListBoxFile.h"
#include "QorColorFuncs.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TAdvancedColorListBoxColorFormat { cfHEX, cfRGB, cfRGBP, cfCMYK, cfCMY, cfHSV, cfTColor, cfXYZ };

using TAdvancedColorListBoxSelectColorProc = std::function<void(QObject* Sender, int32_t AIndex, TColor AColor)>;

// The item text of a colour in a format ("#FF8000", "255 128 000", ...).
std::string ColorListItemText(TColor AColor, TAdvancedColorListBoxColorFormat AFormat, int32_t ADecimalPlaces);

class QMimeData;

// The local paths among the URLs of dropped data, in their order; other URLs
// are left out.
std::vector<std::string> LocalFileNamesOf(const QMimeData* AData);

class QDropEvent;

// Takes a drag or drop of local files as a copy (the picker reads the files,
// it never takes them): true when accepted; a drag of no local file, or from
// a source that offers no copy, is ignored.
bool AcceptFilesAsCopy(QDropEvent* AEvent);

class TColorListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TColorListModel(QObject* AParent = nullptr);

    TColorListStore& Store() { return FStore; }
    const TColorListStore& Store() const { return FStore; }

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    // DisplayRole: the item text in the current format; UserRole: the TColor.
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    // Items can be dragged (the list moves the current one itself).
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

    TAdvancedColorListBoxColorFormat Format = TAdvancedColorListBoxColorFormat::cfHEX;
    int32_t DecimalPlaces = 2;

    // Model steps around the store's changes.
    int32_t AddColor(TColor AColor);
    void SetColor(int32_t AIndex, TColor AColor);
    void ClearColors();
    void RemoveFlagged(const std::vector<bool>& AFlags);
    void MoveColor(int32_t AFrom, int32_t ATo);
    // Loads a file through the store; the rows it appends arrive in one step.
    TColorListFileResult LoadFromFile(const std::string& AFileName, bool AClearFirst);
    void Repaint();

private:
    TColorListStore FStore;
};

class TAdvancedColorListBox : public QListView {
    Q_OBJECT

public:
    explicit TAdvancedColorListBox(QWidget* AParent = nullptr);

    int32_t AddColor(TColor AColor);
    int32_t IndexOfColor(TColor AColor) const;
    int32_t Count() const;
    // Every colour, in list order.
    const std::vector<TColor>& Colors() const;
    // The index must lie within the list.
    TColor GetItemColor(int32_t AIndex) const;
    void SetItemColor(int32_t AIndex, TColor AColor);
    void ClearColors();
    void DeleteSelectedColors();
    void DeleteNotSelected();
    bool SaveToFile(const std::string& AFileName) const;
    // False when the file does not exist or cannot be read; the list then
    // stays as it was, also when clearing was asked.
    bool LoadFromFile(const std::string& AFileName, bool AClearFirst);
    // LoadFromFile with the reason a file was not loaded.
    TColorListFileResult LoadListFile(const std::string& AFileName, bool AClearFirst);
    void SetColorFormatText(const std::string& AName);

    TColor GetSelectedColor() const;
    void SetSelectedColor(TColor AColor);

    bool AllowDuplicates() const;
    void SetAllowDuplicates(bool AValue);
    bool AllowItemRearranging() const { return FAllowItemRearranging; }
    void SetAllowItemRearranging(bool AValue);
    bool AllowDelKey() const { return FAllowDelKey; }
    void SetAllowDelKey(bool AValue) { FAllowDelKey = AValue; }
    int32_t ColorRectWidth() const { return FColorRectWidth; }
    void SetColorRectWidth(int32_t AValue);
    int32_t ColorRectOffset() const { return FColorRectOffset; }
    void SetColorRectOffset(int32_t AValue);
    TAdvancedColorListBoxColorFormat ColorFormat() const { return FModel->Format; }
    void SetColorFormat(TAdvancedColorListBoxColorFormat AValue);
    int32_t DecimalPlaces() const { return FModel->DecimalPlaces; }
    void SetDecimalPlaces(int32_t AValue);
    int32_t ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int32_t AValue);
    // The current item ("item index"), -1 when none.
    int32_t ItemIndex() const;
    bool Selected(int32_t AIndex) const;

    TAdvancedColorListBoxSelectColorProc OnSelectColor;
    // Files dragged in from outside (local paths, in the order given).
    std::function<void(QObject* Sender, const std::vector<std::string>& AFileNames)> OnDropFiles;

    // Rearranging: accepted while an item is current and rearranging is on.
    bool ListDragOver() const;
    // Moves the current item to the item at the point (viewport coordinates),
    // or to the end when no item is there.
    void ListDragDrop(int AX, int AY);

    // The width an item's swatch and text take, with the text's offsets.
    int ItemTextExtent() const;
    QSize minimumSizeHint() const override;

    // Draws one item as the list shows it (used by the view's delegate).
    void DrawItem(QPainter& APainter, int32_t AIndex, const QRect& ARect, bool ASelected) const;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void selectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected) override;
    void startDrag(Qt::DropActions ASupportedActions) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;

private:
    // Selection changes inside it are the code's, not the user's.
    class TCodeChange {
    public:
        explicit TCodeChange(TAdvancedColorListBox& AList) : FList(AList) { ++FList.FCodeChanges; }
        ~TCodeChange() { --FList.FCodeChanges; }

    private:
        TAdvancedColorListBox& FList;
    };

    void DoSelectionChange(bool AUser);
    void SelectCurrent(int32_t AIndex);

    TColorListModel* FModel;
    bool FAllowItemRearranging = true;
    bool FAllowDelKey = true;
    int32_t FColorRectWidth = 14;
    int32_t FColorRectOffset = 3;
    int32_t FItemHeight = 21;
    TColor FSelectedColor = 0;
    bool FWindowExists = false;
    int FCodeChanges = 0;
};
