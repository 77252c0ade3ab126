#include "QorLockWaitWindow.h"

#include "DialogRunner.h"
#include "MessageText.h"
#include "QorBasic.h"
#include "QtBridge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace {

class TLockWait {
public:
    TLockWait(QWidget& AOwner, std::string APath, TLockWaitTexts ATexts)
        : FOwner(&AOwner), FPath(std::move(APath)), FTexts(std::move(ATexts))
    {
        FSince.start();
    }
    ~TLockWait()
    {
        if (FWindow) {
            delete FWindow.data();
            if (FOwner)
                FOwner->setEnabled(true);
        }
    }
    TLockWait(const TLockWait&) = delete;
    TLockWait& operator=(const TLockWait&) = delete;

    bool Step()
    {
        if (!FShown && FOwner && FSince.elapsed() >= kShowAfterMs)
            Show();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !FStopped;
    }

private:
    static constexpr qint64 kShowAfterMs = 300;

    void Show()
    {
        FShown = true;
        FWindow = new QWidget(FOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        FWindow->setObjectName(QStringLiteral("LockWait"));
        FWindow->setWindowTitle(FOwner->windowTitle());
        auto* layout = new QVBoxLayout(FWindow);
        // The message's text, its path included, wraps as every message's
        // does: within the screen, a path between its folders.
        auto* text = new TMessageText(Utf8ToQString(StringReplaceAll(FTexts.Waiting, "<X>", FPath)), FWindow);
        text->setObjectName(QStringLiteral("la_text"));
        if (const QScreen* screen = FOwner->screen() ? FOwner->screen() : QGuiApplication::primaryScreen()) {
            const QMargins frame = WindowFrameMargins(*FWindow);
            const QMargins inner = layout->contentsMargins();
            text->SetWrapWidth(screen->availableGeometry().width() - frame.left() - frame.right() - inner.left() -
                               inner.right());
        }
        // As wide as its lines need and as tall as they are at that width.
        text->setFixedSize(text->sizeHint());
        layout->addWidget(text);
        auto* stop = new QPushButton(Utf8ToQString(FTexts.StopWaiting), FWindow);
        stop->setObjectName(QStringLiteral("bt_stopwaiting"));
        layout->addWidget(stop, 0, Qt::AlignHCenter);
        QObject::connect(stop, &QPushButton::clicked, FWindow, [this] { FStopped = true; });
        // The other windows (a settings window whose save waits) take no
        // input either: no second save starts inside this one's wait.
        FWindow->setWindowModality(Qt::ApplicationModal);
        FOwner->setEnabled(false);
        FWindow->setEnabled(true);
        FWindow->show();
        stop->setFocus();
    }

    QPointer<QWidget> FOwner;
    std::string FPath;
    TLockWaitTexts FTexts;
    QElapsedTimer FSince;
    QPointer<QWidget> FWindow;
    bool FShown = false;
    bool FStopped = false;
};

} // namespace

std::function<bool()> LockWaitPoll(QWidget& AOwner, const std::string& APath, const TLockWaitTexts& ATexts,
                                   bool AUnattended)
{
    if (AUnattended)
        return [] { return true; };
    auto wait = std::make_shared<TLockWait>(AOwner, APath, ATexts);
    return [wait] { return wait->Step(); };
}
