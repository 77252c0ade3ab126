#pragma once
// The wheel rule of every box the options pages show (the page, the output
// block, the list-item and memo windows, the action-list editor): a box takes
// the wheel only while it has the focus, given by a click or Tab, never by the
// wheel itself. Over any other widget the notch goes to the area's own
// scrolling: the page scrolls, a block hands it to the widget it sits in, a
// window drops it. A resting pointer so never changes a value.
//
// The rule watches its area and every widget put into it later, so a box
// added after the build cannot skip it.

#include <QObject>

#include <functional>

class QWheelEvent;
class QWidget;

class TOptionsWheelRule : public QObject {
public:
    // What a notch over no box with the focus does; it gets the event as the
    // window system sent it.
    using TScroll = std::function<void(const QWheelEvent& AWheel)>;

    // Puts the rule over AArea and every widget inside it; the rule lives as
    // long as AArea. Without AScroll a notch goes to AArea's parent widget
    // (nowhere for a window).
    static TOptionsWheelRule* Install(QWidget* AArea, TScroll AScroll = {});

    // The box AWidget is part of (itself, for a box), null for none.
    QWidget* BoxOf(QWidget* AWidget) const;
    // Whether the widget under the pointer is part of the box with the focus.
    bool TakesWheel(QWidget* AWidget) const;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    TOptionsWheelRule(QWidget* AArea, TScroll AScroll);
    void Watch(QWidget* AWidget);

    QWidget* FArea;
    TScroll FScroll;
};
