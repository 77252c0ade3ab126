#pragma once
// The wheel rule of every box the options pages show (the page, the output
// block, the list-item and memo windows, the action-list editor): a box that
// holds a value takes the wheel only while it has the focus, given by a click
// or Tab, never by the wheel itself. A view that holds no value - a plain
// scroll area, or a view its builder marks so (a list that only shows
// things, such as the editor's list of actions, or a window's text field,
// whose text the wheel cannot change) - scrolls under the wheel
// without the focus, as does a value box inside it by handing the notch to
// the view; a view at its end hands the notch on as if it were not there.
// Over any other widget the notch goes to the area's own scrolling: the page
// scrolls, a block hands it on, a window drops it. A notch nothing here used
// (the page at its end, a block) goes to the nearest scroll area around
// that can take it, found by the rule itself, wherever a host put the page.
// A resting pointer so never changes a value, and never takes the focus.
//
// The rule watches its area and every widget put into it later, with the
// widgets inside it, so a box added after the build cannot skip it.

#include <QObject>

#include <functional>

class QWheelEvent;
class QWidget;

class TOptionsWheelRule : public QObject {
public:
    // What a notch over no box with the focus does; it gets the event as the
    // window system sent it and says whether it used it (false: the notch
    // goes on to the scroll areas around AArea).
    using TScroll = std::function<bool(const QWheelEvent& AWheel)>;

    // Puts the rule over AArea and every widget inside it; the rule lives as
    // long as AArea. Without AScroll a notch goes to the nearest scroll area
    // around AArea that can still move that way (nowhere for a window).
    static TOptionsWheelRule* Install(QWidget* AArea, TScroll AScroll = {});

    // Marks AView as a view the wheel only scrolls: one that holds no value
    // (a list that only shows things) or whose value the wheel cannot change
    // (the text fields of the windows, which have nothing else to scroll). It
    // scrolls under the wheel without the focus. A plain QScrollArea counts
    // as one unmarked.
    static void MarkViewWithoutValue(QWidget* AView);
    static bool HoldsNoValue(const QWidget* AWidget);

    // The box AWidget is part of (itself, for a box), null for none.
    QWidget* BoxOf(QWidget* AWidget) const;
    // The innermost view holding no value around AWidget (itself included),
    // inside the area; null for none.
    QWidget* ViewWithoutValueOf(QWidget* AWidget) const;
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
