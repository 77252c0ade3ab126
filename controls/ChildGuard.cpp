#include "ChildGuard.h"

#include <QMetaObject>
#include <QPointer>

void RefuseChildLater(QWidget& AParent, QObject* AChild, TChildClassAllowed AAllowed)
{
    if (AChild == nullptr || !AChild->isWidgetType())
        return;
    QPointer<QWidget> child(static_cast<QWidget*>(AChild));
    QPointer<QWidget> parent(&AParent);
    QMetaObject::invokeMethod(
        &AParent,
        [child, parent, allowed = std::move(AAllowed)] {
            if (!child || !parent || child->parentWidget() != parent || allowed(*child))
                return;
            child->hide();
            child->setParent(nullptr);
        },
        Qt::QueuedConnection);
}
