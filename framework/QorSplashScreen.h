#pragma once
// A picture in a small borderless window at the centre of the screen while the
// program starts. It stays on top, closes after five timer ticks of ADuration
// div 5 milliseconds each (about ADuration in all) or at a click, and frees
// itself when closed. At most one splash shows at a time; a call while one
// shows only brings it up again.
//
// A resource name is a Qt resource ":/res/<name>"; a name that does not exist
// leaves the picture empty and the splash still closes after its time.

#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;
class QPixmap;
class QTimer;

class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    TSplashScreen();

    int32_t TickCount() const { return FTicks; }
    QTimer* Timer() const { return FTimer; }
    QLabel* Image() const { return FImage; }
    // One timer interval has passed; the fifth closes the splash.
    void TimerTick();

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;

private:
    QLabel* FImage;
    QTimer* FTimer;
    int32_t FTicks = 0;

    friend void ShowSplash(int32_t ADuration, const std::string& AResourceName, const QPixmap* APicture);
};

void ShowSplash(int32_t ADuration, const std::string& AResourceName, const QPixmap* APicture);
void ShowSplashPicture(const QPixmap& APicture, int32_t ADuration);
// The splash that is showing, or none.
TSplashScreen* CurrentSplash();
