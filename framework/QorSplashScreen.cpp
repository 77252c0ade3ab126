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

void ShowSplash(int32_t ADuration, const std::string& AResourceName, const QPixmap* APicture)
{
    if (gSplash) {
        gSplash->show();
        gSplash->raise();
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
    // An interval of 0 ticks at every pass of the event loop: the splash
    // then closes almost at once.
    splash->FTimer->start(std::max(ADuration, 0) / kTicksToClose);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        splash->move(screen->geometry().center() - splash->rect().center());
    splash->show();
}

void ShowSplashPicture(const QPixmap& APicture, int32_t ADuration)
{
    ShowSplash(ADuration, std::string(), &APicture);
}

TSplashScreen* CurrentSplash()
{
    return gSplash.data();
}
