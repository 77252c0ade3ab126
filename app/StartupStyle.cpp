#include "StartupStyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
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
