#pragma once
// The list's background readers on the Qt side: an invoker that runs the
// workers' hand-overs on the UI thread through a blocking queued call, and the
// object the view holds, which owns that invoker and the readers. Made and
// destroyed on the UI thread; the readers stop and are joined when the owner
// ends or the application is about to quit, whichever comes first. The
// readers report failures through the program's barrier (EventGuard.h).

#include "FileListViewReaders.h"

#include <QObject>

#include <memory>

class TFileListViewQtInvoker : public QObject, public TFileListViewInvoker {
public:
    explicit TFileListViewQtInvoker(QObject* AParent = nullptr);
    // Never from the UI thread: the call waits for the UI thread's event loop.
    void RunBlocking(const std::function<void()>& AFunction) override;
    void DeliverPending() override;
    void Defer(std::function<void()> AFunction) override;
    // A timer of 1 ms: the loop's posted calls run in one pass, so a chain of
    // them would keep its timers and input waiting.
    void DeferAfterEvents(std::function<void()> AFunction) override;
};

class TFileListViewReaderOwner {
public:
    // The store must outlive the owner.
    explicit TFileListViewReaderOwner(TFileListViewStore& AStore,
                                      TFileListViewReaderFuncs AReaders = TFileListViewReaderFuncs::Defaults());
    ~TFileListViewReaderOwner();
    TFileListViewReaderOwner(const TFileListViewReaderOwner&) = delete;
    TFileListViewReaderOwner& operator=(const TFileListViewReaderOwner&) = delete;

    TFileListViewReaders& Readers() { return *readers_; }

private:
    // Declared first so it ends last: the readers deliver through it while they stop.
    std::unique_ptr<TFileListViewQtInvoker> invoker_;
    std::unique_ptr<TFileListViewReaders> readers_;
};
