/*
 * Paints and drives the font list declared in FontListBox.h. paintEvent draws items from topIndex_
 * down and records each item's height. ItemHeight measures items no paint has reached.
 * EnsureBottomFit uses those heights to set the scroll bar's range. Selection comes from clicks,
 * keys and SelectIndex; NotifyFontSelected reports a newly selected name. The scroll bar's
 * valueChanged moves topIndex_. Code that sets the bar's value or maximum itself blocks that
 * signal and moves topIndex_ by hand.
 */
#include "FontListBox.h"

#include "QorColorFuncs.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Pixels from the list's left edge to the start of every text line.
constexpr int32_t kTextLeft = 8;
// Items scrolled per wheel notch, whatever the notch's size.
constexpr int32_t kWheelItems = 3;

// A sample's lines: split at CR LF, at least one.
QStringList SplitLines(const std::string& AText) { return Utf8ToQString(AText).split(QStringLiteral("\r\n")); }

// Measured against the device drawn on, so heights measured on the widget match those DrawLines
// draws.
int32_t TextHeight(const QFont& AFont, QPaintDevice* ADevice) { return QFontMetrics(AFont, ADevice).height(); }

// Draws the lines one text height apart from ATop; gives their total height.
int32_t DrawLines(QPainter& APainter, const QFont& AFont, TColor AColor, const std::string& AText, int32_t ATop)
{
    const QFontMetrics metrics(AFont, APainter.device());
    APainter.setFont(AFont);
    APainter.setPen(ColorToQColor(AColor));
    int32_t y = ATop;
    for (const QString& line : SplitLines(AText)) {
        // drawText takes a baseline, so adding the ascent puts the line's top at y.
        APainter.drawText(kTextLeft, y + metrics.ascent(), line);
        y += metrics.height();
    }
    return y - ATop;
}

} // namespace

TFontListBox::TFontListBox(QWidget* AParent) : QFrame(AParent), scrollBar_(new QScrollBar(Qt::Vertical, this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    scrollBar_->setRange(0, 0);
    scrollBar_->setPageStep(3);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int APosition) {
        // A value at or past the count (0 in an empty list) leaves the top item as it is.
        if (APosition < count_) {
            topIndex_ = APosition;
            update();
        }
    });
    // A click gives the list the keys. The bar takes no focus, so clicking it keeps the keys here.
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent fills the whole contents rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(100, 100);
}

void TFontListBox::SetCount(int32_t ACount)
{
    if (ACount == count_)
        return;
    // Only owner-data mode takes the new count, with negatives giving 0.
    if (OwnerData)
        count_ = std::max<int32_t>(0, ACount);
    ResetItems();
}

void TFontListBox::ResetItems()
{
    items_.assign(static_cast<size_t>(count_), TFontListBoxItemInfoRec{});
    itemIndex_ = -1;
    bottomFitKnown_ = false;
    // A top past the new count falls back to the first item.
    if (topIndex_ >= count_)
        topIndex_ = 0;
    {
        // Blocked because topIndex_ already holds the value; the lambda must not run.
        const QSignalBlocker blocker(scrollBar_);
        scrollBar_->setMinimum(0);
        scrollBar_->setValue(topIndex_);
    }
    // Until the next paint fits the items from the bottom, every item may be the top one.
    SetScrollMaximum(std::max<int32_t>(0, count_ - 1));
    update();
}

void TFontListBox::SetFontColor(TColor AColor)
{
    if (fontColor_ == AColor)
        return;
    fontColor_ = AColor;
    update();
}

void TFontListBox::SetHighlightColor(TColor AColor)
{
    highlightColor_ = AColor;
    UpdateSelectionFill();
    update();
}

void TFontListBox::SetBackgroundColor(TColor AColor)
{
    if (backgroundColor_ == AColor)
        return;
    backgroundColor_ = AColor;
    UpdateSelectionFill();
    update();
}

void TFontListBox::UpdateSelectionFill()
{
    // Example: on the white background 0xFFFFFF, selections take the highlight colour. On any
    // other background the highlight is ignored and the fill comes from ShiftColorChannels of the
    // background.
    selectionFill_ = backgroundColor_ == 0xFFFFFF ? highlightColor_ : ShiftColorChannels(backgroundColor_);
}

void TFontListBox::SetSubTitleFontColor(TColor AColor)
{
    if (subTitleFontColor_ == AColor)
        return;
    subTitleFontColor_ = AColor;
    update();
}

void TFontListBox::ForgetHeights()
{
    // A zero height makes ItemHeight measure again. Clearing bottomFitKnown_ makes the next
    // EnsureBottomFit refit the bar's range.
    for (TFontListBoxItemInfoRec& item : items_)
        item.Height = 0;
    bottomFitKnown_ = false;
}

void TFontListBox::SelectAll()
{
    for (TFontListBoxItemInfoRec& item : items_)
        item.Selected = true;
    update();
}

void TFontListBox::DeselectAll()
{
    for (TFontListBoxItemInfoRec& item : items_)
        item.Selected = false;
    update();
}

void TFontListBox::SelectIndex(int32_t AIndex, bool AClearOthers)
{
    if (count_ <= 0)
        return;
    if (AClearOthers)
        for (TFontListBoxItemInfoRec& item : items_)
            item.Selected = false;
    // With 10 items, index -1 selects 0 and index 12 selects 9.
    const int32_t index = std::clamp<int32_t>(AIndex, 0, count_ - 1);
    items_[static_cast<size_t>(index)].Selected = true;
    itemIndex_ = index;
    MakeItemVisible(index);
    update();
}

void TFontListBox::MoveSelection(bool AClearOthers, bool AUp)
{
    // With no current item (-1), Down selects item 0, and Up clamps -2 to 0 as well. Up on the
    // first item and Down on the last keep it selected.
    SelectIndex(AUp ? itemIndex_ - 1 : itemIndex_ + 1, AClearOthers);
}

void TFontListBox::NotifyFontSelected()
{
    if (itemIndex_ < 0 || itemIndex_ >= count_)
        return;
    const int32_t index = itemIndex_;
    // The owner knows the names; an item the keys jumped to may never have
    // been painted, so its record holds none yet.
    if (OwnerData && OnData) {
        std::string name;
        std::string sample;
        std::string subTitle;
        TFontStyles styles = 0;
        OnData(this, name, sample, subTitle, styles, index);
        if (index >= static_cast<int32_t>(items_.size()))
            return; // the handler changed the count
        items_[static_cast<size_t>(index)].FontName = name;
    }
    const std::string name = items_[static_cast<size_t>(index)].FontName;
    // Selecting the font already reported, by any means, calls nothing.
    if (name == initialFontName_)
        return;
    // Stored before the callback, so the handler reads the new name through InitialFontName.
    initialFontName_ = name;
    if (OnSelectFont)
        OnSelectFont(this, initialFontName_);
}

void TFontListBox::MakeItemVisible(int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= count_)
        return;
    // The fit must be current before the new top is clamped to the bar's maximum below.
    EnsureBottomFit();
    int32_t newTop = topIndex_;
    if (topIndex_ > AIndex) {
        newTop = AIndex;
    } else {
        // Example: list 100 high, items 40 each, top 0. The sums are 40, 80, then 120 at item 2,
        // so items 0 and 1 fit. Index 2 becomes the new top. When the sum never passes the list
        // height, every item from the top fits and the top stays.
        int32_t sum = 0;
        for (int32_t i = topIndex_; i < count_; ++i) {
            sum += ItemHeight(i);
            if (sum > ListHeight()) {
                // i - 1 is the last item that fits whole.
                if (AIndex > i - 1)
                    newTop = AIndex;
                break;
            }
        }
    }
    // The last items show from the bar's last position down, as the wheel and
    // the bar show them; a top past it would leave the bar behind the list.
    newTop = std::min(newTop, scrollBar_->maximum());
    if (newTop == topIndex_)
        return;
    topIndex_ = newTop;
    // The bar follows silently; topIndex_ is already set.
    const QSignalBlocker blocker(scrollBar_);
    scrollBar_->setValue(topIndex_);
    update();
}

QFont TFontListBox::SampleFont(const std::string& AFamily, TFontStyles AStyles) const
{
    QFont result = font();
    if (!AFamily.empty())
        result.setFamily(Utf8ToQString(AFamily));
    if (fontSize_ > 0)
        result.setPointSize(fontSize_);
    // All four style flags come from AStyles, overriding any the control's own font has.
    result.setBold((AStyles & fsBold) != 0);
    result.setItalic((AStyles & fsItalic) != 0);
    result.setUnderline((AStyles & fsUnderline) != 0);
    result.setStrikeOut((AStyles & fsStrikeOut) != 0);
    return result;
}

QFont TFontListBox::SubTitleQFont() const
{
    // Unlike the sample font, the subtitle keeps the control font's bold, italic and other styles.
    QFont result = font();
    if (!subTitleFont_.empty())
        result.setFamily(Utf8ToQString(subTitleFont_));
    if (subTitleFontSize_ > 0)
        result.setPointSize(subTitleFontSize_);
    return result;
}

int32_t TFontListBox::ItemHeight(int32_t AIndex)
{
    TFontListBoxItemInfoRec& item = items_[static_cast<size_t>(AIndex)];
    if (item.Height > 0)
        return item.Height;
    // Not stored here: only paintEvent records heights, so an unpainted item is measured (and
    // OnData asked) again on every call.
    std::string name = item.FontName;
    std::string sample;
    std::string subTitle;
    TFontStyles styles = 0;
    if (OwnerData && OnData) {
        OnData(this, name, sample, subTitle, styles, AIndex);
        if (AIndex >= static_cast<int32_t>(items_.size()))
            return 0; // the handler changed the count
        // Only an empty name is filled here; paintEvent overwrites it with OnData's name each
        // time.
        if (items_[static_cast<size_t>(AIndex)].FontName.empty())
            items_[static_cast<size_t>(AIndex)].FontName = name;
    }
    // The layout paintEvent draws.
    int32_t height = 2 * spacingBetweenItems_;
    if (showFont_)
        height += static_cast<int32_t>(SplitLines(sample).size()) * TextHeight(SampleFont(name, styles), this);
    if (showFont_ && showSubTitle_)
        height += spacingInItems_;
    if (showSubTitle_)
        height += static_cast<int32_t>(SplitLines(subTitle).size()) * TextHeight(SubTitleQFont(), this);
    return height;
}

void TFontListBox::EnsureBottomFit()
{
    if (bottomFitKnown_)
        return;
    int32_t sum = 0;
    int32_t fit = 0;
    // The size check stops the walk if OnData has shrunk the item records.
    for (int32_t i = count_ - 1; i >= 0 && i < static_cast<int32_t>(items_.size()); --i) {
        const int32_t itemHeight = ItemHeight(i);
        // The last item is always a top the bar can reach, however tall it is.
        if (fit > 0 && sum + itemHeight > ListHeight())
            break;
        // fit counts the bottom page's items. Example: 10 items 40 high in a list of 100. Items 9
        // and 8 sum to 80, and item 7 would make 120, so fit is 2 and the maximum is 8, where
        // items 8 and 9 show.
        sum += itemHeight;
        ++fit;
    }
    bottomFitKnown_ = true;
    SetScrollMaximum(std::max<int32_t>(0, count_ - fit));
}

void TFontListBox::SetScrollMaximum(int32_t AMaximum)
{
    const int before = scrollBar_->value();
    {
        const QSignalBlocker blocker(scrollBar_);
        // Blocked so a value the new maximum clamps does not reach the lambda; the lines below
        // handle it.
        scrollBar_->setMaximum(AMaximum);
    }
    // A lower maximum pulls the position back without a signal; the list
    // must follow the bar, or the items above it stay out of reach.
    if (scrollBar_->value() != before && scrollBar_->value() < count_) {
        topIndex_ = scrollBar_->value();
        update();
    }
    // A bar with nothing to scroll is not shown.
    scrollBar_->setVisible(AMaximum > 0);
}

void TFontListBox::paintEvent(QPaintEvent*)
{
    // The control's family is stored for good, so SubTitleFont reports it from then on. It
    // bypasses SetLayoutValue, so no heights are forgotten.
    if (showSubTitle_ && subTitleFont_.empty())
        subTitleFont_ = QStringToUtf8(font().family());
    // Fitting first brings the bar's range up to date with the layout before this paint draws.
    EnsureBottomFit();

    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    const int32_t listHeight = area.height();
    const int32_t listWidth = area.width();
    painter.setClipRect(area);
    // Drawing coordinates start at 0 inside the border the frame drew.
    painter.translate(area.topLeft());
    const QColor background = ColorToQColor(backgroundColor_);
    painter.fillRect(0, 0, listWidth, listHeight, background);
    int32_t y = 0;
    for (int32_t i = topIndex_; i < count_ && i < static_cast<int32_t>(items_.size()); ++i) {
        const int32_t start = y;
        // The band is filled before the item's texts are read. An unmeasured item therefore fills
        // the rest of the list; its height is known only after drawing.
        const int32_t band =
            items_[static_cast<size_t>(i)].Height > 0 ? items_[static_cast<size_t>(i)].Height : listHeight - y;
        // A selected band leaves its last pixel row to the background, so
        // neighbouring selected items stay apart.
        if (items_[static_cast<size_t>(i)].Selected)
            painter.fillRect(0, y, listWidth, band - 1, ColorToQColor(selectionFill_));
        else
            painter.fillRect(0, y, listWidth, band, background);
        y += spacingBetweenItems_;

        std::string name;
        std::string sample;
        std::string subTitle;
        TFontStyles styles = 0;
        if (OwnerData && OnData) {
            OnData(this, name, sample, subTitle, styles, i);
            if (i >= static_cast<int32_t>(items_.size()))
                break; // the handler changed the count
            items_[static_cast<size_t>(i)].FontName = name;
        }
        if (showFont_)
            y += DrawLines(painter, SampleFont(name, styles), fontColor_, sample, y);
        if (showFont_ && showSubTitle_)
            y += spacingInItems_;
        if (showSubTitle_)
            y += DrawLines(painter, SubTitleQFont(), subTitleFontColor_, subTitle, y);
        y += spacingBetweenItems_;
        // Recorded for ItemAt, ItemHeight and the next band fill.
        items_[static_cast<size_t>(i)].Height = y - start;
        if (y > listHeight) {
            // An item taller than the list would give 0 or less: Page Down
            // must still move.
            scrollBar_->setPageStep(std::max<int32_t>(1, i - topIndex_ - 1));
            break;
        }
    }
}

void TFontListBox::resizeEvent(QResizeEvent* AEvent)
{
    QFrame::resizeEvent(AEvent);
    const QRect area = contentsRect();
    const int barWidth = scrollBar_->sizeHint().width();
    // The bar lies inside the border along the right edge, over the items' area, as high as the
    // list.
    scrollBar_->setGeometry(area.right() + 1 - barWidth, area.top(), barWidth, area.height());
    // The list height may have changed, so the bottom page must be refitted. Heights stay, since
    // they do not depend on the width.
    bottomFitKnown_ = false;
}

int32_t TFontListBox::ItemAt(int32_t AY) const
{
    // AY counts from the control's top, so the sum starts below the border. Unpainted items have
    // height 0 and are passed over; a point below the last painted item gives -1.
    int32_t sum = contentsRect().top();
    for (int32_t i = topIndex_; i < count_; ++i) {
        sum += items_[static_cast<size_t>(i)].Height;
        if (sum > AY)
            return i;
    }
    return -1;
}

void TFontListBox::mousePressEvent(QMouseEvent* AEvent)
{
    QFrame::mousePressEvent(AEvent);
    setFocus(Qt::MouseFocusReason);
    // A right click only takes focus and keeps the selection.
    if (AEvent->button() == Qt::RightButton)
        return;
    const Qt::KeyboardModifiers shift = AEvent->modifiers();
    // In MultiSelect, Ctrl-click adds to the selection and never removes; any other click starts a
    // fresh one.
    if (!(MultiSelect && (shift & Qt::ControlModifier)))
        for (TFontListBoxItemInfoRec& item : items_)
            item.Selected = false;
    const int32_t clicked = ItemAt(static_cast<int32_t>(AEvent->position().y()));
    // Example: current item 2, Shift-click on 5 selects 2 to 5; without Ctrl the others were
    // cleared first.
    if (MultiSelect && (shift & Qt::ShiftModifier) && itemIndex_ >= 0 && itemIndex_ < count_ && clicked >= 0)
        for (int32_t i = std::min(itemIndex_, clicked); i <= std::max(itemIndex_, clicked); ++i)
            items_[static_cast<size_t>(i)].Selected = true;
    // A click below the items leaves no current item, and NotifyFontSelected then reports nothing.
    itemIndex_ = clicked;
    if (clicked >= 0)
        items_[static_cast<size_t>(clicked)].Selected = true;
    NotifyFontSelected();
    update();
}

void TFontListBox::keyPressEvent(QKeyEvent* AEvent)
{
    // Only these four modifiers are kept, so flags such as the keypad one do not spoil the exact
    // Ctrl+A test.
    const Qt::KeyboardModifiers shift =
        AEvent->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool clearOthers = !(shift & Qt::ControlModifier);
    bool handled = true;
    switch (AEvent->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        MoveSelection(clearOthers, AEvent->key() == Qt::Key_Up);
        NotifyFontSelected();
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (count_ > 0) {
            // Home, End and the page keys always clear other selections; only Up and Down keep
            // them under Ctrl.
            SelectIndex(AEvent->key() == Qt::Key_Home ? 0 : count_ - 1, true);
            NotifyFontSelected();
        }
        break;
    case Qt::Key_PageUp:
        if (count_ > 0) {
            // With no current item (-1), Page Up selects item 0.
            SelectIndex(std::max<int32_t>(0, itemIndex_ - LargeChange()), true);
            NotifyFontSelected();
        }
        break;
    case Qt::Key_PageDown:
        if (count_ > 0) {
            const int32_t target = std::max<int32_t>(0, std::min<int32_t>(count_ - 1, itemIndex_ + LargeChange()));
            SelectIndex(target, true);
            // SelectIndex may scroll the target to the top. This pulls the top back so the target
            // sits LargeChange() - 1 items below it: with a large change of 3 and target 10, item
            // 8 becomes the top.
            MakeItemVisible(std::clamp<int32_t>(itemIndex_ - LargeChange() + 1, 0, count_ - 1));
            NotifyFontSelected();
        }
        break;
    case Qt::Key_A:
        // Ctrl+A or Meta+A selects every item, whether MultiSelect is set or not.
        if (shift == Qt::ControlModifier || shift == Qt::MetaModifier)
            SelectAll();
        else
            handled = false;
        break;
    default:
        handled = false;
    }
    if (OnKeyDown) {
        int key = AEvent->key();
        // Called for every key after the list's own handling; the key is a copy, so a changed
        // value is not read back.
        OnKeyDown(this, key, shift);
    }
    // Unhandled keys go to QFrame, which lets the parent see them.
    if (handled)
        AEvent->accept();
    else
        QFrame::keyPressEvent(AEvent);
}

void TFontListBox::wheelEvent(QWheelEvent* AEvent)
{
    const int delta = AEvent->angleDelta().y();
    // Accepted even when unused, so the wheel never scrolls a parent.
    AEvent->accept();
    if (delta == 0)
        return;
    if (AEvent->modifiers() & Qt::ControlModifier) {
        // Through the setter: every height and the bar's range follow the new size.
        if (delta > 0)
            SetFontSize(fontSize_ + 1);
        else if (fontSize_ > 1)
            SetFontSize(fontSize_ - 1);
        return;
    }
    // The bar's maximum must be current; setValue clamps to it, and its signal moves the top.
    EnsureBottomFit();
    const int32_t position = scrollBar_->value() + (delta > 0 ? -kWheelItems : kWheelItems);
    scrollBar_->setValue(std::clamp<int32_t>(position, 0, count_));
}
