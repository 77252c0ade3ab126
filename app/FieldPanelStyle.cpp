#include "FieldPanelStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

class TFieldPanelStyle : public QProxyStyle {
public:
    explicit TFieldPanelStyle(QStyle* ABase) : QProxyStyle(ABase) {}

    void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                       const QWidget* AWidget) const override
    {
        if (AElement != PE_PanelLineEdit || !AOption || !APainter || AOption->rect.isEmpty()) {
            QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
            return;
        }
        const qreal ratio = APainter->device() ? APainter->device()->devicePixelRatio() : 1.0;
        const QSize size = AOption->rect.size();
        // Everything the frame's look follows.
        const bool same = FPanel.size() == size * ratio && FRatio == ratio && FState == AOption->state &&
                          FDirection == AOption->direction && FPalette == AOption->palette.cacheKey() &&
                          !FPanel.isNull();
        if (!same)
            Draw(AOption, AWidget, ratio);
        APainter->drawPixmap(AOption->rect.topLeft(), FPanel);
    }

private:
    void Draw(const QStyleOption* AOption, const QWidget* AWidget, qreal ARatio) const
    {
        QPixmap panel(AOption->rect.size() * ARatio);
        panel.setDevicePixelRatio(ARatio);
        panel.fill(Qt::transparent);
        // A copy of the option's own kind, moved to the picture's corner (the
        // option classes have no virtual destructor, so no owning pointer to
        // the base).
        const auto drawInto = [&](QStyleOption& AOwn) {
            AOwn.rect.moveTopLeft(QPoint(0, 0));
            QPainter painter(&panel);
            QProxyStyle::drawPrimitive(PE_PanelLineEdit, &AOwn, &painter, AWidget);
        };
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(AOption)) {
            QStyleOptionFrame own(*frame);
            drawInto(own);
        } else {
            QStyleOption own(*AOption);
            drawInto(own);
        }
        FPanel = panel;
        FRatio = ARatio;
        FState = AOption->state;
        FDirection = AOption->direction;
        FPalette = AOption->palette.cacheKey();
    }

    // One field per style: the last look drawn.
    mutable QPixmap FPanel;
    mutable qreal FRatio = 0;
    mutable State FState = State_None;
    mutable Qt::LayoutDirection FDirection = Qt::LeftToRight;
    mutable qint64 FPalette = 0;
};

} // namespace

void UseCachedFramePanel(QWidget& AEdit)
{
    // A style of the application's kind of its own, as the proxy owns its
    // base; a proxy around the application's style is looked through.
    const QStyle* current = AEdit.style();
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(current))
        current = proxy->baseStyle();
    QStyle* base = current ? QStyleFactory::create(current->name()) : nullptr;
    if (!base)
        return;
    auto* style = new TFieldPanelStyle(base);
    style->setParent(&AEdit);
    AEdit.setStyle(style);
}
