/*
 * Connects the list's background readers to Qt. The invoker carries the workers' calls onto the
 * thread of its QObject, either waiting for them, flushing them or deferring them through timers.
 * The owner builds the invoker first and then the readers over it. It routes the readers' failures
 * through Guarded and stops the readers at aboutToQuit, or at its own destruction if that comes
 * first.
 */
#include "FileListViewReaderOwner.h"

#include "EventGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>

TFileListViewQtInvoker::TFileListViewQtInvoker(QObject* AParent) : QObject(AParent) { }

void TFileListViewQtInvoker::RunBlocking(const std::function<void()>& AFunction)
{
    // The blocking queued call runs the lambda on this object's thread and waits for it, which is
    // why capturing AFunction by reference is enough.
    QMetaObject::invokeMethod(this, [&AFunction] { AFunction(); }, Qt::BlockingQueuedConnection);
}

void TFileListViewQtInvoker::DeliverPending()
{
    // Delivers the queued calls already posted to this object right now, without returning to the
    // event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TFileListViewQtInvoker::Defer(std::function<void()> AFunction)
{
    // A 0 ms timer runs the function on the next pass of the event loop.
    QTimer::singleShot(0, this, [function = std::move(AFunction)] { function(); });
}

void TFileListViewQtInvoker::DeferAfterEvents(std::function<void()> AFunction)
{
    QTimer::singleShot(1, Qt::PreciseTimer, this, [function = std::move(AFunction)] { function(); });
}

TFileListViewReaderOwner::TFileListViewReaderOwner(TFileListViewStore& AStore, TFileListViewReaderFuncs AReaders)
    : invoker_(std::make_unique<TFileListViewQtInvoker>()),
      readers_(std::make_unique<TFileListViewReaders>(AStore, *invoker_, std::move(AReaders)))
{
    // Failures are reported as every other event of the program reports them.
    readers_->Guard = [](const char* AWhere, const std::function<void()>& AAction) {
        return Guarded(AWhere, AAction);
    };
    // Without an application object there is no aboutToQuit, and only the destructor stops the
    // readers. The invoker is the connection's context, so the connection ends when the invoker
    // does.
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, invoker_.get(),
                         [readers = readers_.get()] { readers->Shutdown(); });
}

TFileListViewReaderOwner::~TFileListViewReaderOwner()
{
    // The readers are reset first, so they stop while the invoker they deliver through still
    // exists.
    readers_.reset();
}
