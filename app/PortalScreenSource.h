#pragma once
// The screen in a Wayland session, through the desktop's screenshot portal
// (org.freedesktop.portal.Screenshot on the session bus).
//
// Under Wayland the program still runs as an X11 client (XWayland), but X11
// reads see only XWayland's windows: every other pixel reads black. The portal
// is the one way to read the screen there, and it answers later: a call
// returns a request object whose Response signal carries the answer, possibly
// after the desktop asked the user. So this source answers captures and
// colours through callbacks on the UI thread, never by waiting inside a call.
//
// A request follows the portal's rules: the caller picks a handle token
// (letters, digits and "_"), the request's object path is
// /org/freedesktop/portal/desktop/request/<sender>/<token> with <sender> the
// caller's unique bus name without its ":" and with "." as "_", and the
// Response is taken from that path only, and only from the connection that
// answered the call (a portal that returns another path is followed to it).
// Response codes: 0 the answer, 1 cancelled by the user, 2 anything else.
// A Screenshot request has a time limit; a request past it is closed. The
// desktop's own colour picker (PickColor) has none: the user may take as
// long as they like; only the call's reply is bounded.
//
// The screenshot's uri must name a local regular file (file://, the last
// component no link); it is opened without blocking (a FIFO or a device is
// refused at once) and read once, up to kMaxScreenshotBytes. Desktops save a
// program's screenshot as a new file in the user's Pictures folder, so the
// file is removed after the read when it was made for this request: its
// birth time (statx) is later than the moment before the call, it has one
// link and belongs to this user, and the name still leads to the file that
// was read. A file that existed before the call is never removed, whatever
// the portal answers; on a file system that keeps no birth time the file is
// kept.
//
// The first time a method (Screenshot, PickColor) is missing, refused, fails
// or stays silent, the source says so (OnUnavailable, once per run) and from
// then on serves that method's calls from the X11 source, so the picker
// keeps working on X11 windows for the rest of the run; the other method
// keeps asking the portal. A cancel is the user's answer, not a failure.

#include "ScreenCapture.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <time.h>

// What a request came to.
struct TPortalAnswer {
    enum class TOutcome { Answered, Cancelled, Failed };
    TOutcome Outcome = TOutcome::Failed;
    // The Response's results when answered.
    QVariantMap Results;
    // Why it failed, for the log.
    QString Why;
};

// One portal request: the method call, the wait for its Response and the time
// limit. OnAnswer is called exactly once, on the UI thread; the request may
// be destroyed from it (deleteLater) or at any time before (no answer then).
class TPortalRequest : public QObject {
    Q_OBJECT
public:
    // AMethod is "Screenshot" or "PickColor"; AOptions go into the options
    // map beside the handle token. ATimeLimit bounds the call's reply, and
    // the Response too unless AResponseUnlimited.
    TPortalRequest(const QString& AMethod, const QVariantMap& AOptions, std::chrono::milliseconds ATimeLimit,
                   QObject* AParent = nullptr, bool AResponseUnlimited = false);
    ~TPortalRequest() override;

    std::function<void(const TPortalAnswer& AAnswer)> OnAnswer;

    // Sends the call; false when there is no session bus or the call cannot
    // be sent. OnAnswer is never called from within Start: a failure here is
    // answered from the event loop.
    bool Start();

    const QString& Token() const { return FToken; }
    // Where the Response is taken from: the path worked out from the token
    // until the portal's reply names another.
    const QString& HandlePath() const { return FHandlePath; }

    // A fresh token for each request of this run.
    static QString NewToken();
    // The request path the portal's rules give for a unique bus name and a token.
    static QString RequestPath(const QString& AUniqueName, const QString& AToken);

private slots:
    void Replied(const QDBusMessage& AReply);
    void CallFailed(const QDBusError& AError, const QDBusMessage& AMessage);
    void Response(const QDBusMessage& ASignal);

private:
    void FailLater(const QString& AWhy);
    void Listen(const QString& APath);
    void StopListening();
    void Evaluate(const QDBusMessage& ASignal);
    void Finish(TPortalAnswer AAnswer);

    QString FMethod;
    QVariantMap FOptions;
    QString FToken;
    QString FHandlePath;
    QString FListenPath;
    // The unique name of the portal that answered the call; empty until then.
    QString FPortal;
    // Responses that came before the call's reply named the portal.
    std::vector<QDBusMessage> FEarly;
    QTimer FTimer;
    std::chrono::milliseconds FTimeLimit;
    bool FResponseUnlimited = false;
    bool FFinished = false;
};

class TPortalScreenSource : public QObject, public TScreenSource {
public:
    // Long enough for the desktop to ask the user and for the user to pick.
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{60000};
    static constexpr qint64 kMaxScreenshotBytes = 256 * 1024 * 1024;

    explicit TPortalScreenSource(std::chrono::milliseconds ATimeLimit = kDefaultTimeLimit);
    ~TPortalScreenSource() override;

    // The X11 source's answers (used once the portal failed, and for the
    // monitor count, which XWayland knows).
    int MonitorCount() override;
    std::optional<TColor> PixelAt(QPoint AGlobal) override;
    QImage CaptureScreen(QPoint AOnScreen) override;

    bool CaptureScreenLater(QPoint AOnScreen, std::function<void(QImage)> AOnCaptured) override;
    bool PickColorLater(std::function<void(std::optional<TColor>)> AOnPicked) override;

    // Once per run, after the first failing request's callback: the portal
    // is missing, refused or did not answer.
    std::function<void()> OnUnavailable;

    // The portal's methods.
    static inline const QString kScreenshot = QStringLiteral("Screenshot");
    static inline const QString kPickColor = QStringLiteral("PickColor");
    // False once the method failed: its calls then go to the X11 source.
    bool Usable(const QString& AMethod) const { return !FFailed.contains(AMethod); }

    // The whole desktop as the portal took it, brought to the logical size of
    // the virtual desktop when the desktop is scaled, cut to one monitor.
    static QImage FitToMonitor(const QImage& ADesktop, const QRect& AVirtual, const QRect& AMonitor);
    // The picture a screenshot's uri names: a local regular file of at most
    // kMaxScreenshotBytes; a null image otherwise.
    static QImage ReadScreenshot(const QString& AUri);
    // The same, then the file is removed when it was made after ARequestStart
    // (CLOCK_REALTIME, taken before the call) as described above.
    static QImage TakeScreenshot(const QString& AUri, const timespec& ARequestStart);
    // The answer's "color" (three doubles 0..1) as a colour; nothing when it
    // is missing or malformed.
    static std::optional<TColor> ColorOfResults(const QVariantMap& AResults);

private:
    // Starts a request; its answer goes to AOnAnswer unless it failed, in
    // which case AOnAnswer gets a failure and the portal is given up.
    bool Ask(const QString& AMethod, const QVariantMap& AOptions, std::function<void(const TPortalAnswer&)> AOnAnswer);
    void GiveUp(const QString& AMethod, const QString& AWhy);

    std::unique_ptr<TScreenSource> FX11;
    std::chrono::milliseconds FTimeLimit;
    QSet<QString> FFailed;
    bool FToldUnavailable = false;
};

// A Wayland session: WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland.
bool IsWaylandSession();

// The variable that shortens the portal's time limit for the end-to-end
// runs (milliseconds); unset, the limit is kDefaultTimeLimit.
inline constexpr const char* kPortalTimeLimitVariable = "TINKOLA_TEST_PORTAL_TIME_LIMIT";

// In a Wayland session installs the portal source, which shows the message
// that picking needs the desktop's screenshot portal when it fails; in an
// X11 session changes nothing.
void InstallDesktopScreenSource();
