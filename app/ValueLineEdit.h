#pragma once
// The line edit of the value fields: a real QLineEdit that paints its text
// itself while it only shows a value, the state a pick leaves the fields in.
//
// Qt's line edit lays its text out when the text is written and shapes the
// whole text once more at every paint (to measure its height); a live pick
// writes and paints the fields on every move. Here a paint without focus,
// selection, placeholder, mask or side widgets, whose text fits the field,
// draws the glyphs of the text from a table of the font's single characters
// instead, with the same panel, clip, alignment, scroll and pen as
// QLineEdit::paintEvent, so the pixels are the same. The table takes
// printable ASCII only, which the line edit shows left to right whatever the
// widget's direction, and places a pair of characters side by side only
// where a real layout of the pair does (no kerning, no ligature). Every other
// paint (focus and its cursor, a selection, a text wider than the field,
// other characters) is the line edit's own. The first paint after the
// field's geometry, font, direction, alignment, margins or style changed is
// the line edit's too, and the field paints itself only while the line
// edit's last paint was of a text it could have painted, so the line edit's
// own scroll state is always that of a paint of the current look; the field
// repaints once as a line edit when it gains the focus, so a click places
// the cursor where a plain line edit would.

#include <QFont>
#include <QLineEdit>
#include <QMargins>
#include <QSize>

class QStyle;

class TValueLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TValueLineEdit(QWidget* AParent = nullptr);

    // Whether the last paint was the field's own, not the line edit's.
    bool PaintedOwnText() const { return FLastPaintOwn; }

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;

private:
    // What the line edit's own scroll state depends on, besides the text.
    struct TLook {
        QSize Size;
        QFont Font;
        Qt::LayoutDirection Direction = Qt::LeftToRight;
        Qt::Alignment Alignment;
        QMargins Margins;
        const QStyle* Style = nullptr;
        bool Frame = true;
        bool operator==(const TLook&) const = default;
    };
    TLook CurrentLook() const;
    bool PaintOwnText();

    // The line edit's last paint: its look and its text, and whether this
    // field could have painted that text (worked out when first needed).
    TLook FQtLook;
    QString FQtText;
    enum class TPlain { Unknown, Yes, No } FQtTextPlain = TPlain::No;
    bool FLastPaintOwn = false;
    bool FOwnSinceQt = false;
};
