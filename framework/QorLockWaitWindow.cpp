#include "QorLockWaitWindow.h"

#include "DialogRunner.h"
#include "MessageText.h"
#include "QorBasic.h"
#include "QorFileLock.h"
#include "QtBridge.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <cerrno>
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
        // A dialog, never run modally here: Escape and the window's close
        // reject it, Return presses its default button; each of them is
        // "Stop waiting", so the window never goes while the wait goes on.
        auto* dialog = new QDialog(FOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                               Qt::CustomizeWindowHint);
        FWindow = dialog;
        FWindow->setObjectName(QStringLiteral("LockWait"));
        FWindow->setWindowTitle(FOwner->windowTitle());
        auto* layout = new QVBoxLayout(FWindow);
        // The message's text, its path included, wraps as every message's
        // does: within the screen, a path between its folders.
        // Whom it waits for, as far as the lock file tells: another window of
        // this program, or another program, named when its name is known.
        const std::string holder = TFileLock::HolderNameOf(FPath);
        const bool ours = !holder.empty() && holder == program_invocation_short_name;
        std::string said = StringReplaceAll(ours ? FTexts.Waiting : FTexts.WaitingForOther, "<X>", FPath);
        if (!ours && !holder.empty())
            said += "\n(" + holder + ")";
        auto* text = new TMessageText(Utf8ToQString(said), FWindow);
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
        stop->setDefault(true);
        QObject::connect(stop, &QPushButton::clicked, FWindow, [this] { FStopped = true; });
        QObject::connect(dialog, &QDialog::rejected, FWindow, [this] { FStopped = true; });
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
