#include "StartupStyle.h"

#include "QorPngPicture.h"

#include <QApplication>
#include <qdrawutil.h>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <memory>

namespace {

// An icon that asks the style for the real one when it is first needed.
class TDeferredStandardIcon : public QIconEngine {
public:
    TDeferredStandardIcon(QStyle* AStyle, QStyle::StandardPixmap APixmap, Qt::LayoutDirection ADirection)
        : FStyle(AStyle), FPixmap(APixmap), FDirection(ADirection)
    {
    }

    void paint(QPainter* APainter, const QRect& ARect, QIcon::Mode AMode, QIcon::State AState) override
    {
        Real().paint(APainter, ARect, Qt::AlignCenter, AMode, AState);
    }
    QPixmap pixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return Real().pixmap(ASize, AMode, AState);
    }
    QPixmap scaledPixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState, qreal AScale) override
    {
        return Real().pixmap(ASize, AScale, AMode, AState);
    }
    QSize actualSize(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return Real().actualSize(ASize, AMode, AState);
    }
    QList<QSize> availableSizes(QIcon::Mode AMode, QIcon::State AState) override
    {
        return Real().availableSizes(AMode, AState);
    }
    // Asked when the icon is set: answering it must not read the files.
    bool isNull() override { return FReal ? FReal->isNull() : false; }
    QString key() const override { return QStringLiteral("TDeferredStandardIcon"); }
    QIconEngine* clone() const override
    {
        auto* copy = new TDeferredStandardIcon(FStyle, FPixmap, FDirection);
        if (FReal)
            copy->FReal = std::make_unique<QIcon>(*FReal);
        return copy;
    }

private:
    const QIcon& Real()
    {
        if (!FReal) {
            QStyleOption option;
            option.direction = FDirection;
            FReal = std::make_unique<QIcon>(FStyle ? FStyle->standardIcon(FPixmap, &option) : QIcon());
        }
        return *FReal;
    }

    QPointer<QStyle> FStyle;
    QStyle::StandardPixmap FPixmap;
    Qt::LayoutDirection FDirection;
    std::unique_ptr<QIcon> FReal;
};

class TStartupStyle : public QProxyStyle {
public:
    explicit TStartupStyle(QStyle* ABase) : QProxyStyle(ABase) {}

    QIcon standardIcon(StandardPixmap APixmap, const QStyleOption* AOption, const QWidget* AWidget) const override
    {
        if (APixmap != SP_ToolBarHorizontalExtensionButton && APixmap != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(APixmap, AOption, AWidget);
        const Qt::LayoutDirection direction = AOption ? AOption->direction : QGuiApplication::layoutDirection();
        return QIcon(new TDeferredStandardIcon(baseStyle(), APixmap, direction));
    }

    // Fusion draws a group box's frame from a picture it reads by file name
    // at every paint, the way that loads every image-format plugin at the
    // first one; the same picture, read by the PNG reader once, drawn the
    // same way.
    void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                       const QWidget* AWidget) const override
    {
        if (AElement != PE_FrameGroupBox || !AOption || !APainter ||
            baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
            QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
            return;
        }
        if (FGroupBoxFrame.isNull())
            FGroupBoxFrame =
                LoadPngPicture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
        if (FGroupBoxFrame.isNull()) {
            QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
            return;
        }
        // Fusion's room above the frame: the title's (or the check box's) height
        // and 3 pixels, only the 3 for a box without title and check box.
        constexpr int kFusionGroupBoxTopMargin = 3;
        int topMargin = kFusionGroupBoxTopMargin;
        const auto* box = qobject_cast<const QGroupBox*>(AWidget);
        if (!box || box->isCheckable() || !box->title().isEmpty())
            topMargin += std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight),
                                  AOption->fontMetrics.height());
        qDrawBorderPixmap(APainter, AOption->rect.adjusted(0, topMargin, 0, 0), QMargins(6, 6, 6, 6),
                          FGroupBoxFrame);
    }

    // A menu taller than its screen scrolls in one column. Laid out in
    // columns side by side instead, a menu of long captions at a large scale
    // grew wider than the screen, and the items of the last column could not
    // be reached.
    int styleHint(StyleHint AHint, const QStyleOption* AOption, const QWidget* AWidget,
                  QStyleHintReturn* AReturn) const override
    {
        if (AHint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(AHint, AOption, AWidget, AReturn);
    }

private:
    mutable QPixmap FGroupBoxFrame;
};

} // namespace

void InstallStartupStyle()
{
    QStyle* current = QApplication::style();
    if (!current)
        return;
    QStyle* base = QStyleFactory::create(current->name());
    if (!base)
        return;
    QApplication::setStyle(new TStartupStyle(base));
}
