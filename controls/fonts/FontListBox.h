#pragma once
// An owner-drawn list of fonts with its own vertical scroll bar: each item
// shows a sample text in the item's face and, optionally, a subtitle (usually
// the font's name) in a plain font. Items differ in height (a sample may have
// several lines, split at CR LF), so heights are measured while painting and
// forgotten by every setter that changes the layout. In owner-data mode the
// owner gives every item's texts through OnData when the item is drawn, and
// the selected item's name when a selection is reported (the keys may select
// an item no paint has reached).
//
// The scroll bar's page step is the large change: how many items the last
// paint fitted below the top item, at least 1 so that Page Down always moves.
// Its range follows every change of the layout (sizes, spacings, the texts
// shown, the control's height): its last position is the top item that shows
// the last items down to the list's bottom. When every item fits, the bar is
// hidden.
//
// The list has a single plain border; items, their heights and the scroll bar
// live inside it, and positions given to or read from the list (item tops,
// clicks) are those of the whole control.

#include "QorFontManager.h"
#include "QtBridge.h"

#include <QFrame>
#include <QScrollBar>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TFontListBoxItemInfoRec {
    bool Selected = false;
    // Pixels; 0 until the item is painted.
    int32_t Height = 0;
    std::string FontName;
};
using TFontListBoxItemInfoRecArr = std::vector<TFontListBoxItemInfoRec>;

using TFontListBoxOnDataProc =
    std::function<void(QObject* Sender, std::string& AFontName, std::string& ATextFont, std::string& ATextSubTitle,
                       TFontStyles& AFontStyles, int32_t AIndex)>;
using TFontListBoxSelectItemProc = std::function<void(QObject* Sender, const std::string& AFontName)>;

class TFontListBox : public QFrame {
    Q_OBJECT

public:
    explicit TFontListBox(QWidget* AParent = nullptr);

    // Kept for callers; no key handling reads it.
    bool AllowDelKey = false;
    bool MultiSelect = false;
    bool OwnerData = false;

    TFontListBoxOnDataProc OnData;
    TFontListBoxSelectItemProc OnSelectFont;
    std::function<void(QObject* Sender, int& AKey, Qt::KeyboardModifiers AShift)> OnKeyDown;

    const std::string& InitialFontName() const { return initialFontName_; }
    void SetInitialFontName(const std::string& AName) { initialFontName_ = AName; }

    int32_t Count() const { return count_; }
    // An equal value does nothing; outside owner-data mode the count stays but
    // the items are reset all the same.
    void SetCount(int32_t ACount);
    // Rebuilds the item records for the current count, unselected and
    // unmeasured, with no current item, and repaints.
    void ResetItems();

    int32_t ItemIndex() const { return itemIndex_; }
    const TFontListBoxItemInfoRecArr& Items() const { return items_; }
    int32_t TopIndex() const { return topIndex_; }
    QScrollBar* ScrollBar() const { return scrollBar_; }
    int32_t LargeChange() const { return scrollBar_->pageStep(); }

    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor AColor);
    // 0 draws samples in the control's own size.
    int32_t FontSize() const { return fontSize_; }
    void SetFontSize(int32_t ASize) { SetLayoutValue(fontSize_, ASize); }
    TColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor AColor);
    TColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(TColor AColor);
    TColor SelectionFillColor() const { return selectionFill_; }
    int32_t SpacingBetweenItems() const { return spacingBetweenItems_; }
    void SetSpacingBetweenItems(int32_t AValue) { SetLayoutValue(spacingBetweenItems_, AValue); }
    int32_t SpacingInItems() const { return spacingInItems_; }
    void SetSpacingInItems(int32_t AValue) { SetLayoutValue(spacingInItems_, AValue); }
    bool ShowFont() const { return showFont_; }
    void SetShowFont(bool AValue) { SetLayoutValue(showFont_, AValue); }
    bool ShowSubTitle() const { return showSubTitle_; }
    void SetShowSubTitle(bool AValue) { SetLayoutValue(showSubTitle_, AValue); }
    int32_t SubTitleFontSize() const { return subTitleFontSize_; }
    void SetSubTitleFontSize(int32_t AValue) { SetLayoutValue(subTitleFontSize_, AValue); }
    const std::string& SubTitleFont() const { return subTitleFont_; }
    // Another face measures otherwise: the heights are forgotten as for a size.
    void SetSubTitleFont(const std::string& AName) { SetLayoutValue(subTitleFont_, AName); }
    TColor SubTitleFontColor() const { return subTitleFontColor_; }
    void SetSubTitleFontColor(TColor AColor);

    void SelectAll();
    void DeselectAll();
    void SelectIndex(int32_t AIndex, bool AClearOthers);
    void MoveSelection(bool AClearOthers, bool AUp);
    void NotifyFontSelected();
    void MakeItemVisible(int32_t AIndex);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;

private:
    template <typename T> void SetLayoutValue(T& AField, T AValue)
    {
        if (AField == AValue)
            return;
        AField = AValue;
        ForgetHeights();
        update();
    }
    void ForgetHeights();
    void UpdateSelectionFill();
    // The item's measured height, or the height its texts take in the layout
    // painting gives them (fetched through OnData) while it is not measured.
    int32_t ItemHeight(int32_t AIndex);
    // Fits items from the last one up into the list, when the layout changed
    // since the last fit, and makes the bar's maximum the first item of that
    // bottom page.
    void EnsureBottomFit();
    // Sets the bar's maximum without its signal; a position it pulls back
    // moves the top index along. The bar shows only with something to scroll.
    void SetScrollMaximum(int32_t AMaximum);
    QFont SampleFont(const std::string& AFamily, TFontStyles AStyles) const;
    QFont SubTitleQFont() const;
    // AY from the top of the control.
    int32_t ItemAt(int32_t AY) const;
    // The height items are fitted into: the control's less its border.
    int32_t ListHeight() const { return contentsRect().height(); }

    std::string initialFontName_;
    int32_t count_ = 0;
    TColor fontColor_ = 0;
    int32_t fontSize_ = 0;
    TColor highlightColor_ = 0xFFEBD7;
    TColor backgroundColor_ = 0xFFFFFF;
    TColor selectionFill_ = 0xFFEBD7;
    int32_t itemIndex_ = -1;
    int32_t spacingBetweenItems_ = 8;
    int32_t spacingInItems_ = 4;
    bool showFont_ = true;
    bool showSubTitle_ = false;
    std::string subTitleFont_;
    TColor subTitleFontColor_ = 0x808080;
    int32_t subTitleFontSize_ = 0;
    int32_t topIndex_ = 0;
    TFontListBoxItemInfoRecArr items_;
    bool bottomFitKnown_ = false;
    QScrollBar* scrollBar_;
};
