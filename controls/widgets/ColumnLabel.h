#pragma once
// A small borderless table of text: the caption holds rows separated by CR LF
// and cells separated by TAB, drawn in aligned columns, one text line a row.
// Columns are as wide as their widest cell plus 20 pixels, or all of
// FixedColumnWidth. A cell that begins with "#CLS#" (dropped from the text)
// does not widen its column, for a heading that runs across columns; nothing
// is clipped to its column.
//
// With FormattingEnabled a cell may begin with codes: "\" then codes separated
// by "\" up to the first blank, the text after it. "b" makes the cell bold,
// "c" and six hex digits (RRGGBB) colours it; other codes are ignored, and a
// cell without a blank is drawn as it is. Every formatted cell starts plain
// and black.
//
// Column widths are measured on the cells as stored (codes included) in the
// label's font.

#include "MouseWheelEvent.h"
#include "QorColorFuncs.h"
#include "QorTypes.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <string>

class TColumnLabel : public QWidget {
public:
    explicit TColumnLabel(QWidget* AOwner = nullptr);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    bool FormattingEnabled() const { return FFormattingEnabled; }
    void SetFormattingEnabled(bool AValue);
    // 0 or less: columns as wide as their cells.
    int32_t FixedColumnWidth() const { return FFixedColumnWidth; }
    void SetFixedColumnWidth(int32_t AValue);
    // On after construction: the height follows the rows.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);

    // The cells of the caption, "#CLS#" removed, and which of them span.
    const TStrArray2D& Cells() const { return FCells; }
    const TBooleanArray2D& Spanning() const { return FSpanning; }

    // Width 0 (the width is left to the owner); the "Wg" height times the
    // rows, or 21 without rows.
    QSize sizeHint() const override;

    TMouseWheelEvent OnMouseWheel;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    std::string FCaption;
    TStrArray2D FCells;
    TBooleanArray2D FSpanning;
    int32_t FFixedColumnWidth = 0;
    bool FFormattingEnabled = false;
    bool FAutoSize = false;

    void ApplyAutoSize();
};
