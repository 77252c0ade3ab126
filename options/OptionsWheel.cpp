#include "OptionsWheel.h"

#include <QApplication>
#include <QChildEvent>
#include <QWheelEvent>
#include <QWidget>

TOptionsWheelRule::TOptionsWheelRule(QWidget* AArea, TScroll AScroll)
    : QObject(AArea), FArea(AArea), FScroll(std::move(AScroll))
{
}

TOptionsWheelRule* TOptionsWheelRule::Install(QWidget* AArea, TScroll AScroll)
{
    if (!AArea)
        return nullptr;
    auto* rule = new TOptionsWheelRule(AArea, std::move(AScroll));
    rule->Watch(AArea);
    for (QWidget* widget : AArea->findChildren<QWidget*>())
        rule->Watch(widget);
    return rule;
}

void TOptionsWheelRule::Watch(QWidget* AWidget)
{
    // A turn of the wheel never chooses what takes the next one.
    if (AWidget->focusPolicy() == Qt::WheelFocus)
        AWidget->setFocusPolicy(Qt::StrongFocus);
    // Installed once: a second install only moves the filter to the front.
    AWidget->removeEventFilter(this);
    AWidget->installEventFilter(this);
}

QWidget* TOptionsWheelRule::BoxOf(QWidget* AWidget) const
{
    // The outermost of the widgets above AWidget that take the focus, next
    // to each other: a combo box with its edit field, a view with its
    // viewport and scroll bars. The area itself is no box.
    QWidget* box = nullptr;
    for (QWidget* w = AWidget; w && w != FArea && !w->isWindow(); w = w->parentWidget()) {
        if (w->focusPolicy() != Qt::NoFocus)
            box = w;
        else if (box)
            break;
    }
    return box;
}

bool TOptionsWheelRule::TakesWheel(QWidget* AWidget) const
{
    QWidget* box = BoxOf(AWidget);
    return box && box == BoxOf(QApplication::focusWidget());
}

bool TOptionsWheelRule::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    switch (AEvent->type()) {
    case QEvent::ChildAdded:
        // Watched while it is still being built, so its own parts are too.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(AEvent)->child()))
            Watch(child);
        return false;
    case QEvent::Polish:
        // A box sets its policy in its own constructor, after it was added.
        if (auto* widget = qobject_cast<QWidget*>(AWatched); widget && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(AWatched);
    // A drop-down's open list is a window of its own and keeps its wheel.
    if (!widget || widget->window() != FArea->window() || TakesWheel(widget))
        return false;
    const auto* wheel = static_cast<QWheelEvent*>(AEvent);
    if (FScroll) {
        FScroll(*wheel);
        return true;
    }
    if (FArea->isWindow() || !FArea->parentWidget())
        return true;
    // Handed on as if the area had left it.
    QWidget* parent = FArea->parentWidget();
    QWheelEvent passed(parent->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                       wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                       wheel->source(), wheel->pointingDevice());
    QCoreApplication::sendEvent(parent, &passed);
    return true;
}
