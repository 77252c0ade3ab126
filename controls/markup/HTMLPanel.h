#pragma once
// A panel that shows a text in the panel markup (PanelMarkup.h): it lays the
// text out with word wrap inside its width, paints it, reports the height the
// text needs, shows the hand cursor over links, opens a link's address on a
// click and shows hint texts over hint areas.
//
// Every paint and every size request runs a full pass over the whole text;
// measuring passes use the panel's own font, so ContentHeight and the
// automatic height match what is painted. The link and hint areas always
// describe the last pass. A paint draws only the lines that meet the area
// being painted. The panel keeps the widths of the words it has measured
// (until its font changes) and the pictures it has read from resources (until
// the transparent colour or the palette changes), so passes after the first
// shape and decode nothing again.
//
// Pictures named by "<img=" come from the panel's picture list (by index or
// by name), else from the resource ":/res/" + the lower-case reference: a BMP
// file there is drawn with TransparentColorBitmapRes as its transparent colour
// (opaque for clNone), any other format Qt reads as it is. A picture that
// cannot be read draws nothing.
//
// Right to left (the panel's layout direction), the layout is mirrored: lines
// start at the right edge, pictures stand there with their text to the left of
// them, runs follow each other leftwards, and the link and hint areas are
// mirrored with them. A paragraph whose first letter reads left to right
// keeps its lines at the right edge but its runs, pictures and punctuation in
// left-to-right order (RunMarkupPassRightToLeft).
//
// Only http, https and mailto addresses are handed to the desktop's opener.

#include "MouseWheelEvent.h"
#include "PanelMarkup.h"
#include "QtBridge.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class THTMLPanel : public QWidget {
    Q_OBJECT

public:
    explicit THTMLPanel(QWidget* AOwner = nullptr);
    ~THTMLPanel() override;

    // The stored markup; writing it prepares it first when AutoCreateLinks or
    // AutoCreateLineBreaks is on, then repaints.
    const std::string& HTML() const { return FHTML; }
    void SetHTML(const std::string& AValue);
    // The preparation with this panel's switches.
    std::string PrepareHTML(const std::string& AText) const;

    int32_t LineHeight() const { return FSettings.LineHeight; }
    void SetLineHeight(int32_t AValue);
    int32_t ParagraphHeight() const { return FSettings.ParagraphHeight; }
    void SetParagraphHeight(int32_t AValue);
    int32_t ParagraphHeight2() const { return FSettings.ParagraphHeight2; }
    void SetParagraphHeight2(int32_t AValue);
    TColor LinkColor() const { return FSettings.LinkColor; }
    void SetLinkColor(TColor AValue);
    int32_t Padding() const { return FSettings.Padding; }
    void SetPadding(int32_t AValue);
    int32_t PaddingTop() const { return FSettings.PaddingTop; }
    void SetPaddingTop(int32_t AValue);
    int32_t PaddingRight() const { return FSettings.PaddingRight; }
    void SetPaddingRight(int32_t AValue);
    int32_t PaddingBottom() const { return FSettings.PaddingBottom; }
    void SetPaddingBottom(int32_t AValue);
    int32_t PaddingLeft() const { return FSettings.PaddingLeft; }
    void SetPaddingLeft(int32_t AValue);
    int32_t StartX() const { return FSettings.StartX; }
    void SetStartX(int32_t AValue);
    int32_t StartY() const { return FSettings.StartY; }
    void SetStartY(int32_t AValue);
    int32_t EndX() const { return FSettings.EndX; }
    void SetEndX(int32_t AValue);
    TColor TransparentColorBitmapRes() const { return FTransparentColorBitmapRes; }
    void SetTransparentColorBitmapRes(TColor AValue);
    // The background; clDefault keeps the palette's.
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);

    bool AutoCreateLinks() const { return FAutoCreateLinks; }
    void SetAutoCreateLinks(bool AValue) { FAutoCreateLinks = AValue; }
    bool AutoCreateLineBreaks() const { return FAutoCreateLineBreaks; }
    void SetAutoCreateLineBreaks(bool AValue) { FAutoCreateLineBreaks = AValue; }
    const std::string& URLAppendix() const { return FURLAppendix; }
    void SetURLAppendix(const std::string& AValue) { FURLAppendix = AValue; }
    const std::string& URLAppendixForURLPart() const { return FURLAppendixForURLPart; }
    void SetURLAppendixForURLPart(const std::string& AValue) { FURLAppendixForURLPart = AValue; }

    // With AutoSize the height follows ContentHeight.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);

    // The height the text needed in the last pass.
    int32_t ContentHeight() const { return FResult.ContentHeight; }
    const std::vector<TMarkupArea>& LinkAreas() const { return FResult.LinkAreas; }
    const std::vector<TMarkupArea>& HintAreas() const { return FResult.HintAreas; }

    // The tool tip, set by mouse moves over hint areas; shown once ShowHint is
    // on (the first completed hint area switches it on).
    std::string Hint() const;
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool AValue) { FShowHint = AValue; }

    // Adds a named picture for "<img=" (by its index in the order added, or
    // by its name).
    void AddPicture(const std::string& AName, const QImage& APicture);

    // One layout pass: measuring only, or painting on the panel (only inside
    // its paint event).
    void Layout(bool AMeasureOnly);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return FAutoSize; }
    int heightForWidth(int AWidth) const override;

    TMouseWheelEvent OnMouseWheel;

protected:
    bool event(QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    struct TPicture {
        std::string Name;
        QImage Picture;
    };
    friend class THTMLPanelCanvas;
    struct TCaches;

    std::string FHTML;
    TMarkupSettings FSettings;
    TColor FTransparentColorBitmapRes = clNone;
    TColor FColor = clDefault;
    bool FAutoCreateLinks = false;
    bool FAutoCreateLineBreaks = false;
    std::string FURLAppendix;
    std::string FURLAppendixForURLPart;
    bool FAutoSize = false;
    mutable bool FShowHint = false;
    bool FPressed = false;
    std::vector<TPicture> FPictures;
    // Results of the last pass; size requests are const but run a pass too.
    mutable TMarkupPassResult FResult;
    mutable TMarkupMemory FMemory;
    // Word widths and decoded resource pictures (HTMLPanel.cpp).
    std::unique_ptr<TCaches> FCaches;

    TMarkupSettings PassSettings(int32_t AWidth) const;
    // Paints only what meets APaintArea when a painter is given.
    void RunPass(int32_t AWidth, class QPainter* APainter, const QRect& APaintArea = QRect()) const;
    QImage FindPicture(const std::string& AReference) const;
    QImage LoadResourcePicture(const std::string& AReference) const;
    void Changed();
    void ApplyAutoSize();
    void OpenLinkAt(QPoint APosition);
};
