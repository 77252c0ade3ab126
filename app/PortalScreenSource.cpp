#include "PortalScreenSource.h"

#include "EventGuard.h"
#include "LanguageStrings.h"
#include "ProgramStrings.h"
#include "QorDialogs.h"
#include "QtBridge.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QScreen>
#include <QUrl>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The program text of the message shown when the portal cannot be used.
constexpr int32_t kPortalMissingText = 83;

void Report(const QString& AText) { std::fprintf(stderr, "Tinkola: %s\n", qPrintable(AText)); }

TPortalAnswer Failure(const QString& AWhy)
{
    TPortalAnswer answer;
    answer.Why = AWhy;
    return answer;
}

// The portal's colour channel (0..1) as a byte; nothing for a value that is
// not a number.
std::optional<int> ChannelByte(double AValue)
{
    if (!std::isfinite(AValue))
        return std::nullopt;
    const long double clamped = std::min<long double>(1.0L, std::max<long double>(0.0L, AValue));
    return static_cast<int>(std::nearbyint(clamped * 255.0L));
}

bool IsLater(const statx_timestamp& AStamp, const timespec& AMoment)
{
    return AStamp.tv_sec > AMoment.tv_sec || (AStamp.tv_sec == AMoment.tv_sec && AStamp.tv_nsec > AMoment.tv_nsec);
}

// Closes the descriptor on every path out.
struct TFd {
    int Fd;
    ~TFd()
    {
        if (Fd >= 0)
            close(Fd);
    }
};

// Reads the screenshot's file (see the header); with ARemoveIfBornAfter, a
// file made after that moment is removed once read.
QImage ReadScreenshotFile(const QString& AUri, const timespec* ARemoveIfBornAfter)
{
    const QUrl url(AUri);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return {};
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    if (path.isEmpty())
        return {};
    // Not blocking: opening a FIFO for reading would wait for a writer.
    const TFd file{open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)};
    struct statx info {};
    if (file.Fd < 0 ||
        statx(file.Fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE | STATX_INO | STATX_NLINK | STATX_UID | STATX_BTIME,
              &info) != 0 ||
        !S_ISREG(info.stx_mode))
        return {};
    QImage picture;
    if (info.stx_size <= static_cast<uint64_t>(TPortalScreenSource::kMaxScreenshotBytes)) {
        // The file may grow after the check: the read is bounded as well, and
        // a file that changed its size meanwhile is not taken.
        QByteArray bytes(static_cast<qsizetype>(info.stx_size) + 1, Qt::Uninitialized);
        qsizetype done = 0;
        bool failed = false;
        while (done < bytes.size()) {
            const ssize_t n = read(file.Fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failed = n < 0;
                break;
            }
            done += n;
        }
        if (!failed && done == static_cast<qsizetype>(info.stx_size)) {
            bytes.truncate(done);
            picture = QImage::fromData(bytes, "PNG");
        }
    }
    // Only the screenshot is the portal's to leave behind: a file that did not
    // decode as one (the user's own, saved meanwhile) stays.
    if (ARemoveIfBornAfter && !picture.isNull() && (info.stx_mask & STATX_BTIME) && IsLater(info.stx_btime, *ARemoveIfBornAfter) &&
        info.stx_nlink == 1 && info.stx_uid == geteuid()) {
        // Only when the name still leads to the file that was read.
        struct stat now {};
        if (lstat(path.constData(), &now) == 0 && now.st_ino == info.stx_ino &&
            major(now.st_dev) == info.stx_dev_major && minor(now.st_dev) == info.stx_dev_minor)
            unlink(path.constData());
    }
    return picture;
}

} // namespace

// --- TPortalRequest ---

TPortalRequest::TPortalRequest(const QString& AMethod, const QVariantMap& AOptions,
                               std::chrono::milliseconds ATimeLimit, QObject* AParent, bool AResponseUnlimited)
    : QObject(AParent), FMethod(AMethod), FOptions(AOptions), FToken(NewToken()), FTimeLimit(ATimeLimit),
      FResponseUnlimited(AResponseUnlimited)
{
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        // The desktop may still show its question: close it, since nobody
        // waits for the answer any more.
        if (!FPortal.isEmpty()) {
            QDBusMessage close =
                QDBusMessage::createMethodCall(FPortal, FHandlePath, kRequestInterface, QStringLiteral("Close"));
            QDBusConnection::sessionBus().asyncCall(close);
        }
        Finish(Failure(QStringLiteral("the desktop portal did not answer in time")));
    });
}

TPortalRequest::~TPortalRequest() { StopListening(); }

QString TPortalRequest::NewToken()
{
    static int count = 0;
    return QStringLiteral("tinkola%1_%2")
        .arg(++count)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

QString TPortalRequest::RequestPath(const QString& AUniqueName, const QString& AToken)
{
    QString sender = AUniqueName.startsWith(QLatin1Char(':')) ? AUniqueName.mid(1) : AUniqueName;
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + AToken;
}

bool TPortalRequest::Start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        FailLater(QStringLiteral("there is no session bus"));
        return false;
    }
    FHandlePath = RequestPath(bus.baseService(), FToken);
    // Listening starts before the call: the Response may overtake the reply.
    Listen(FHandlePath);
    QVariantMap options = FOptions;
    options.insert(QStringLiteral("handle_token"), FToken);
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kScreenshotInterface, FMethod);
    call << QString() << options;
    const int limit = static_cast<int>(std::min<long long>(FTimeLimit.count(), 0x7fffffff));
    if (!bus.callWithCallback(call, this, SLOT(Replied(QDBusMessage)), SLOT(CallFailed(QDBusError, QDBusMessage)),
                              limit)) {
        FailLater(QStringLiteral("the call to the desktop portal could not be sent"));
        return false;
    }
    if (!FResponseUnlimited)
        FTimer.start(FTimeLimit);
    return true;
}

void TPortalRequest::FailLater(const QString& AWhy)
{
    QTimer::singleShot(0, this, [this, AWhy] { Finish(Failure(AWhy)); });
}

void TPortalRequest::Listen(const QString& APath)
{
    StopListening();
    // No sender in the match: the portal's unique name is known only from its
    // reply, and every Response is checked against it in Evaluate.
    if (QDBusConnection::sessionBus().connect(QString(), APath, kRequestInterface, QStringLiteral("Response"), this,
                                              SLOT(Response(QDBusMessage))))
        FListenPath = APath;
}

void TPortalRequest::StopListening()
{
    if (FListenPath.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(QString(), FListenPath, kRequestInterface, QStringLiteral("Response"),
                                             this, SLOT(Response(QDBusMessage)));
    FListenPath.clear();
}

void TPortalRequest::Replied(const QDBusMessage& AReply)
{
    if (FFinished)
        return;
    const QList<QVariant> arguments = AReply.arguments();
    if (arguments.size() != 1 || !arguments.front().canConvert<QDBusObjectPath>()) {
        Finish(Failure(QStringLiteral("the desktop portal gave no request")));
        return;
    }
    FPortal = AReply.service();
    const QString handle = arguments.front().value<QDBusObjectPath>().path();
    if (handle != FHandlePath) {
        // A portal older than the token rules chose its own path.
        FHandlePath = handle;
        Listen(FHandlePath);
    }
    std::vector<QDBusMessage> early;
    early.swap(FEarly);
    for (const QDBusMessage& signal : early)
        if (!FFinished)
            Evaluate(signal);
}

void TPortalRequest::CallFailed(const QDBusError& AError, const QDBusMessage&)
{
    Finish(
        Failure(QStringLiteral("the desktop portal refused: ") + AError.name() + QLatin1Char(' ') + AError.message()));
}

void TPortalRequest::Response(const QDBusMessage& ASignal)
{
    if (FFinished)
        return;
    if (FPortal.isEmpty()) {
        FEarly.push_back(ASignal);
        return;
    }
    Evaluate(ASignal);
}

void TPortalRequest::Evaluate(const QDBusMessage& ASignal)
{
    // Anyone on the bus may send a signal on any path: only the portal that
    // took the call answers it.
    if (ASignal.service() != FPortal || ASignal.path() != FHandlePath)
        return;
    const QList<QVariant> arguments = ASignal.arguments();
    if (arguments.size() != 2 || !arguments.at(0).canConvert<uint>()) {
        Finish(Failure(QStringLiteral("the desktop portal's answer is malformed")));
        return;
    }
    TPortalAnswer answer;
    switch (arguments.at(0).toUInt()) {
    case 0:
        answer.Outcome = TPortalAnswer::TOutcome::Answered;
        answer.Results = qdbus_cast<QVariantMap>(arguments.at(1));
        break;
    case 1:
        answer.Outcome = TPortalAnswer::TOutcome::Cancelled;
        break;
    default:
        answer.Why = QStringLiteral("the desktop portal refused the request");
        break;
    }
    Finish(std::move(answer));
}

void TPortalRequest::Finish(TPortalAnswer AAnswer)
{
    if (FFinished)
        return;
    FFinished = true;
    FTimer.stop();
    StopListening();
    if (OnAnswer)
        OnAnswer(AAnswer);
}

// --- TPortalScreenSource ---

TPortalScreenSource::TPortalScreenSource(std::chrono::milliseconds ATimeLimit)
    : FX11(std::make_unique<TQtScreenSource>()), FTimeLimit(ATimeLimit)
{
}

TPortalScreenSource::~TPortalScreenSource() = default;

int TPortalScreenSource::MonitorCount() { return FX11->MonitorCount(); }

std::optional<TColor> TPortalScreenSource::PixelAt(QPoint AGlobal) { return FX11->PixelAt(AGlobal); }

QImage TPortalScreenSource::CaptureScreen(QPoint AOnScreen) { return FX11->CaptureScreen(AOnScreen); }

bool TPortalScreenSource::CaptureScreenLater(QPoint AOnScreen, std::function<void(QImage)> AOnCaptured)
{
    const QScreen* screen = ScreenAt(AOnScreen);
    const QRect monitor = screen ? screen->geometry() : QRect();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect();
    QVariantMap options;
    options.insert(QStringLiteral("interactive"), false);
    // Taken before the call: only a file born after it was made for this pick.
    timespec start{};
    clock_gettime(CLOCK_REALTIME, &start);
    return Ask(kScreenshot, options,
               [this, monitor, desktop, start, AOnCaptured = std::move(AOnCaptured)](const TPortalAnswer& AAnswer) {
                   QImage picture;
                   if (AAnswer.Outcome == TPortalAnswer::TOutcome::Answered) {
                       const QString uri = AAnswer.Results.value(QStringLiteral("uri")).toString();
                       picture = FitToMonitor(TakeScreenshot(uri, start), desktop, monitor);
                       if (picture.isNull())
                           GiveUp(kScreenshot, QStringLiteral("the desktop portal's screenshot cannot be read: ") + uri);
                   }
                   AOnCaptured(picture);
               });
}

bool TPortalScreenSource::PickColorLater(std::function<void(std::optional<TColor>)> AOnPicked)
{
    return Ask(kPickColor, {}, [this, AOnPicked = std::move(AOnPicked)](const TPortalAnswer& AAnswer) {
        std::optional<TColor> color;
        if (AAnswer.Outcome == TPortalAnswer::TOutcome::Answered) {
            color = ColorOfResults(AAnswer.Results);
            if (!color)
                GiveUp(kPickColor, QStringLiteral("the desktop portal's colour is malformed"));
        }
        AOnPicked(color);
    });
}

bool TPortalScreenSource::Ask(const QString& AMethod, const QVariantMap& AOptions,
                              std::function<void(const TPortalAnswer&)> AOnAnswer)
{
    if (!Usable(AMethod))
        return false;
    // The desktop's colour picker waits for the user, who may take a while.
    auto* request = new TPortalRequest(AMethod, AOptions, FTimeLimit, this, AMethod == kPickColor);
    request->OnAnswer = [this, AMethod, request, AOnAnswer = std::move(AOnAnswer)](const TPortalAnswer& AAnswer) {
        request->deleteLater();
        if (AAnswer.Outcome == TPortalAnswer::TOutcome::Failed)
            GiveUp(AMethod, AAnswer.Why);
        // Runs inside the bus's dispatch or a timer: nothing may escape.
        Guarded("portal answer", [&] { AOnAnswer(AAnswer); });
        if (!FFailed.isEmpty() && !FToldUnavailable) {
            FToldUnavailable = true;
            // Outside the bus's dispatch: the message may run a modal loop.
            QTimer::singleShot(0, this, [this] { FireGuarded("portal message", OnUnavailable); });
        }
    };
    // A request that cannot even be sent answers its failure later all the same.
    request->Start();
    return true;
}

void TPortalScreenSource::GiveUp(const QString& AMethod, const QString& AWhy)
{
    if (!FFailed.contains(AMethod))
        Report(AWhy + QStringLiteral("; ") + AMethod + QStringLiteral(" reads X11 windows only from now on"));
    FFailed.insert(AMethod);
}

QImage TPortalScreenSource::FitToMonitor(const QImage& ADesktop, const QRect& AVirtual, const QRect& AMonitor)
{
    if (ADesktop.isNull() || AVirtual.isEmpty() || !AVirtual.contains(AMonitor))
        return {};
    // Nearest pixels, not a blend: a picked colour must be one the screen showed.
    const QImage desktop = ADesktop.size() == AVirtual.size()
        ? ADesktop
        : ADesktop.scaled(AVirtual.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage monitor = desktop.copy(AMonitor.translated(-AVirtual.topLeft())).convertToFormat(QImage::Format_RGB32);
    monitor.setDevicePixelRatio(1.0);
    return monitor;
}

QImage TPortalScreenSource::ReadScreenshot(const QString& AUri) { return ReadScreenshotFile(AUri, nullptr); }

QImage TPortalScreenSource::TakeScreenshot(const QString& AUri, const timespec& ARequestStart)
{
    return ReadScreenshotFile(AUri, &ARequestStart);
}

std::optional<TColor> TPortalScreenSource::ColorOfResults(const QVariantMap& AResults)
{
    const QVariant value = AResults.value(QStringLiteral("color"));
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    const std::optional<int> r = ChannelByte(red), g = ChannelByte(green), b = ChannelByte(blue);
    if (!r || !g || !b)
        return std::nullopt;
    return static_cast<TColor>(*r | (*g << 8) | (*b << 16));
}

bool IsWaylandSession()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return (display && *display) || (type && std::string(type) == "wayland");
}

void InstallDesktopScreenSource()
{
    if (!IsWaylandSession())
        return;
    std::chrono::milliseconds limit = TPortalScreenSource::kDefaultTimeLimit;
    if (const char* text = std::getenv(kPortalTimeLimitVariable)) {
        const long long value = std::atoll(text);
        if (value > 0)
            limit = std::chrono::milliseconds(value);
    }
    auto source = std::make_unique<TPortalScreenSource>(limit);
    source->OnUnavailable = [] {
        ShowOKDialog(LanguageStrings[kProgramStringBase], LanguageStrings[kProgramStringBase + kPortalMissingText],
                     "OK");
    };
    SetScreenSource(std::move(source));
}
