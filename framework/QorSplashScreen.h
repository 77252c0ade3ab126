#pragma once
// A picture in a small borderless window at the centre of the screen while the
// program starts. It stays on top, closes after five timer ticks of ADuration
// div 5 milliseconds each (about ADuration in all) or at a click, and frees
// itself when closed. At most one splash shows at a time; a call while one
// shows only brings it up again.
//
// A resource name is a Qt resource ":/res/<name>"; a name that does not exist
// leaves the picture empty and the splash still closes after its time.

#include <QPointer>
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

    int32_t FDuration = 0;
    // The main window a splash made before it waits for; none once shown.
    QPointer<QWidget> FWaitsFor;

    friend void ShowSplash(int32_t ADuration, const std::string& AResourceName, const QPixmap* APicture,
                           QWidget* AMainWindow);
    friend void ShowWaitingSplash(TSplashScreen& ASplash);
    friend void PresentSplash(TSplashScreen& ASplash);
};

// With AMainWindow built but not yet shown, the splash waits for it: it shows
// (and its time starts) on the event loop's next pass after that window was
// shown, above it, so the window's map does not wait for the splash's own
// window (its creation and its cursor cost round trips to the X server).
// Shown from the running loop, a splash window also runs no events inside
// its show (Qt does that for a splash shown before the loop). A window that
// goes away takes its splash with it.
void ShowSplash(int32_t ADuration, const std::string& AResourceName, const QPixmap* APicture,
                QWidget* AMainWindow = nullptr);
void ShowSplashPicture(const QPixmap& APicture, int32_t ADuration, QWidget* AMainWindow = nullptr);
// The splash that is showing or waits for its main window, or none.
TSplashScreen* CurrentSplash();
