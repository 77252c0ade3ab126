#include "OptionsWheel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QScrollArea>
#include <QWheelEvent>
#include <QWidget>

namespace {

constexpr const char* kViewWithoutValue = "optionsWheelViewWithoutValue";

// A copy of a notch as the window system sent it, for AReceiver; whether
// the receiver took it (a view at its end leaves it).
bool SendWheel(QWidget* AReceiver, const QWheelEvent& AWheel)
{
    QWheelEvent passed(AReceiver->mapFromGlobal(AWheel.globalPosition()), AWheel.globalPosition(), AWheel.pixelDelta(),
                       AWheel.angleDelta(), AWheel.buttons(), AWheel.modifiers(), AWheel.phase(), AWheel.inverted(),
                       AWheel.source(), AWheel.pointingDevice());
    QCoreApplication::sendEvent(AReceiver, &passed);
    return passed.isAccepted();
}

// Hands a notch to the scroll areas from AFrom (itself first) outwards, up
// to its window, until one takes it: Qt passes only the window system's own
// notches on to the parents, never a copy, so the rule finds them itself.
// An area under a rule of its own (a page inside a host's page) answers by
// that rule.
void PassToScrollAreas(QWidget* AFrom, const QWheelEvent& AWheel)
{
    for (QWidget* w = AFrom; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && SendWheel(area->viewport(), AWheel))
            return;
}

} // namespace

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

void TOptionsWheelRule::MarkViewWithoutValue(QWidget* AView)
{
    if (AView)
        AView->setProperty(kViewWithoutValue, true);
}

bool TOptionsWheelRule::HoldsNoValue(const QWidget* AWidget)
{
    if (!AWidget)
        return false;
    // A scroll area only holds other widgets; a subclass (a text view, a
    // list) may hold a value and says so by not being marked.
    return AWidget->property(kViewWithoutValue).toBool() ||
        (AWidget->metaObject() == &QScrollArea::staticMetaObject);
}

QWidget* TOptionsWheelRule::ViewWithoutValueOf(QWidget* AWidget) const
{
    for (QWidget* w = AWidget; w && w != FArea && !w->isWindow(); w = w->parentWidget())
        if (HoldsNoValue(w))
            return w;
    return nullptr;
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
        // Watched while it is still being built, so its own parts are too;
        // one built elsewhere and put in whole brings its parts along.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(AEvent)->child())) {
            Watch(child);
            for (QWidget* part : child->findChildren<QWidget*>())
                Watch(part);
        }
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
    if (QWidget* view = ViewWithoutValueOf(widget)) {
        // Over the view's own parts (its viewport, its scroll bars, what it
        // shows) the view scrolls; at its end Qt hands the notch to its
        // parent, where this rule sees it again.
        const QWidget* box = BoxOf(widget);
        if (!box || box == view)
            return false;
        // A value box inside it without the focus: the view scrolls instead,
        // or at its end the nearest area around it that can.
        PassToScrollAreas(view, *wheel);
        return true;
    }
    if (FScroll && FScroll(*wheel))
        return true;
    // Used by nothing here: handed on as if the area had left it, to the
    // nearest scroll area around it that can take it; a window drops it.
    PassToScrollAreas(FArea->isWindow() ? nullptr : FArea->parentWidget(), *wheel);
    return true;
}
