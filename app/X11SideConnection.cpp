#include "X11SideConnection.h"

#ifdef TK_HAVE_XCB

#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#ifdef TK_HAVE_XCB_SYNC
#include <xcb/sync.h>
#endif

namespace x11side {

namespace {

using Clock = std::chrono::steady_clock;

// How long an answer may take on our connection before catch-ups stop.
constexpr std::chrono::seconds kAnswerLimit(5);

// The size of an X packet's fixed part, and the bytes taken from the socket
// at most at once.
constexpr size_t kPacket = 32, kReadChunk = 4096;
// The first byte of a reply (an error's is 0, an event's 2 or more).
constexpr uint8_t kReply = 1;

struct TSide {
    // Opened with xcb, which does the setup (the server's answer, the
    // extensions, our counter); after that every request on it is written
    // here, and every answer read here, straight on its socket: one write
    // for what a read sends and one blocking read for its answer, where
    // xcb would poll before each write and read.
    xcb_connection_t* Own = nullptr;
    int Socket = -1;
    // The sequence number of the last request sent on Own.
    unsigned Sequence = 0;
    // Requests not written yet, and bytes read but not taken yet.
    std::vector<uint8_t> Out, In;
    // The socket failed (not an answer that took too long): opened again at
    // the next call.
    bool Broken = false;
    uint8_t SyncOpcode = 0;
    // Qt's connection Own was opened beside.
    xcb_connection_t* For = nullptr;
    // Our counter that Qt's connection steps; none without SYNC.
    uint32_t Counter = 0;
    int64_t Steps = 0;
    // Sequence numbers on Qt's connection. Last: the last request we sent
    // there (a step or a request that does nothing). Through: every request
    // up to it is carried out. Stepped: every request up to it comes before
    // the last step. A request of ours that does nothing, sent right after
    // another of ours, carries both along.
    std::optional<unsigned> Last, Through, Stepped;
    // The catch-up on its way: the step it waits for and the await's
    // sequence number on our connection.
    struct TPending {
        int64_t Step = 0;
        unsigned Stepped = 0, Await = 0;
    };
    std::optional<TPending> Pending;
    // Per window, whether the server shows its image bytes as they are.
    std::vector<std::pair<uint32_t, bool>> Layouts;

    void Close()
    {
        if (Own)
            xcb_disconnect(Own);
        Own = nullptr;
        Counter = 0;
        Steps = 0;
        Last.reset();
        Through.reset();
        Stepped.reset();
        Pending.reset();
        Layouts.clear();
        Socket = -1;
        Sequence = 0;
        Out.clear();
        In.clear();
        Broken = false;
        SyncOpcode = 0;
    }
    ~TSide() { Close(); }
};

TSide& Side()
{
    static TSide side;
    return side;
}

TCounts& Counted()
{
    static TCounts counts;
    return counts;
}

// Our counter for catch-ups, made on AOwn; 0 where the server or Qt's
// connection lacks SYNC or the counter was refused. The round trip after it
// (the caller's) makes sure it exists before Qt's connection names it.
#ifdef TK_HAVE_XCB_SYNC
uint32_t MakeCounter(xcb_connection_t* AOwn, xcb_connection_t* AQt, xcb_void_cookie_t& AMade)
{
    const xcb_query_extension_reply_t* own = xcb_get_extension_data(AOwn, &xcb_sync_id);
    const xcb_query_extension_reply_t* qt = xcb_get_extension_data(AQt, &xcb_sync_id);
    if (!own || !own->present || !qt || !qt->present)
        return 0;
    std::free(xcb_sync_initialize_reply(AOwn, xcb_sync_initialize(AOwn, 3, 1), nullptr));
    const uint32_t counter = xcb_generate_id(AOwn);
    AMade = xcb_sync_create_counter_checked(AOwn, counter, xcb_sync_int64_t{0, 0});
    return counter;
}
#endif

// Opens our connection beside Qt's AQt. Qt may have been given another
// display than DISPLAY: the connection is kept only when an atom just named
// on Qt's connection exists on it, which makes it the same server.
void Open(TSide& ASide, xcb_connection_t* AQt)
{
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(own)) {
        xcb_disconnect(own);
        return;
    }
    const std::string name =
        "_TINKOLA_SIDE_" + std::to_string(getpid()) + "_" + std::to_string(Clock::now().time_since_epoch().count());
    const auto length = static_cast<uint16_t>(name.size());
    xcb_intern_atom_reply_t* named = xcb_intern_atom_reply(AQt, xcb_intern_atom(AQt, 0, length, name.c_str()), nullptr);
    const xcb_atom_t atom = named ? named->atom : XCB_NONE;
    std::free(named);

    uint32_t counter = 0;
    xcb_void_cookie_t made{};
#ifdef TK_HAVE_XCB_SYNC
    counter = MakeCounter(own, AQt, made);
#endif
    xcb_intern_atom_reply_t* found = xcb_intern_atom_reply(own, xcb_intern_atom(own, 1, length, name.c_str()), nullptr);
    const bool same = atom != XCB_NONE && found && found->atom == atom;
    std::free(found);
    if (!same) {
        xcb_disconnect(own);
        return;
    }
    if (counter != 0) {
        if (xcb_generic_error_t* error = xcb_request_check(own, made)) {
            std::free(error);
            counter = 0;
        }
    }
    // From here on the socket is ours: xcb has written all it was given, and
    // what it read is dropped. Blocking, with the answer's time limit.
    const unsigned last = xcb_no_operation(own).sequence;
    const int socket = xcb_get_file_descriptor(own);
    const int flags = fcntl(socket, F_GETFL);
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(kAnswerLimit.count());
    if (xcb_flush(own) <= 0 || flags < 0 || fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0 ||
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
        xcb_disconnect(own);
        return;
    }
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(own))
        std::free(event);
    ASide.Own = own;
    ASide.Socket = socket;
    ASide.Sequence = last;
    ASide.Counter = counter;
#ifdef TK_HAVE_XCB_SYNC
    if (const xcb_query_extension_reply_t* sync = xcb_get_extension_data(own, &xcb_sync_id); sync && sync->present)
        ASide.SyncOpcode = sync->major_opcode;
    else
        ASide.Counter = 0;
#endif
}

// Queues the request ARequest (whole, its length field set) on our
// connection; its sequence number.
unsigned Queue(TSide& ASide, const void* ARequest, size_t ASize)
{
    const auto* bytes = static_cast<const uint8_t*>(ARequest);
    ASide.Out.insert(ASide.Out.end(), bytes, bytes + ASize);
    return ++ASide.Sequence;
}

// Writes the queued requests. False where the socket failed or the server
// took none of them in the time an answer may take.
bool Send(TSide& ASide)
{
    size_t sent = 0;
    while (sent < ASide.Out.size()) {
        const ssize_t n = send(ASide.Socket, ASide.Out.data() + sent, ASide.Out.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
    ASide.Out.clear();
    return true;
}

uint32_t Word(const uint8_t* AAt)
{
    uint32_t value = 0;
    std::memcpy(&value, AAt, sizeof value);
    return value;
}

enum class TRead { Answered, Failed, TimedOut };

// Reads until the answer to the request ASequence came: its reply in
// AReply (a block of malloc, laid out as xcb gives it), null for an error.
// What came before it (errors of requests without a reply, events) is
// dropped.
TRead ReadAnswer(TSide& ASide, unsigned ASequence, void*& AReply)
{
    AReply = nullptr;
    std::vector<uint8_t>& in = ASide.In;
    for (;;) {
        size_t at = 0;
        while (in.size() - at >= kPacket) {
            const uint8_t* packet = in.data() + at;
            // Replies and generic events carry a length of their own.
            size_t length = kPacket;
            if (packet[0] == kReply || (packet[0] & 0x7F) == XCB_GE_GENERIC)
                length += size_t(Word(packet + 4)) * 4;
            if (in.size() - at < length)
                break;
            uint16_t sequence = 0;
            std::memcpy(&sequence, packet + 2, sizeof sequence);
            const bool answer = packet[0] <= kReply && sequence == static_cast<uint16_t>(ASequence);
            if (answer && packet[0] == kReply) {
                AReply = std::malloc(length);
                if (AReply)
                    std::memcpy(AReply, packet, length);
            }
            at += length;
            if (answer) {
                in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
                return TRead::Answered;
            }
        }
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
        const size_t had = in.size();
        in.resize(had + kReadChunk);
        const ssize_t n = recv(ASide.Socket, in.data() + had, kReadChunk, 0);
        in.resize(had + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? TRead::TimedOut : TRead::Failed;
    }
}

} // namespace

xcb_connection_t* QtConnection()
{
    // Asked a few times for each value a move writes: found once per
    // application object.
    static QPointer<QGuiApplication> foundFor;
    static xcb_connection_t* found = nullptr;
    if (!qGuiApp)
        return nullptr;
    if (foundFor != qGuiApp) {
        foundFor = qGuiApp;
        found = nullptr;
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
                found = x11->connection();
    }
    if (!found || xcb_connection_has_error(found))
        return nullptr;
    return found;
}

xcb_connection_t* Connection()
{
    TSide& side = Side();
    xcb_connection_t* qt = QtConnection();
    // Once closed for an answer that did not come, it stays closed beside
    // this connection of Qt's.
    if (qt != side.For || (side.Own && side.Broken)) {
        side.Close();
        side.For = qt;
        if (qt)
            Open(side, qt);
    }
    return side.Own;
}

bool CanCatchUp() { return Connection() && Side().Counter != 0; }

namespace {

// Sends a request that does nothing on Qt's connection: its sequence number
// shows whether any other went out since ours.
unsigned Probe(TSide& ASide)
{
    const unsigned probe = xcb_no_operation(ASide.For).sequence;
    if (ASide.Last && probe == *ASide.Last + 1) {
        if (ASide.Through == ASide.Last)
            ASide.Through = probe;
        if (ASide.Stepped == ASide.Last)
            ASide.Stepped = probe;
    }
    ASide.Last = probe;
    return probe;
}

#ifdef TK_HAVE_XCB_SYNC
void SendStep(TSide& ASide)
{
    ++ASide.Steps;
    ++Counted().Steps;
    const unsigned step = xcb_sync_change_counter(ASide.For, ASide.Counter, xcb_sync_int64_t{0, 1}).sequence;
    ASide.Last = ASide.Stepped = step;
    xcb_flush(ASide.For);
}
#endif

} // namespace

bool CaughtUp()
{
    if (!CanCatchUp())
        return false;
    TSide& side = Side();
    return side.Through == Probe(side);
}

void Step()
{
#ifdef TK_HAVE_XCB_SYNC
    if (CanCatchUp())
        SendStep(Side());
#endif
}

bool SendCatchUp()
{
#ifdef TK_HAVE_XCB_SYNC
    if (!CanCatchUp())
        return false;
    TSide& side = Side();
    const unsigned probe = Probe(side);
    if (side.Through == probe) {
        side.Pending.reset();
        return true;
    }
    ++Counted().CatchUps;
    if (side.Stepped != probe)
        SendStep(side);
    // No event when the wait ends: the threshold is never reached.
    struct {
        xcb_sync_await_request_t Head;
        xcb_sync_waitcondition_t Until;
    } await{};
    static_assert(sizeof await == sizeof(xcb_sync_await_request_t) + sizeof(xcb_sync_waitcondition_t));
    await.Head.major_opcode = side.SyncOpcode;
    await.Head.minor_opcode = XCB_SYNC_AWAIT;
    await.Head.length = sizeof await / 4;
    await.Until = xcb_sync_waitcondition_t{
        {side.Counter, XCB_SYNC_VALUETYPE_ABSOLUTE,
         xcb_sync_int64_t{static_cast<int32_t>(side.Steps >> 32), static_cast<uint32_t>(side.Steps)},
         XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON},
        xcb_sync_int64_t{INT32_MAX, UINT32_MAX}};
    side.Pending = TSide::TPending{side.Steps, *side.Stepped, Queue(side, &await, sizeof await)};
    return true;
#else
    return false;
#endif
}

void Flush()
{
    TSide& side = Side();
    if (side.Own && !side.Out.empty() && !Send(side)) {
        // Nothing taken in the time an answer may take: as an answer that
        // did not come.
        const bool held = errno == EAGAIN || errno == EWOULDBLOCK;
        if (held)
            side.Close();
        else
            side.Broken = true;
    }
}

unsigned AskImage(uint32_t ADrawable, int16_t AX, int16_t AY, uint16_t AWidth, uint16_t AHeight)
{
    TSide& side = Side();
    if (!side.Own || side.Broken)
        return 0;
    xcb_get_image_request_t request{};
    request.major_opcode = XCB_GET_IMAGE;
    request.format = XCB_IMAGE_FORMAT_Z_PIXMAP;
    request.length = sizeof request / 4;
    request.drawable = ADrawable;
    request.x = AX;
    request.y = AY;
    request.width = AWidth;
    request.height = AHeight;
    request.plane_mask = ~0u;
    return Queue(side, &request, sizeof request);
}

void* Reply(unsigned ASequence)
{
    TSide& side = Side();
    if (!side.Own || side.Broken || ASequence == 0)
        return nullptr;
    Flush();
    if (!side.Own || side.Broken)
        return nullptr;
    void* reply = nullptr;
    const TRead read = ReadAnswer(side, ASequence, reply);
    if (read == TRead::Answered) {
        // Answered after the catch-up sent before the request.
        if (side.Pending && static_cast<int>(ASequence - side.Pending->Await) > 0) {
            // What came before the last step, with the requests of ours
            // that did nothing after it, where the step is the last one.
            side.Through = side.Pending->Step == side.Steps ? *side.Stepped : side.Pending->Stepped;
            side.Pending.reset();
        }
        return reply;
    }
    if (read == TRead::Failed) {
        side.Broken = true;
        return nullptr;
    }
    // The server holds our requests back for a step of Qt's connection that
    // does not come: none of ours is answered any more.
    side.Close();
    return nullptr;
}

bool CatchUp()
{
    if (!SendCatchUp())
        return false;
    // Nothing was due.
    TSide& side = Side();
    if (!side.Pending)
        return true;
    ++Counted().RoundTrips;
    const xcb_get_input_focus_request_t request{XCB_GET_INPUT_FOCUS, 0, 1};
    void* reply = Reply(Queue(side, &request, sizeof request));
    std::free(reply);
    return reply != nullptr;
}

const xcb_visualtype_t* VisualOf(const xcb_setup_t* ASetup, uint32_t ARoot, uint32_t AVisual, uint8_t* ADepth)
{
    for (auto screens = xcb_setup_roots_iterator(ASetup); screens.rem; xcb_screen_next(&screens)) {
        if (ARoot != XCB_NONE && screens.data->root != ARoot)
            continue;
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == AVisual) {
                    if (ADepth)
                        *ADepth = depths.data->depth;
                    return visuals.data;
                }
    }
    return nullptr;
}

int BitsPerPixel(const xcb_setup_t* ASetup, uint8_t ADepth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(ASetup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == ADepth)
            return formats.data->bits_per_pixel;
    return 0;
}

bool ShowsImageBytesAsTheyAre(uint32_t AWindow)
{
    xcb_connection_t* own = Connection();
    if (!own)
        return false;
    TSide& side = Side();
    for (const auto& [window, asTheyAre] : side.Layouts)
        if (window == AWindow)
            return asTheyAre;
    bool asTheyAre = false;
    xcb_get_window_attributes_request_t request{};
    request.major_opcode = XCB_GET_WINDOW_ATTRIBUTES;
    request.length = sizeof request / 4;
    request.window = AWindow;
    auto* attributes = static_cast<xcb_get_window_attributes_reply_t*>(Reply(Queue(side, &request, sizeof request)));
    if (attributes) {
        const xcb_setup_t* setup = xcb_get_setup(own);
        uint8_t depth = 0;
        const xcb_visualtype_t* visual = VisualOf(setup, XCB_NONE, attributes->visual, &depth);
        asTheyAre = visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xFF0000 &&
            visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF && depth == 24 &&
            BitsPerPixel(setup, depth) == 32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        std::free(attributes);
    }
    // Reply may have closed the connection.
    if (side.Own != own)
        return false;
    if (side.Layouts.size() >= 64)
        side.Layouts.clear();
    side.Layouts.emplace_back(AWindow, asTheyAre);
    return asTheyAre;
}

bool SendsRequests(const std::function<void()>& AWork)
{
    xcb_connection_t* qt = QtConnection();
    if (!qt)
        return false;
    const unsigned before = xcb_no_operation(qt).sequence;
    AWork();
    return xcb_no_operation(qt).sequence - before > 1;
}

namespace {

// MIT-SHM, asked for by name (the program does not link its library).
xcb_extension_t ShmExtension{"MIT-SHM", 0};
constexpr uint8_t kShmAttach = 1, kShmDetach = 2, kShmPutImage = 3;

struct TShmAttachRequest {
    uint8_t Major = 0, Minor = kShmAttach;
    uint16_t Length = 4;
    uint32_t Segment = 0, Id = 0;
    uint8_t ReadOnly = 1, Pad[3] = {};
};
struct TShmDetachRequest {
    uint8_t Major = 0, Minor = kShmDetach;
    uint16_t Length = 2;
    uint32_t Segment = 0;
};
struct TShmPutImageRequest {
    uint8_t Major = 0, Minor = kShmPutImage;
    uint16_t Length = 10;
    uint32_t Drawable = 0, Gc = 0;
    uint16_t TotalWidth = 0, TotalHeight = 0, SrcX = 0, SrcY = 0, SrcWidth = 0, SrcHeight = 0;
    int16_t DstX = 0, DstY = 0;
    uint8_t Depth = 24, Format = XCB_IMAGE_FORMAT_Z_PIXMAP, SendEvent = 0, Pad = 0;
    uint32_t Segment = 0, Offset = 0;
};
static_assert(sizeof(TShmAttachRequest) == 16 && sizeof(TShmDetachRequest) == 8 &&
              sizeof(TShmPutImageRequest) == 40);

// Sends an MIT-SHM request on AConnection; its cookie.
template <typename T> xcb_void_cookie_t SendShm(xcb_connection_t* AConnection, T& ARequest, int AFlags)
{
    iovec parts[3]{};
    parts[2].iov_base = &ARequest;
    parts[2].iov_len = sizeof ARequest;
    xcb_protocol_request_t info{1, &ShmExtension, ARequest.Minor, 1};
    return xcb_void_cookie_t{xcb_send_request(AConnection, AFlags, parts + 2, &info)};
}

// Per window, our memory the server shares, and a graphics context there.
struct TSharedPicture {
    uint32_t Window = 0;
    int Width = 0, Height = 0, Stride = 0;
    uint8_t* Memory = nullptr;
    uint32_t Segment = 0, Gc = 0;
    // The graphics context's foreground (the X default).
    uint32_t Foreground = 0;
};

struct TShared {
    // Qt's connection the pictures were made on.
    xcb_connection_t* For = nullptr;
    // Whether the server takes memory of ours at all (found once).
    std::optional<bool> Works;
    std::vector<TSharedPicture> Pictures;
};

TShared& Shared()
{
    static TShared shared;
    return shared;
}

void Release(xcb_connection_t* AConnection, TSharedPicture& APicture)
{
    if (AConnection) {
        TShmDetachRequest detach;
        detach.Segment = APicture.Segment;
        SendShm(AConnection, detach, 0);
        xcb_free_gc(AConnection, APicture.Gc);
    }
    if (APicture.Memory)
        shmdt(APicture.Memory);
    APicture.Memory = nullptr;
}

// Memory of AWidth x AHeight pixels the server shares, with a graphics
// context for AWindow; none where the server refuses it.
std::optional<TSharedPicture> MakeSharedPicture(xcb_connection_t* AConnection, uint32_t AWindow, int AWidth,
                                                int AHeight, int AStride)
{
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(AConnection, &ShmExtension);
    if (!shm || !shm->present)
        return std::nullopt;
    const size_t size = size_t(AStride) * size_t(AHeight);
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return std::nullopt;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return std::nullopt;
    }
    TSharedPicture picture{AWindow, AWidth, AHeight, AStride, static_cast<uint8_t*>(memory), 0, 0, 0};
    picture.Segment = xcb_generate_id(AConnection);
    TShmAttachRequest attach;
    attach.Major = shm->major_opcode;
    attach.Segment = picture.Segment;
    attach.Id = static_cast<uint32_t>(id);
    const xcb_void_cookie_t attached = SendShm(AConnection, attach, XCB_REQUEST_CHECKED);
    xcb_generic_error_t* error = xcb_request_check(AConnection, attached);
    // Attached or not, the segment goes once both sides let it go.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(memory);
        return std::nullopt;
    }
    picture.Gc = xcb_generate_id(AConnection);
    const uint32_t noExposures = 0;
    xcb_create_gc(AConnection, picture.Gc, AWindow, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return picture;
}

} // namespace

bool ShowPicture(uint32_t AWindow, const uint8_t* APixels, int AWidth, int AHeight, int AStride,
                 const std::vector<TArea>& AAreas, const std::vector<TFill>& AFills)
{
#ifdef TK_HAVE_XCB_SYNC
    if (!CanCatchUp() || (AAreas.empty() && AFills.empty()))
        return false;
    TShared& shared = Shared();
    xcb_connection_t* qt = QtConnection();
    if (shared.For != qt) {
        // Made on another connection of Qt's: that one is gone with them.
        for (TSharedPicture& picture : shared.Pictures)
            Release(nullptr, picture);
        shared = TShared{};
        shared.For = qt;
    }
    if (shared.Works == false)
        return false;
    auto found = std::find_if(shared.Pictures.begin(), shared.Pictures.end(),
                              [&](const TSharedPicture& APicture) { return APicture.Window == AWindow; });
    if (found != shared.Pictures.end() &&
        (found->Width != AWidth || found->Height != AHeight || found->Stride != AStride)) {
        Release(qt, *found);
        shared.Pictures.erase(found);
        found = shared.Pictures.end();
    }
    if (found == shared.Pictures.end()) {
        std::optional<TSharedPicture> made = MakeSharedPicture(qt, AWindow, AWidth, AHeight, AStride);
        shared.Works = made.has_value();
        if (!made)
            return false;
        // A few windows at most; the oldest goes first.
        if (shared.Pictures.size() >= 8) {
            Release(qt, shared.Pictures.front());
            shared.Pictures.erase(shared.Pictures.begin());
        }
        shared.Pictures.push_back(*made);
        found = shared.Pictures.end() - 1;
    }
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(qt, &ShmExtension);
    if (!shm || !shm->present)
        return false;
    // The picture holds the pixels as the server shows them: a fill's value
    // is the server's pixel (depth 24, the top byte unused).
    for (const TFill& fill : AFills) {
        const uint32_t foreground = fill.Pixel & 0xFFFFFFu;
        if (foreground != found->Foreground) {
            xcb_change_gc(qt, found->Gc, XCB_GC_FOREGROUND, &foreground);
            found->Foreground = foreground;
        }
        const xcb_rectangle_t rect{fill.Area.X, fill.Area.Y, fill.Area.Width, fill.Area.Height};
        xcb_poly_fill_rectangle(qt, AWindow, found->Gc, 1, &rect);
        Counted().PixelsFilled += uint64_t(fill.Area.Width) * fill.Area.Height;
    }
    for (const TArea& area : AAreas) {
        for (int y = area.Y; y < area.Y + area.Height; ++y) {
            const size_t at = size_t(y) * size_t(AStride) + size_t(area.X) * 4;
            std::memcpy(found->Memory + at, APixels + at, size_t(area.Width) * 4);
        }
        Counted().PixelsShown += uint64_t(area.Width) * area.Height;
        TShmPutImageRequest put;
        put.Major = shm->major_opcode;
        put.Drawable = AWindow;
        put.Gc = found->Gc;
        put.TotalWidth = static_cast<uint16_t>(AWidth);
        put.TotalHeight = static_cast<uint16_t>(AHeight);
        put.SrcX = static_cast<uint16_t>(area.X);
        put.SrcY = static_cast<uint16_t>(area.Y);
        put.SrcWidth = area.Width;
        put.SrcHeight = area.Height;
        put.DstX = area.X;
        put.DstY = area.Y;
        put.Segment = found->Segment;
        SendShm(qt, put, 0);
    }
    // The step flushes the puts with it.
    SendStep(Side());
    return true;
#else
    return false;
#endif
}

TCounts Counts() { return Counted(); }

} // namespace x11side

#else

namespace x11side {
xcb_connection_t* QtConnection() { return nullptr; }
xcb_connection_t* Connection() { return nullptr; }
bool CanCatchUp() { return false; }
bool CaughtUp() { return false; }
void Step() { }
bool SendCatchUp() { return false; }
unsigned AskImage(uint32_t, int16_t, int16_t, uint16_t, uint16_t) { return 0; }
void Flush() { }
void* Reply(unsigned) { return nullptr; }
bool CatchUp() { return false; }
bool ShowsImageBytesAsTheyAre(uint32_t) { return false; }
bool ShowPicture(uint32_t, const uint8_t*, int, int, int, const std::vector<TArea>&, const std::vector<TFill>&)
{
    return false;
}
bool SendsRequests(const std::function<void()>& AWork)
{
    AWork();
    return false;
}
TCounts Counts() { return {}; }
} // namespace x11side

#endif
