#include "FileListViewReaderOwner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>

TFileListViewQtInvoker::TFileListViewQtInvoker(QObject* AParent) : QObject(AParent) { }

void TFileListViewQtInvoker::RunBlocking(const std::function<void()>& AFunction)
{
    QMetaObject::invokeMethod(this, [&AFunction] { AFunction(); }, Qt::BlockingQueuedConnection);
}

void TFileListViewQtInvoker::DeliverPending()
{
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TFileListViewQtInvoker::Defer(std::function<void()> AFunction)
{
    QTimer::singleShot(0, this, [function = std::move(AFunction)] { function(); });
}

TFileListViewReaderOwner::TFileListViewReaderOwner(TFileListViewStore& AStore, TFileListViewReaderFuncs AReaders)
    : invoker_(std::make_unique<TFileListViewQtInvoker>()),
      readers_(std::make_unique<TFileListViewReaders>(AStore, *invoker_, std::move(AReaders)))
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, invoker_.get(),
                         [readers = readers_.get()] { readers->Shutdown(); });
}

TFileListViewReaderOwner::~TFileListViewReaderOwner()
{
    readers_.reset();
}
