#include "QorSplashScreen.h"

#include "QtBridge.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

QPointer<TSplashScreen> gSplash;

constexpr int kTicksToClose = 5;

} // namespace

TSplashScreen::TSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , FImage(new QLabel(this))
    , FTimer(new QTimer(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SplashScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    resize(300, 200);
    FImage->setCursor(Qt::PointingHandCursor);
    // Clicks on the picture reach the form, which closes.
    FImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(FTimer, &QTimer::timeout, this, &TSplashScreen::TimerTick);
}

void TSplashScreen::TimerTick()
{
    ++FTicks;
    if (FTicks >= kTicksToClose) {
        FTimer->stop();
        close();
    }
}

void TSplashScreen::mousePressEvent(QMouseEvent* AEvent)
{
    AEvent->accept();
    FTimer->stop();
    close();
}

void PresentSplash(TSplashScreen& ASplash);
void ShowWaitingSplash(TSplashScreen& ASplash);

namespace {

// Shows a splash the main window waited for on the event loop's next pass
// after that window was shown (ShowToParent comes after its map request).
class TSplashWaiter : public QObject {
public:
    TSplashWaiter(TSplashScreen& ASplash, QWidget& AWindow) : QObject(&ASplash), FSplash(ASplash)
    {
        AWindow.installEventFilter(this);
        // The splash is a window of its own: it goes with the window it waits for.
        connect(&AWindow, &QObject::destroyed, &ASplash, &QObject::deleteLater, Qt::UniqueConnection);
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::ShowToParent) {
            AWatched->removeEventFilter(this);
            TSplashScreen* splash = &FSplash;
            QTimer::singleShot(0, splash, [splash] { ShowWaitingSplash(*splash); });
            deleteLater();
        }
        return false;
    }

private:
    TSplashScreen& FSplash;
};

} // namespace

void PresentSplash(TSplashScreen& ASplash)
{
    ASplash.FWaitsFor = nullptr;
    // An interval of 0 ticks at every pass of the event loop: the splash
    // then closes almost at once.
    ASplash.FTimer->start(std::max(ASplash.FDuration, 0) / kTicksToClose);
    ASplash.show();
}

void ShowWaitingSplash(TSplashScreen& ASplash)
{
    // A window hidden again at once has it wait for the next show.
    if (!ASplash.FWaitsFor)
        return;
    if (ASplash.FWaitsFor->isVisible())
        PresentSplash(ASplash);
    else
        new TSplashWaiter(ASplash, *ASplash.FWaitsFor);
}

void ShowSplash(int32_t ADuration, const std::string& AResourceName, const QPixmap* APicture, QWidget* AMainWindow)
{
    if (gSplash) {
        // One still waiting for its window keeps waiting.
        if (!gSplash->FWaitsFor) {
            gSplash->show();
            gSplash->raise();
        }
        return;
    }
    auto* splash = new TSplashScreen();
    gSplash = splash;
    QPixmap picture;
    if (!AResourceName.empty())
        picture.load(Utf8ToQString(":/res/" + AResourceName));
    else if (APicture)
        picture = *APicture;
    if (!picture.isNull()) {
        splash->FImage->setPixmap(picture);
        splash->FImage->resize(picture.size());
        splash->resize(picture.size());
    } else {
        splash->FImage->resize(splash->size());
    }
    splash->setCursor(Qt::PointingHandCursor);
    splash->FDuration = ADuration;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        splash->move(screen->geometry().center() - splash->rect().center());
    if (AMainWindow && !AMainWindow->isVisible()) {
        splash->FWaitsFor = AMainWindow;
        new TSplashWaiter(*splash, *AMainWindow);
    } else {
        PresentSplash(*splash);
    }
}

void ShowSplashPicture(const QPixmap& APicture, int32_t ADuration, QWidget* AMainWindow)
{
    ShowSplash(ADuration, std::string(), &APicture, AMainWindow);
}

TSplashScreen* CurrentSplash()
{
    return gSplash.data();
}
