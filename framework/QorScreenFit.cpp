#include "QorScreenFit.h"

#include "DialogRunner.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace {

class TScreenFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AEvent->type() != QEvent::Show || !AObject->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(AObject);
        if (!IsFittedWindow(*window))
            return false;
        FitWindowOntoScreen(*window);
        return false;
    }
};

} // namespace

bool IsFittedWindow(const QWidget& AWindow)
{
    if (!AWindow.isWindow())
        return false;
    const Qt::WindowType type = AWindow.windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop ||
        type == Qt::SubWindow)
        return false;
    if (AWindow.windowFlags().testFlag(Qt::FramelessWindowHint) ||
        AWindow.windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        return false;
    return !(AWindow.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

void FitWindowOntoScreen(QWidget& AWindow)
{
    if (IsFittedWindow(AWindow))
        FitIntoScreen(AWindow);
}

void InstallScreenFit()
{
    static QPointer<QObject> installed;
    if (!qApp || installed)
        return;
    installed = new TScreenFitFilter(qApp);
    qApp->installEventFilter(installed);
}
