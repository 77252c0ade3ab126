/*
 * Implements the queued class check that lets a container refuse a child widget once the child's
 * constructor has finished.
 */
#include "ChildGuard.h"

#include <QMetaObject>
#include <QPointer>
#include <cstdio>

void RefuseChildLater(QWidget& AParent, QObject* AChild, TChildClassAllowed AAllowed)
{
    if (AChild == nullptr || !AChild->isWidgetType())
        return;
    // These QPointers become null if either widget is destroyed before the queued lambda runs,
    // which the first test checks.
    QPointer<QWidget> child(static_cast<QWidget*>(AChild));
    QPointer<QWidget> parent(&AParent);
    QMetaObject::invokeMethod(
        &AParent,
        [child, parent, allowed = std::move(AAllowed)] {
            // The parent comparison also skips a child that was moved to another parent in the
            // meantime. allowed sees the child only after it is fully constructed.
            if (!child || !parent || child->parentWidget() != parent || allowed(*child))
                return;
            std::fprintf(stderr, "%s: refused a child of class %s; it now has no parent\n",
                         parent->metaObject()->className(), child->metaObject()->className());
            child->hide();
            child->setParent(nullptr);
        },
        Qt::QueuedConnection);
}
