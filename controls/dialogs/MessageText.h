#pragma once
// The text of every message: the dialogs' messages, questions and prompts,
// and the program's own small windows that say something (the lock wait).
//
// A message draws the lines it is sized for. Its line breaks count whatever
// they are ("\r\n", "\n" or a lone "\r", also mixed in one text); a line wider
// than the room it has is broken at a blank, else after a "/" (a path breaks
// between its folders), else between two characters, so no word is cut at the
// edge. The room is bounded by the screen: what is then taller than the
// screen leaves room for scrolls (see QorDialogs.cpp).
//
// TMessageText is a label: text() is the text as given (breaks made "\n"),
// heightForWidth() the height of the lines it draws at that width, one line
// of the font's height each, and sizeHint() its size at its widest (at most
// the wrap width it was given).

#include <QLabel>
#include <QString>
#include <QStringList>

class QFontMetrics;

// The lines AText draws at AWidth pixels of AMetrics (no bound when AWidth is
// 0 or less). Blanks at a break are dropped.
QStringList MessageLines(const QString& AText, const QFontMetrics& AMetrics, int AWidth);

// A text's line breaks made "\n", as a message shows them.
QString MessageDisplayText(const QString& AText);

class TMessageText : public QLabel {
public:
    explicit TMessageText(const QString& AText, QWidget* AParent = nullptr);

    // The widest its lines get before they break; 0 (the default) leaves them
    // as long as the text has them.
    void SetWrapWidth(int AWidth);
    int WrapWidth() const { return FWrapWidth; }

    // The lines drawn at AWidth.
    QStringList Lines(int AWidth) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int AWidth) const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    int FWrapWidth = 0;
};
