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
//
// The glyphs of such a paint are written from cells: each glyph drawn once
// by the raster engine alone on the field's background, at the fraction of
// a pixel it stands at, and its changed pixels copied from then on; where
// two neighbours cover one pixel (a long number in some fonts), the later
// glyph's pixel there comes from it drawn once on what the earlier one left
// there, as the engine blends one glyph after the other. That holds the
// engine's own pixels only on a 32-bit picture without scaling, where every
// pixel a glyph covers has the background's colour before the text is
// drawn; otherwise the engine draws them. A frameless field
// on a background Qt fills, whose panel changes nothing of it, draws no
// panel and writes its glyphs without a painter. While it holds a value only
// (below), a field whose background Qt fills with one opaque colour fills it
// itself (Qt makes a painter for its fill): it is opaque to Qt then
// (WA_OpaquePaintEvent), as it was anyway, and writes the fill straight into
// the picture where it writes its glyphs so; a panel that does change the
// background (a frame) is drawn once over that fill and copied in.
//
// A value written with ShowValue, while the field paints its text itself,
// does not make the line edit lay out the text: the line edit holds it
// (text() and its validation are as ever) but shows nothing of its own
// (NoEcho), and the field paints it. The field is a plain line edit again
// (its echo and input method hints as before) at the first event that is
// not a paint, hover, move or timer (focus, keys, clicks, menus, input
// method, font or style change ...), at a write that is not ShowValue's, at
// a value it cannot paint itself, and when accessibility comes on (a screen
// reader reads the line edit).
//
// Such a value, once the field's last paint was its own from cells over its
// own fill, is written straight into the window's backing store without a
// paint where nothing covers or clips the field (WindowPicture.h): Qt's
// repaint of a widget costs more than the field's writing.

#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QMargins>
#include <QPalette>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QStyleOptionFrame>
#include <memory>
#include <optional>

class QPainter;
class QStyle;
struct TWindowPicture;

class TValueLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TValueLineEdit(QWidget* AParent = nullptr);

    // Whether the last paint was the field's own, not the line edit's.
    bool PaintedOwnText() const { return FLastPaintOwn; }
    // Whether that paint wrote its glyphs from the glyph cells.
    bool PaintedFromCells() const { return FLastPaintOwn && FLastPaintFromCells; }

    // Writes a value the program shows, without the line edit's signals.
    void ShowValue(const QString& AText);
    // How many shown values the field wrote straight into its window's
    // backing store (WindowPicture.h) instead of asking for a paint.
    int WindowWrites() const { return FWindowWrites; }
    // Whether the line edit holds the text without laying it out (the field
    // paints it).
    bool ShowsValueOnly() const { return FValueOnly; }
    // Whether the field fills its background in Qt's place (while it holds
    // a value only, on a background Qt fills with one opaque colour).
    bool FillsOwnBackground() const { return FOwnFill; }
    // The line edit shows its text itself again.
    void EndValueOnly();
    // Whether an event leaves a value the field holds only as it is (a paint,
    // hover, move, timer); every other one to the field or its spin box ends it.
    static bool KeepsValueOnly(const QEvent& AEvent);

protected:
    bool event(QEvent* AEvent) override;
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
    struct TOwnPaint;
    // How the field paints AText itself now; none where the line edit must.
    std::optional<TOwnPaint> OwnPaintOf(const QString& AText, const QPalette& APalette);
    // The style option of the own paints and the text rectangle it gives:
    // kept from paint to paint, dropped at every other event to the field.
    struct TPanel {
        QStyleOptionFrame Panel;
        QRect Contents;
        quint64 LookSerial = 0;
        const QWidget* Window = nullptr;
        bool KeyboardFocusChange = false;
    };
    std::optional<TPanel> FPanel;
    // AFill: Qt left the background to this paint. AInWindow: written
    // between paints into the window's backing store (cells only, no painter).
    // AChanged: where the pixels of a write into the window changed.
    // AOwn: how the paint of the field's text was found to go (else it is
    // found out here).
    bool PaintOwnText(const QRegion& APainted, bool AFill, const QPalette& APalette,
                      const TWindowPicture* AInWindow = nullptr, QRect* AChanged = nullptr,
                      const TOwnPaint* AOwn = nullptr);
    // Writes the value just shown (painted as AOwn) straight into the
    // window's backing store without a paint; false (a paint is needed)
    // where it cannot.
    bool WriteInWindow(const TOwnPaint& AOwn, const QPalette& APalette);
    // The field's whole rectangle as the region such a write paints.
    QRegion FWholeArea;
    // The line edit's own text control (a child object of Qt's), or null
    // where it has none by that name.
    QObject* TextControl();
    QPointer<QObject> FTextControl;
    bool FTextControlLooked = false;
    int FWindowWrites = 0;
    // Whether the field can fill its background in Qt's place (an opaque
    // colour Qt fills with); it does so while it holds a value only.
    bool OwnFillHolds(const QPalette& APalette) const;
    bool FOwnFill = false;
    // Qt's fill of the background: the brush over each rectangle.
    void FillWithPainter(QPainter& APainter, const QRegion& ARegion, const QPalette& APalette) const;

    // The line edit's last paint: its look and its text, and whether this
    // field could have painted that text (worked out when first needed).
    TLook FQtLook;
    QString FQtText;
    enum class TPlain { Unknown, Yes, No } FQtTextPlain = TPlain::No;
    // Whether the line edit shows its clear button (looked up by name):
    // worked out once after each child added or removed.
    TPlain FClearButton = TPlain::Unknown;
    bool ClearButtonEnabled();
    bool FLastPaintOwn = false;
    bool FLastPaintFromCells = false;
    bool FOwnSinceQt = false;
    // ShowValue's state: the line edit holds the text without showing it.
    bool FValueOnly = false;
    Qt::InputMethodHints FHintsBefore;
    // The glyph table of the field's last own paint.
    std::shared_ptr<class TValueFieldGlyphs> FOwnTable;

    // Whether the style's panel, drawn over the filled background, leaves
    // it as it is (a frameless field's panel is its base colour): worked out
    // once per look, palette, state and background.
    bool PanelLeavesBackground(const QStyleOptionFrame& APanel, const QPalette& APalette, qreal ADevicePixelRatio);
    struct TPanelKey {
        quint64 LookSerial = 0;
        qint64 Palette = 0;
        int State = 0;
        int Role = 0;
        bool Filled = false;
        bool operator==(const TPanelKey&) const = default;
    };
    std::optional<std::pair<TPanelKey, bool>> FPanelPlain;
    // Writes the panel that does change the background (a frame), drawn
    // once over the field's own fill per key, device format and
    // foreground, into the picture the paint goes to; false (nothing
    // written) where it cannot.
    bool PanelInPicture(QImage& APicture, QPoint AOffset, const QRegion& APainted, const QStyleOptionFrame& APanel,
                        const QPalette& APalette);
    struct TPanelPicture {
        TPanelKey Key;
        int Foreground = 0;
        QImage Picture;
    };
    std::optional<TPanelPicture> FPanelPicture;
    // Where the glyphs of the last paint from cells lie (in the field's
    // coordinates, cut to its text rectangle), the picture they went into
    // and the panel under them; elsewhere the field shows the panel alone.
    struct TInk {
        QRect Area;
        const QImage* Picture = nullptr;
        TPanelKey Key;
        bool Panel = false;
    };
    std::optional<TInk> FInk;
    quint64 FLookSerial = 0;
};
