#include "QorInstanceManager.h"

#include "EventGuard.h"
#include "QorBasic.h"
#include "QtBridge.h"
#include "X11Desktop.h"

#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Fixed for every build, so all instances of a program agree on the names.
constexpr const char* kNameSuffix = "K7Q2VDM4T9XZ3HN8R5B";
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

bool PeerIsSameUser(const QLocalSocket* ASocket)
{
    struct ucred cred { };
    socklen_t length = sizeof cred;
    const int fd = static_cast<int>(ASocket->socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == geteuid();
}

} // namespace

TInstanceManager::TInstanceManager(const std::string& AProgID, QWidget* AWindow)
    : FWindow(AWindow)
{
    const std::string id = FilterCharClasses(AProgID, true, true, true, true);
    FMutexName = "VDM" + id + "M" + kNameSuffix;
    FSharedBlockName = "VDM" + id + "F" + kNameSuffix;
}

TInstanceManager::~TInstanceManager()
{
    // The socket file goes before the lock, so a start that takes the lock
    // never finds the old socket still answering.
    if (FServer)
        FServer->close();
    if (FConnection)
        FConnection->abort();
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
        if (SendFrame(kInstanceRegisterId, StartupId(), handle))
            FHandleOfFirstInstance = handle;
        if (EnableNewInstanceNotifyProc
            && !(DisableNewInstanceNotifyProcForBatchVersion && (HasCmdLineParam("-cl") || HasCmdLineParam("-batch")))) {
            uint32_t reply = 0;
            SendFrame(kInstanceNotifyId, std::string(), reply);
        }
        if (SetFirstInstanceToForeground && FHandleOfFirstInstance != 0)
            BringToForeground(FHandleOfFirstInstance);
        if (SendParamsToFistInstanceAutomatically)
            SendParams();
        if (FConnection)
            FConnection->abort();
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
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TInstanceManager::AcceptConnections);
    if (!Listen()) {
        qWarning("Single instance: cannot listen on %s: %s", FServerPath.c_str(),
                 FServer->errorString().toUtf8().constData());
        delete FServer;
        FServer = nullptr;
        return;
    }
    // Qt closes the server without a signal when accepting fails (no file
    // descriptor left, for one): later starts would then wait in vain and
    // quit with their parameters lost.
    FWatchdog = new QTimer(this);
    FWatchdog->setInterval(1000);
    connect(FWatchdog, &QTimer::timeout, this, &TInstanceManager::WatchServer);
    FWatchdog->start();
}

bool TInstanceManager::Listen()
{
    // Holding the lock, any socket file left there belongs to a dead instance
    // or to this one's closed server.
    QLocalServer::removeServer(Utf8ToQString(FServerPath));
    return FServer->listen(Utf8ToQString(FServerPath));
}

void TInstanceManager::WatchServer()
{
    if (FDroppedPeers > 0) {
        qWarning("Single instance: closed %zu idle, excess or overfull connections", FDroppedPeers);
        FDroppedPeers = 0;
    }
    if (FServer->isListening())
        return;
    const std::string reason = FServer->errorString().toStdString();
    if (Listen()) {
        qWarning("Single instance: the server had stopped listening (%s); listening again on %s",
                 reason.c_str(), FServerPath.c_str());
        FListenFailureLogged = false;
    } else if (!FListenFailureLogged) {
        qWarning("Single instance: the server stopped listening and cannot listen again yet: %s",
                 FServer->errorString().toUtf8().constData());
        FListenFailureLogged = true;
    }
}

void TInstanceManager::DropPeer(QLocalSocket* ASocket)
{
    ++FDroppedPeers;
    ASocket->abort();
}

int64_t TInstanceManager::BufferedBytes() const
{
    int64_t total = 0;
    for (const QPointer<QLocalSocket>& peer : FPeers)
        if (peer)
            total += peer->bytesAvailable();
    return total;
}

void TInstanceManager::AcceptConnections()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        std::erase_if(FPeers, [](const QPointer<QLocalSocket>& p) { return p.isNull(); });
        if (FPeers.size() >= kInstanceMaxConnections) {
            DropPeer(socket);
            continue;
        }
        if (!PeerIsSameUser(socket)) {
            qWarning("Single instance: refused a connection from another user");
            socket->abort();
            continue;
        }
        FPeers.emplace_back(socket);
        connect(socket, &QObject::destroyed, this, [this] {
            std::erase_if(FPeers, [](const QPointer<QLocalSocket>& p) { return p.isNull(); });
        });
        // A later start is done within the hand-over limit; a peer still
        // connected then only holds a descriptor and maybe a parked frame.
        QTimer::singleShot(kHandOverTimeoutMs, socket, [this, socket] { DropPeer(socket); });
        // Qt stops reading from a socket whose buffer is full: no peer parks
        // more than one frame of the largest size.
        socket->setReadBufferSize(static_cast<qint64>(kInstanceMaxFrame) + 8);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrames(socket); });
        if (socket->bytesAvailable() > 0)
            ReadFrames(socket);
    }
}

void TInstanceManager::ReadFrames(QLocalSocket* ASocket)
{
    // A handler may wait on the user in an event loop of its own; the later
    // start can give up and hang up meanwhile, and its socket is gone then.
    const QPointer<QLocalSocket> socket = ASocket;
    if (BufferedBytes() > kInstanceMaxBuffered) {
        DropPeer(ASocket);
        return;
    }
    while (socket && socket->bytesAvailable() >= 8) {
        char header[8];
        if (ASocket->peek(header, 8) != 8)
            return;
        const uint32_t id = GetUInt32LE(header);
        const uint32_t size = GetUInt32LE(header + 4);
        if (size > kInstanceMaxFrame) {
            qWarning("Single instance: refused a frame of %u bytes", size);
            ASocket->abort();
            return;
        }
        if (ASocket->bytesAvailable() < static_cast<qint64>(8) + size)
            return;
        ASocket->skip(8);
        const QByteArray body = ASocket->read(size);
        const uint32_t reply = HandleFrame(id, std::string(body.constData(), static_cast<size_t>(body.size())));
        if (!socket || socket->state() != QLocalSocket::ConnectedState)
            return;
        std::string answer;
        PutUInt32LE(answer, reply);
        ASocket->write(answer.data(), static_cast<qint64>(answer.size()));
        ASocket->flush();
    }
}

uint32_t TInstanceManager::HandleFrame(uint32_t AId, const std::string& ABody)
{
    // The program's handlers run inside a Qt slot: nothing may leave it. A
    // failed hand-over answers 1 (0 for a notification, which has no answer).
    uint32_t reply = AId == kInstanceNotifyId ? 0 : 1;
    Guarded("a handler of a new start", [&] {
        if (AId == kInstanceRegisterId) {
            ++FInstanceCount;
            FLastStartupId = ABody;
            EndX11StartupNotification(ABody);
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
    if (FConnection && FConnection->state() == QLocalSocket::ConnectedState)
        return true;
    const std::string folder = QStringToUtf8(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    if (folder.empty())
        return false;
    if (FDeadline == 0)
        FDeadline = SteadyMs() + kHandOverTimeoutMs;
    if (!FConnection)
        FConnection = new QLocalSocket(this);
    const QString path = Utf8ToQString(folder + kPathDelim + FSharedBlockName);
    // The first instance takes its lock a moment before it listens.
    for (;;) {
        const int64_t left = FDeadline - SteadyMs();
        if (left <= 0)
            return false;
        FConnection->connectToServer(path);
        if (FConnection->waitForConnected(static_cast<int>(left)))
            return true;
        FConnection->abort();
        QThread::msleep(static_cast<unsigned long>(std::min<int64_t>(50, std::max<int64_t>(left, 1))));
    }
}

bool TInstanceManager::SendFrame(uint32_t AId, const std::string& ABody, uint32_t& AReply)
{
    if (!OpenConnection())
        return false;
    std::string frame;
    PutUInt32LE(frame, AId);
    PutUInt32LE(frame, static_cast<uint32_t>(ABody.size()));
    frame += ABody;
    FConnection->write(frame.data(), static_cast<qint64>(frame.size()));
    while (FConnection->bytesToWrite() > 0) {
        const int64_t left = FDeadline - SteadyMs();
        if (left <= 0 || !FConnection->waitForBytesWritten(static_cast<int>(left)))
            return false;
    }
    while (FConnection->bytesAvailable() < 4) {
        const int64_t left = FDeadline - SteadyMs();
        if (left <= 0 || !FConnection->waitForReadyRead(static_cast<int>(left)))
            return false;
    }
    char answer[4];
    if (FConnection->read(answer, 4) != 4)
        return false;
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
