#pragma once
// Containers that take only certain classes of child widget. Qt cannot refuse
// a child: ChildAdded arrives while the child's constructor still runs, when its
// final class is not known yet. So the check waits until control is back in the
// event loop, and a refused widget is then hidden and moved out to no parent;
// whoever created it keeps it and frees it. As that happens out of the
// creator's sight, it is told once on standard error, naming the container's
// and the child's classes.

#include <QObject>
#include <QWidget>
#include <functional>

using TChildClassAllowed = std::function<bool(const QWidget& AChild)>;

// Queues the check of AChild (a widget just added to AParent); nothing happens
// when AChild is no widget, or when either is gone or AChild has moved on by
// the time the check runs.
void RefuseChildLater(QWidget& AParent, QObject* AChild, TChildClassAllowed AAllowed);
