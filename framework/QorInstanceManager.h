#pragma once
// Lets a program run once per user session: a later start finds the first,
// hands over its command-line parameters, can notify it, and then ends.
//
// - The first start holds a lock file in the runtime folder
//   (QStandardPaths::RuntimeLocation) named by MutexName(). Only a lock held by
//   a live process means "another instance runs"; a lock left by a process
//   that died is taken over. When the lock cannot be made at all (no runtime
//   folder, no rights) the start counts as the first and the reason is logged,
//   so a broken folder never stops every start.
// - The first also listens on a Unix-domain stream socket in the runtime
//   folder named by SharedBlockName() (owner-only, and every peer's user id
//   is checked). Plain sockets watched by QSocketNotifier, not Qt Network:
//   every program links this unit, and Qt Network would be loaded (with its
//   proxy and Kerberos libraries) at every start for nothing.
// - A later start connects there and sends frames: u32 id, u32 size, then
//   size bytes; little-endian. Id 1134 is the notification (empty body, the
//   answer is 0); id 380329 carries the parameter block (each parameter in
//   UTF-8 followed by one zero byte, then one more zero byte); every other id
//   but 1135 (below) is answered with 1. The notification goes before the
//   parameters.
// - The second waits a few seconds at most for the first (kHandOverTimeoutMs):
//   a hung first instance holds up no start for longer. A hand-over that
//   failed (a frame unsent or unanswered) is said and the second runs as an
//   instance of its own; only an answered hand-over ends it.
// - The first serves any process of the same user, so it bounds what a peer
//   can hold: a connection lives no longer than the hand-over limit, at most
//   kInstanceMaxConnections are open at once (when full, the oldest that has
//   sent nothing is closed for a new one; with none such, the new one is),
//   and the bytes waiting in all of them stay below kInstanceMaxBuffered.
//   A connection may send kInstanceMaxFramesPerConnection frames, ids 1135,
//   1134 and 380329 once each; one that sends more is closed unanswered, so
//   a turn of the event loop handles at most those few frames of a peer.
//   When accepting fails for want of descriptors or memory the server stops
//   listening (the waiting connections would otherwise wake it at once,
//   again and again); within a second that is logged and it listens again.
// - A later start first registers (id 1135, the body is the launcher's
//   DESKTOP_STARTUP_ID, maybe empty; an id that IsStartupId refuses goes as
//   empty, and the first treats one it receives as empty): the first counts
//   it and answers with
//   its main window's X11 id (0 without a window or off X11), which becomes
//   HandleOfFirstInstance. With SetFirstInstanceToForeground the later start
//   asks the window manager to activate that window (platform/X11Desktop.h).
//   The first ends the launcher's startup notification of that id, since the
//   start it announced ends in the first's window.

#include "QorTypes.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLockFile;
class QSocketNotifier;
class QTimer;
class QWidget;

inline constexpr uint32_t kInstanceParamsId = 380329;
inline constexpr uint32_t kInstanceNotifyId = 1134;
inline constexpr uint32_t kInstanceRegisterId = 1135;
// Frames larger than this are refused and end the connection.
inline constexpr uint32_t kInstanceMaxFrame = 4u * 1024 * 1024;
// The longest a later start waits for the first instance, in all; also the
// longest a connection to the first instance stays open.
inline constexpr int kHandOverTimeoutMs = 3000;
// Frames one connection may send: a later start sends a registration, maybe
// a notification, and its parameters, each once.
inline constexpr size_t kInstanceMaxFramesPerConnection = 3;
// Connections the first instance keeps open at once.
inline constexpr size_t kInstanceMaxConnections = 32;
// Bytes received and not yet handled, in all connections together.
inline constexpr int64_t kInstanceMaxBuffered = 16 * 1024 * 1024;
// The longest startup id handed on to the window manager: ending a
// notification costs one X message per 20 bytes on the UI thread.
inline constexpr size_t kInstanceMaxStartupId = 1024;

class TInstanceManager : public QObject {
    Q_OBJECT
public:
    TInstanceManager(const std::string& AProgID, QWidget* AWindow);
    ~TInstanceManager() override;

    std::function<void(const TStrArray& AParams, bool ABatchProcess)> OnNewInstanceParams;
    std::function<void()> OnNewInstanceNotification;

    bool SetFirstInstanceToForeground = true;
    bool SendParamsToFistInstanceAutomatically = true;
    bool EnableNewInstanceNotifyProc = false;
    bool DisableNewInstanceNotifyProcForBatchVersion = true;

    uint32_t HandleOfFirstInstance() const { return FHandleOfFirstInstance; }
    // In the first instance: 1 plus every later start that registered.
    int32_t InstanceCount() const { return FInstanceCount; }
    // In the first instance: the startup id the last later start brought.
    const std::string& LastStartupId() const { return FLastStartupId; }
    const std::string& MutexName() const { return FMutexName; }
    const std::string& SharedBlockName() const { return FSharedBlockName; }

    // True when another instance already runs and took this start over as
    // configured. False for the first instance, and also when another one
    // runs but the hand-over failed (no connection, no answer in time, a
    // frame refused): that is said on standard error, HandOverFailed() is
    // set, and the start goes on as an instance of its own.
    bool CheckInstance();
    bool HandOverFailed() const { return FHandOverFailed; }
    // True when the parameters were handed over or there are none.
    bool SendParams();
    // Restores AWindow from minimized or maximized, raises and activates it.
    static bool BringToForeground(QWidget* AWindow);
    // Another process's window, by its X11 id: the window manager is asked to
    // activate it (which also shows it when minimized and raises it).
    static bool BringToForeground(uint32_t AWindowHandle);
    // The launcher's startup id of this process: DESKTOP_STARTUP_ID as the
    // process was started with it (Qt's X11 layer takes it out of the
    // environment when it connects).
    static std::string StartupId();
    // True for a startup id worth passing on: 1 to kInstanceMaxStartupId
    // printable ASCII characters other than space, quote and backslash (what
    // launchers put there: "host-pid-prog-n_TIME123", "host;1;2;3_TIME4").
    static bool IsStartupId(const std::string& AId);

    // The parameter block of AParams, and the list it holds again (reading
    // stops at the first empty text or the end of the block); ABatch is set
    // when a text is "-cl" or "-batch".
    static std::string BuildParamBlock(const TStrArray& AParams);
    static TStrArray ParseParamBlock(const std::string& ABlock, bool& ABatch);

private:
    struct TPeer;

    bool SendFrame(uint32_t AId, const std::string& ABody, uint32_t& AReply);
    bool OpenConnection();
    void CloseConnection();
    void StartServer(const std::string& AFolder);
    bool Listen();
    void StopListening();
    void WatchServer();
    void AcceptConnections();
    TPeer* FindPeer(uint64_t ASerial) const;
    void ClosePeer(uint64_t ASerial);
    void DropPeer(uint64_t ASerial);
    bool DropOldestSilentPeer();
    void ArmPeerTimer();
    void ExpirePeers();
    int64_t BufferedBytes() const;
    void ReadFrames(uint64_t ASerial);
    uint32_t HandleFrame(uint32_t AId, const std::string& ABody);
    uint32_t WindowHandle() const;

    std::string FMutexName;
    std::string FSharedBlockName;
    QPointer<QWidget> FWindow;
    uint32_t FHandleOfFirstInstance = 0;
    int32_t FInstanceCount = 0;
    std::string FLastStartupId;
    std::unique_ptr<QLockFile> FLock;
    // The first instance's listening socket (-1 when not listening), why it
    // last stopped, and its path.
    int FListenFd = -1;
    QSocketNotifier* FListenNotifier = nullptr;
    std::string FStopReason;
    std::string FServerPath;
    QTimer* FWatchdog = nullptr;
    // Closes each peer when its time is up.
    QTimer* FPeerTimer = nullptr;
    bool FListenFailureLogged = false;
    // The open connections of the first instance, each known by a serial that
    // is never reused (a handler's event loop may close any of them), and
    // those closed as idle, excess or over the buffer limit since the last
    // log line.
    std::vector<std::unique_ptr<TPeer>> FPeers;
    uint64_t FNextPeerSerial = 1;
    size_t FDroppedPeers = 0;
    // A later start's connection to the first instance, -1 when none.
    int FConnection = -1;
    // Steady-clock milliseconds by which a later start gives up; 0 until set.
    int64_t FDeadline = 0;
    bool FHandOverFailed = false;
};
