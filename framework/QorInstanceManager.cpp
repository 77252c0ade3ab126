#include "QorInstanceManager.h"

#include "EventGuard.h"
#include "QorBasic.h"
#include "QtBridge.h"
#include "X11Desktop.h"

#include <QGuiApplication>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Fixed for every build, so all instances of a program agree on the names.
constexpr const char* kNameSuffix = "K7Q2VDM4T9XZ3HN8R5B";
// Connections taken per turn of the event loop.
constexpr int kAcceptsPerTurn = 16;
// sockaddr_un holds 108 bytes with the closing zero.
constexpr size_t kMaxSocketPath = 107;

int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PutUInt32LE(std::string& AOut, uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        AOut.push_back(static_cast<char>((AValue >> (8 * i)) & 0xFF));
}

uint32_t GetUInt32LE(const char* AData)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(AData[i]);
    return value;
}

bool PeerIsSameUser(int AFd)
{
    struct ucred cred { };
    socklen_t length = sizeof cred;
    return getsockopt(AFd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == geteuid();
}

// The address of APath; false when it does not fit.
bool SocketAddress(const std::string& APath, sockaddr_un& AAddress)
{
    AAddress = sockaddr_un{};
    AAddress.sun_family = AF_UNIX;
    if (APath.empty() || APath.size() > kMaxSocketPath)
        return false;
    std::memcpy(AAddress.sun_path, APath.data(), APath.size());
    return true;
}

std::string ErrorText(int AError) { return std::strerror(AError); }

// Waits until AFd is ready for AEvents or the steady-clock deadline passes.
bool WaitReady(int AFd, short AEvents, int64_t ADeadline)
{
    for (;;) {
        const int64_t left = ADeadline - SteadyMs();
        if (left <= 0)
            return false;
        pollfd fd{AFd, AEvents, 0};
        const int rc = poll(&fd, 1, static_cast<int>(left));
        if (rc > 0)
            return true;
        if (rc < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

// One connection of a later start (or of any process of the user) to the
// first instance: what it sent and has not been handled yet.
struct TInstanceManager::TPeer {
    TPeer(int AFd, uint64_t ASerial, QObject* AOwner)
        : Fd(AFd), Serial(ASerial), Notifier(new QSocketNotifier(AFd, QSocketNotifier::Read, AOwner))
    {
    }
    ~TPeer()
    {
        // The notifier may be the sender of the slot that closes the peer.
        Notifier->setEnabled(false);
        Notifier->deleteLater();
        ::close(Fd);
    }
    TPeer(const TPeer&) = delete;
    TPeer& operator=(const TPeer&) = delete;

    int Fd;
    uint64_t Serial;
    QSocketNotifier* Notifier;
    std::string Buffer;
    // A handler of one of its frames runs (maybe in an event loop of its own).
    bool Busy = false;
    // Steady-clock milliseconds by which it is closed.
    int64_t Deadline = 0;
    // Frames handled so far, and the ids among them that a later start sends
    // once each.
    size_t Frames = 0;
    std::vector<uint32_t> SeenIds;
};

TInstanceManager::TInstanceManager(const std::string& AProgID, QWidget* AWindow)
    : FWindow(AWindow), FPeerTimer(new QTimer(this))
{
    FPeerTimer->setSingleShot(true);
    connect(FPeerTimer, &QTimer::timeout, this, &TInstanceManager::ExpirePeers);
    const std::string id = FilterCharClasses(AProgID, true, true, true, true);
    FMutexName = "VDM" + id + "M" + kNameSuffix;
    FSharedBlockName = "VDM" + id + "F" + kNameSuffix;
}

TInstanceManager::~TInstanceManager()
{
    // The socket file goes before the lock, so a start that takes the lock
    // never finds the old socket still answering.
    StopListening();
    if (FLock && !FServerPath.empty())
        ::unlink(FServerPath.c_str());
    FPeers.clear();
    CloseConnection();
    FLock.reset();
}

std::string TInstanceManager::BuildParamBlock(const TStrArray& AParams)
{
    std::string block;
    for (const std::string& p : AParams) {
        block += p;
        block.push_back('\0');
    }
    block.push_back('\0');
    return block;
}

TStrArray TInstanceManager::ParseParamBlock(const std::string& ABlock, bool& ABatch)
{
    TStrArray result;
    ABatch = false;
    size_t pos = 0;
    while (pos < ABlock.size()) {
        size_t end = ABlock.find('\0', pos);
        if (end == std::string::npos)
            end = ABlock.size();
        if (end == pos)
            break;
        std::string text = ABlock.substr(pos, end - pos);
        if (text == "-cl" || text == "-batch")
            ABatch = true;
        result.push_back(std::move(text));
        pos = end + 1;
    }
    return result;
}

bool TInstanceManager::CheckInstance()
{
    const std::string folder = QStringToUtf8(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    if (folder.empty()) {
        // Never fall back to the current folder: start as the first, alone.
        qWarning("Single instance: no runtime folder; starting without the instance check");
        return false;
    }
    const std::string lockPath = folder + kPathDelim + FMutexName;
    FLock = std::make_unique<QLockFile>(Utf8ToQString(lockPath));
    // A lock is stale only when its process is gone, never by its age.
    FLock->setStaleLockTime(0);
    bool locked = FLock->tryLock(0);
    qint64 pid = 0;
    QString host, app;
    if (!locked && FLock->error() == QLockFile::LockFailedError && !FLock->getLockInfo(&pid, &host, &app)) {
        // A lock whose owner cannot be read was never finished by a live
        // process: clear it and try once more.
        qWarning("Single instance: removing the unreadable lock %s", lockPath.c_str());
        FLock->removeStaleLockFile();
        locked = FLock->tryLock(0);
    }
    if (!locked) {
        const QLockFile::LockError error = FLock->error();
        const bool heldByLiveProcess = error == QLockFile::LockFailedError && FLock->getLockInfo(&pid, &host, &app);
        FLock.reset();
        if (!heldByLiveProcess) {
            qWarning("Single instance: cannot create the lock %s (error %d); starting as the first instance",
                     lockPath.c_str(), static_cast<int>(error));
            return false;
        }
        // Another live instance holds it.
        FDeadline = SteadyMs() + kHandOverTimeoutMs;
        uint32_t handle = 0;
        const std::string startupId = StartupId();
        // Every frame must arrive and be answered: a start whose hand-over
        // failed is no hand-over, and it goes on as an instance of its own
        // rather than quitting with its parameters lost.
        bool handedOver = SendFrame(kInstanceRegisterId, IsStartupId(startupId) ? startupId : std::string(), handle);
        if (handedOver)
            FHandleOfFirstInstance = handle;
        if (handedOver && EnableNewInstanceNotifyProc
            && !(DisableNewInstanceNotifyProcForBatchVersion && (HasCmdLineParam("-cl") || HasCmdLineParam("-batch")))) {
            uint32_t reply = 0;
            handedOver = SendFrame(kInstanceNotifyId, std::string(), reply);
        }
        if (handedOver && SetFirstInstanceToForeground && FHandleOfFirstInstance != 0)
            BringToForeground(FHandleOfFirstInstance);
        if (handedOver && SendParamsToFistInstanceAutomatically)
            handedOver = SendParams();
        CloseConnection();
        if (!handedOver) {
            qWarning("Single instance: another instance runs (process %lld) but did not take this start over; "
                     "starting as an instance of its own",
                     static_cast<long long>(pid));
            FHandOverFailed = true;
            return false;
        }
        return true;
    }
    FInstanceCount = 1;
    StartServer(folder);
    return false;
}

void TInstanceManager::StartServer(const std::string& AFolder)
{
    FServerPath = AFolder + kPathDelim + FSharedBlockName;
    if (FServerPath.size() > kMaxSocketPath) {
        qWarning("Single instance: the socket path %s is too long; later starts cannot hand over",
                 FServerPath.c_str());
        return;
    }
    if (!Listen()) {
        qWarning("Single instance: cannot listen on %s: %s", FServerPath.c_str(), FStopReason.c_str());
        return;
    }
    // A server that stopped listening (no descriptor left when accepting) is
    // opened again: later starts would otherwise wait in vain and quit with
    // their parameters lost.
    FWatchdog = new QTimer(this);
    FWatchdog->setInterval(1000);
    connect(FWatchdog, &QTimer::timeout, this, &TInstanceManager::WatchServer);
    FWatchdog->start();
}

bool TInstanceManager::Listen()
{
    sockaddr_un address;
    if (!SocketAddress(FServerPath, address)) {
        FStopReason = "the path is too long";
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        FStopReason = ErrorText(errno);
        return false;
    }
    // Holding the lock, any socket file left there belongs to a dead instance
    // or to this one's closed server. The file is made owner-only before the
    // socket listens, so no other user ever connects, peer check or not.
    ::unlink(FServerPath.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(FServerPath.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 50) != 0) {
        FStopReason = ErrorText(errno);
        ::close(fd);
        return false;
    }
    FListenFd = fd;
    FListenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(FListenNotifier, &QSocketNotifier::activated, this, &TInstanceManager::AcceptConnections);
    return true;
}

void TInstanceManager::StopListening()
{
    if (FListenNotifier) {
        // Maybe called from the notifier's own signal.
        FListenNotifier->setEnabled(false);
        FListenNotifier->deleteLater();
        FListenNotifier = nullptr;
    }
    if (FListenFd >= 0)
        ::close(FListenFd);
    FListenFd = -1;
}

void TInstanceManager::WatchServer()
{
    if (FDroppedPeers > 0) {
        qWarning("Single instance: closed %zu idle, excess or overfull connections", FDroppedPeers);
        FDroppedPeers = 0;
    }
    if (FListenFd >= 0)
        return;
    const std::string reason = FStopReason;
    if (Listen()) {
        qWarning("Single instance: the server had stopped listening (%s); listening again on %s",
                 reason.c_str(), FServerPath.c_str());
        FListenFailureLogged = false;
    } else if (!FListenFailureLogged) {
        qWarning("Single instance: the server stopped listening and cannot listen again yet: %s",
                 FStopReason.c_str());
        FListenFailureLogged = true;
    }
}

TInstanceManager::TPeer* TInstanceManager::FindPeer(uint64_t ASerial) const
{
    for (const std::unique_ptr<TPeer>& peer : FPeers)
        if (peer->Serial == ASerial)
            return peer.get();
    return nullptr;
}

void TInstanceManager::ClosePeer(uint64_t ASerial)
{
    std::erase_if(FPeers, [ASerial](const std::unique_ptr<TPeer>& p) { return p->Serial == ASerial; });
}

void TInstanceManager::DropPeer(uint64_t ASerial)
{
    if (!FindPeer(ASerial))
        return;
    ++FDroppedPeers;
    ClosePeer(ASerial);
}

int64_t TInstanceManager::BufferedBytes() const
{
    int64_t total = 0;
    for (const std::unique_ptr<TPeer>& peer : FPeers)
        total += static_cast<int64_t>(peer->Buffer.size());
    return total;
}

bool TInstanceManager::DropOldestSilentPeer()
{
    // FPeers is in the order of acceptance.
    for (const std::unique_ptr<TPeer>& peer : FPeers) {
        if (peer->Busy || peer->Frames > 0 || !peer->Buffer.empty())
            continue;
        // Bytes waiting unread make a peer no silent one: a later start sends
        // its registration right after it connected.
        int waiting = 0;
        if (::ioctl(peer->Fd, FIONREAD, &waiting) == 0 && waiting > 0)
            continue;
        DropPeer(peer->Serial);
        return true;
    }
    return false;
}

void TInstanceManager::AcceptConnections()
{
    // A few at a time: peers that connect and close without end would
    // otherwise keep this loop, and the UI thread, from ever returning. The
    // notifier calls again while connections wait.
    for (int accepted = 0; FListenFd >= 0 && accepted < kAcceptsPerTurn; ++accepted) {
        const int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // No descriptor or memory left: the pending connections would
                // wake this loop at once, again and again. Stop listening (they
                // are refused) and let the watchdog listen again.
                FStopReason = ErrorText(errno);
                StopListening();
            }
            return;
        }
        if (!PeerIsSameUser(fd)) {
            qWarning("Single instance: refused a connection from another user");
            ::close(fd);
            continue;
        }
        // Full: the oldest connection that has sent nothing makes room, so
        // idle peers never keep a later start out; only when every one is
        // busy with frames is the new one closed.
        if (FPeers.size() >= kInstanceMaxConnections && !DropOldestSilentPeer()) {
            ++FDroppedPeers;
            ::close(fd);
            continue;
        }
        const uint64_t serial = FNextPeerSerial++;
        auto peer = std::make_unique<TPeer>(fd, serial, this);
        connect(peer->Notifier, &QSocketNotifier::activated, this, [this, serial] { ReadFrames(serial); });
        // A later start is done within the hand-over limit; a peer still
        // connected then only holds a descriptor and maybe a parked frame.
        peer->Deadline = SteadyMs() + kHandOverTimeoutMs;
        FPeers.push_back(std::move(peer));
        if (!FPeerTimer->isActive())
            ArmPeerTimer();
    }
}

void TInstanceManager::ArmPeerTimer()
{
    // One timer for all peers, set for the oldest: a timer each would cost
    // the event loop more with every connection of a storm.
    if (FPeers.empty()) {
        FPeerTimer->stop();
        return;
    }
    FPeerTimer->start(static_cast<int>(std::max<int64_t>(0, FPeers.front()->Deadline - SteadyMs())));
}

void TInstanceManager::ExpirePeers()
{
    const int64_t now = SteadyMs();
    // Peers are kept in the order they came, so the expired ones lead.
    while (!FPeers.empty() && FPeers.front()->Deadline <= now)
        DropPeer(FPeers.front()->Serial);
    ArmPeerTimer();
}

void TInstanceManager::ReadFrames(uint64_t ASerial)
{
    TPeer* peer = FindPeer(ASerial);
    if (!peer || peer->Busy)
        return;
    // Read no more than one frame of the largest size: a peer parks at most
    // that, and the socket's own buffer holds the rest back.
    bool ended = false;
    char chunk[64 * 1024];
    for (;;) {
        const size_t room = static_cast<size_t>(kInstanceMaxFrame) + 8 - peer->Buffer.size();
        if (room == 0)
            break;
        const ssize_t n = ::recv(peer->Fd, chunk, std::min(room, sizeof chunk), MSG_DONTWAIT);
        if (n > 0) {
            peer->Buffer.append(chunk, static_cast<size_t>(n));
            if (BufferedBytes() > kInstanceMaxBuffered) {
                DropPeer(ASerial);
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // End of the stream or a broken connection; frames that came whole
        // before it are still handled.
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    // Frames are taken from the front by an offset; the buffer is cut once.
    size_t at = 0;
    while (peer->Buffer.size() - at >= 8) {
        const uint32_t id = GetUInt32LE(peer->Buffer.data() + at);
        const uint32_t size = GetUInt32LE(peer->Buffer.data() + at + 4);
        if (size > kInstanceMaxFrame) {
            qWarning("Single instance: refused a frame of %u bytes", size);
            ClosePeer(ASerial);
            return;
        }
        if (peer->Buffer.size() - at < static_cast<size_t>(8) + size)
            break;
        // A later start sends a registration, maybe a notification and its
        // parameters, each once: a connection sending more is no later
        // start and would hold the UI thread, so it is closed unanswered.
        const bool onceOnly = id == kInstanceRegisterId || id == kInstanceNotifyId || id == kInstanceParamsId;
        if (peer->Frames >= kInstanceMaxFramesPerConnection ||
            (onceOnly && std::find(peer->SeenIds.begin(), peer->SeenIds.end(), id) != peer->SeenIds.end())) {
            DropPeer(ASerial);
            return;
        }
        ++peer->Frames;
        if (onceOnly)
            peer->SeenIds.push_back(id);
        const std::string body = peer->Buffer.substr(at + 8, size);
        at += static_cast<size_t>(8) + size;
        // A handler may wait on the user in an event loop of its own: the
        // peer is not read meanwhile, and it may hang up or time out, which
        // closes it.
        peer->Busy = true;
        peer->Notifier->setEnabled(false);
        const uint32_t reply = HandleFrame(id, body);
        peer = FindPeer(ASerial);
        if (!peer)
            return;
        peer->Busy = false;
        peer->Notifier->setEnabled(true);
        std::string answer;
        PutUInt32LE(answer, reply);
        if (::send(peer->Fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
            != static_cast<ssize_t>(answer.size())) {
            // Gone, or not reading its answers: a later start reads each one.
            ClosePeer(ASerial);
            return;
        }
    }
    peer->Buffer.erase(0, at);
    if (ended)
        ClosePeer(ASerial);
}

uint32_t TInstanceManager::HandleFrame(uint32_t AId, const std::string& ABody)
{
    // The program's handlers run inside a Qt slot: nothing may leave it. A
    // failed hand-over answers 1 (0 for a notification, which has no answer).
    uint32_t reply = AId == kInstanceNotifyId ? 0 : 1;
    Guarded("a handler of a new start", [&] {
        if (AId == kInstanceRegisterId) {
            ++FInstanceCount;
            // Any process of the user may send any id: a long one would cost
            // an X message per 20 bytes here, on the UI thread.
            FLastStartupId = IsStartupId(ABody) ? ABody : std::string();
            EndX11StartupNotification(FLastStartupId);
            reply = WindowHandle();
        } else if (AId == kInstanceNotifyId) {
            if (OnNewInstanceNotification)
                OnNewInstanceNotification();
        } else if (AId == kInstanceParamsId && OnNewInstanceParams) {
            bool batch = false;
            const TStrArray params = ParseParamBlock(ABody, batch);
            OnNewInstanceParams(params, batch);
        }
    });
    return reply;
}

bool TInstanceManager::OpenConnection()
{
    if (FConnection >= 0)
        return true;
    const std::string folder = QStringToUtf8(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    sockaddr_un address;
    if (folder.empty() || !SocketAddress(folder + kPathDelim + FSharedBlockName, address))
        return false;
    if (FDeadline == 0)
        FDeadline = SteadyMs() + kHandOverTimeoutMs;
    // The first instance takes its lock a moment before it listens, and a
    // first flooded with connections may have a full queue for a moment.
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            FConnection = fd;
            return true;
        }
        ::close(fd);
        const int64_t left = FDeadline - SteadyMs();
        if (left <= 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(50, left)));
    }
}

void TInstanceManager::CloseConnection()
{
    if (FConnection >= 0)
        ::close(FConnection);
    FConnection = -1;
}

bool TInstanceManager::SendFrame(uint32_t AId, const std::string& ABody, uint32_t& AReply)
{
    if (!OpenConnection())
        return false;
    std::string frame;
    PutUInt32LE(frame, AId);
    PutUInt32LE(frame, static_cast<uint32_t>(ABody.size()));
    frame += ABody;
    // Any failure closes the connection: an answer that comes late must not
    // pass for the answer of the next frame.
    size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t n = ::send(FConnection, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) || !WaitReady(FConnection, POLLOUT, FDeadline)) {
            CloseConnection();
            return false;
        }
    }
    char answer[4];
    size_t received = 0;
    while (received < sizeof answer) {
        const ssize_t n = ::recv(FConnection, answer + received, sizeof answer - received, 0);
        if (n > 0) {
            received += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) || !WaitReady(FConnection, POLLIN, FDeadline)) {
            CloseConnection();
            return false;
        }
    }
    AReply = GetUInt32LE(answer);
    return true;
}

bool TInstanceManager::SendParams()
{
    const TStrArray params = ::CommandLineParams();
    if (params.empty())
        return true;
    const std::string block = BuildParamBlock(params);
    uint32_t reply = 0;
    return SendFrame(kInstanceParamsId, block, reply) && reply == 1;
}

uint32_t TInstanceManager::WindowHandle() const
{
    // Other platforms' ids (offscreen, Wayland) mean nothing to an X server.
    if (!FWindow || QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    return static_cast<uint32_t>(FWindow->window()->winId());
}

bool TInstanceManager::IsStartupId(const std::string& AId)
{
    return !AId.empty() && AId.size() <= kInstanceMaxStartupId && std::all_of(AId.begin(), AId.end(), [](char c) {
        return c > ' ' && c <= '~' && c != '"' && c != '\\';
    });
}

bool TInstanceManager::BringToForeground(uint32_t AWindowHandle) { return ActivateX11Window(AWindowHandle); }

std::string TInstanceManager::StartupId()
{
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID"))
        return id;
    // The environment the process started with, as the kernel keeps it.
    std::ifstream environment("/proc/self/environ", std::ios::binary);
    const std::string prefix = "DESKTOP_STARTUP_ID=";
    std::string entry;
    while (std::getline(environment, entry, '\0'))
        if (entry.starts_with(prefix))
            return entry.substr(prefix.size());
    return {};
}

bool TInstanceManager::BringToForeground(QWidget* AWindow)
{
    if (!AWindow)
        return false;
    AWindow->setWindowState(AWindow->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    AWindow->show();
    AWindow->raise();
    AWindow->activateWindow();
    return AWindow->isVisible();
}
