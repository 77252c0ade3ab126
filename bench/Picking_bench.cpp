// Live picking (click-hold-release) on a real X server: the time from handing
// a mouse move to the pressed eyedropper until the value rows show the colour
// under the cursor, over 1,000 moves between two colours. Two references run
// in the same run, interleaved with the moves (both after each move):
// - the least any read of one screen pixel costs: a bare 1x1 xcb_get_image
//   round trip on the root, with no widgets;
// - the same work as a move, done plainly on the benchmark's own connection:
//   that read, 150 us of CPU time (a loop measured once, with no clock read
//   in it), one write per value field into a window of its own that together
//   hand the server as many bytes as a move of the program does (measured
//   over moves before the timed ones), sent at once, and the same turn of the
//   event loop a move ends with. Like a move it waits for the server once:
//   for the read, which on its connection comes after its last writes.
// The system calls of each (of the picker's thread, of the process's other
// threads) are counted over the timed moves and printed per move
// (BenchSyscallCount.h).
// Goals: at most 200 us of the picker's CPU time per move (median), a median
// of at most 0.5 ms (up to a load of 8), and a 99th percentile of at most
// the bare round trip's 99th percentile + 1 ms and at most the move-like
// reference's 99th percentile + 1 ms, at whatever load the run has (it is
// printed with the rows).
//
// The benchmark starts its own Xvfb and draws two patches straight onto the
// root window, so moving the pointer there sends no events to the program.
// It warps the pointer on its own connection and waits until the server
// reports it there before a move is timed: the program's read of the pointer
// never races the warp.

#include "BenchProcess.h"
#include "BenchSyscallCount.h"
#include "BenchXServer.h"
#include "QtXcbProbes.h"
#include "ScreenCapture.h"
#include "ValueLineEdit.h"
#include "XcbAtom.h"
#include "X11SideConnection.h"
#include "ZebProgObj.h"
#include "u_prog.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QLineEdit>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <sys/resource.h>
#include <vector>
#include <xcb/xcb.h>

Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* AWindow, const QPointF& ALocal, const QPointF& AGlobal,
                                      Qt::MouseButtons AState, Qt::MouseButton AButton, QEvent::Type AType,
                                      Qt::KeyboardModifiers AModifiers, int ATimestamp);

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMoves = 1000;
// The move-like reference: its CPU time, and its writes (as many as the
// value fields; their size is the program's bytes per move over them).
constexpr double kReferenceCpuSeconds = 150e-6;
constexpr int kReferenceWrites = 24;
constexpr uint16_t kWriteWidth = 60, kWriteHeight = 18;
// Moves before the timed ones, which measure the program's bytes per move.
constexpr int kWarmUpMoves = 50;

// A connection of our own: draws the patches and times the reference.
struct TXConnection : benchx::TXConnection {
    void Fill(int16_t AX, int16_t AY, uint16_t AW, uint16_t AH, uint32_t ARGB)
    {
        const xcb_gcontext_t gc = xcb_generate_id(connection);
        xcb_create_gc(connection, gc, root, XCB_GC_FOREGROUND, &ARGB);
        const xcb_rectangle_t rect{AX, AY, AW, AH};
        xcb_poly_fill_rectangle(connection, root, gc, 1, &rect);
        xcb_free_gc(connection, gc);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    uint32_t Pixel(int16_t AX, int16_t AY)
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, AX, AY, 1, 1, ~0u), nullptr);
        if (!reply)
            throw std::runtime_error("xcb_get_image failed");
        uint32_t pixel = 0;
        std::memcpy(&pixel, xcb_get_image_data(reply), std::min<int>(4, xcb_get_image_data_length(reply)));
        free(reply);
        return pixel & 0xFFFFFF;
    }

    // Moves the pointer and returns once the server reports it there (the
    // query is answered after the warp, which went first on this connection).
    void WarpPointer(const QPoint& AAt)
    {
        xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, static_cast<int16_t>(AAt.x()),
                         static_cast<int16_t>(AAt.y()));
        for (int attempt = 0; attempt < 100; ++attempt) {
            xcb_query_pointer_reply_t* reply =
                xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
            const bool there = reply && reply->root_x == AAt.x() && reply->root_y == AAt.y();
            free(reply);
            if (there)
                return;
        }
        throw std::runtime_error("the pointer did not reach the warped position");
    }

    // A window of the benchmark's own, shown where nothing covers it, that
    // the move-like reference writes into.
    void CreateBoard(int16_t AX, int16_t AY, uint16_t AW, uint16_t AH)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        Board = xcb_generate_id(connection);
        const uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, Board, root, AX, AY, AW, AH, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection, Board);
        BoardGc = xcb_generate_id(connection);
        xcb_create_gc(connection, BoardGc, Board, 0, nullptr);
        Depth = screen->root_depth;
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    // One write of the move-like reference: a row of APixels pixels of one
    // colour (at most a field's width), at the field's place in a column of
    // the board. Sent with the next flush.
    void WriteBoard(int AField, int APixels, uint32_t ARGB)
    {
        Pixels.assign(size_t(APixels), ARGB);
        const int16_t x = static_cast<int16_t>(4 + (AField % 4) * (kWriteWidth + 4));
        const int16_t y = static_cast<int16_t>(4 + (AField / 4) * (kWriteHeight + 4));
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Board, BoardGc, static_cast<uint16_t>(APixels), 1, x, y, 0,
                      Depth, static_cast<uint32_t>(Pixels.size() * sizeof(uint32_t)),
                      reinterpret_cast<const uint8_t*>(Pixels.data()));
    }

    xcb_window_t Board = 0;
    xcb_gcontext_t BoardGc = 0;
    uint8_t Depth = 24;
    std::vector<uint32_t> Pixels;

    void SendMarker(xcb_window_t AWindow, xcb_atom_t AType) { tktest::SendMarker(connection, AWindow, AType); }
};


const QPoint kFirst(100, 100), kSecond(300, 100);

std::unique_ptr<benchx::TXServer> Server;
std::unique_ptr<TXConnection> Connection;
std::unique_ptr<QApplication> App;
std::unique_ptr<Tprog> Prog;
double PickMedian = 0, PickP99 = 0, ReadMedian = 0;
// The bare round trip timed after each move.
double BareMedian = 0, BareP99 = 0;
// The move-like reference timed after each move.
double WorkMedian = 0, WorkP99 = 0;
// Per move: Qt's blocking round trips on its own connection.
double MoveQtRoundTrips = 0;
// The same moves in CPU time of the picker's thread, which a busy machine's
// waits for a processor do not inflate.
double PickCpuMedian = 0, PickCpuP99 = 0;
std::vector<double> MoveCpuTimes;
std::unique_ptr<tktest::TMarkerFilter> Marker;
// The HEX field, found once: the move is timed until it shows the colour.
QLineEdit* Hex = nullptr;
// Value fields that painted the last move's text themselves, that wrote its
// glyphs from their cells, and that hold it without the line edit's text
// layout, of all.
int OwnPainted = 0, FromCells = 0, ValueOnly = 0, ValueFields = 0;
// Values the fields wrote straight into the window during the moves (no
// paint event), of all the fields' values the moves showed.
double WindowWritten = 0;
// Per move: the picker thread's waits (it gave up the processor: a sleep and
// a wake-up) and the times a processor was taken from it, and the requests
// the program sent on Qt's connection to the server.
double MoveWaits = 0, MovePreemptions = 0, MoveQtRequests = 0;
// Per move: catch-ups with Qt's connection on the program's own connection,
// and those that took a round trip of their own (not with the read).
double MoveCatchUps = 0, MoveOwnRoundTrips = 0, MovePixelsShown = 0, MovePixelsFilled = 0;
long long WaitsSum = 0, PreemptionsSum = 0;
// The picker thread's time in the kernel and in all over the moves, as the
// kernel accounts it (on some kernels by sampling at each tick: a share
// over many moves, not a time per move).
double KernelSeconds = 0, ThreadSeconds = 0, KernelShare = 0;

struct TThreadUsage {
    long long Waits = 0, Preemptions = 0;
    double Kernel = 0, All = 0;
};

// The picker thread's voluntary and involuntary context switches and its
// times so far.
TThreadUsage ThreadSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& ATime) {
        return static_cast<double>(ATime.tv_sec) + static_cast<double>(ATime.tv_usec) / 1e6;
    };
    return {usage.ru_nvcsw, usage.ru_nivcsw, seconds(usage.ru_stime),
            seconds(usage.ru_stime) + seconds(usage.ru_utime)};
}

// The sequence number of the next request on Qt's connection.
unsigned QtSequence()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? xcb_no_operation(x11->connection()).sequence : 0;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The reference's CPU work: a loop whose steps per second are measured once.
uint64_t SpinSteps(uint64_t ASteps)
{
    uint64_t value = 0x9E3779B97F4A7C15ull;
    for (uint64_t i = 0; i < ASteps; ++i) {
        value ^= value << 13;
        value ^= value >> 7;
        value ^= value << 17;
        benchmark::DoNotOptimize(value);
    }
    return value;
}
uint64_t SpinStepsPerSecond = 0;

// The fastest of a few measured runs (a busy machine only slows a run down).
void MeasureSpin()
{
    constexpr uint64_t kSteps = 2'000'000;
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const double start = ThreadCpuSeconds();
        benchmark::DoNotOptimize(SpinSteps(kSteps));
        best = std::min(best, ThreadCpuSeconds() - start);
    }
    SpinStepsPerSecond = static_cast<uint64_t>(static_cast<double>(kSteps) / best);
}

// The program's bytes written per move, which the reference's writes match:
// APerMove over kReferenceWrites writes, each a request of 24 bytes and its
// pixels (at least one).
int ReferencePixelsPerWrite = 1;
double ProgramBytesPerMove = 0;
void MatchProgramBytes(double APerMove)
{
    ProgramBytesPerMove = APerMove;
    const double perWrite = APerMove / kReferenceWrites;
    ReferencePixelsPerWrite = std::clamp(static_cast<int>(std::lround((perWrite - 24) / 4)), 1, int(kWriteWidth));
}

// The system calls over the timed moves, and over the reference after them.
benchsys::TCounts MoveCalls, WorkCalls;

// The same work as a move, plainly: the pixel read, 150 us of CPU work, a
// write per value field of the program's bytes, sent at once, and a turn of
// the event loop.
double TimedMoveLikeWork(const QPoint& AAt, uint32_t ARGB)
{
    const auto start = Clock::now();
    benchsys::Start();
    benchmark::DoNotOptimize(Connection->Pixel(static_cast<int16_t>(AAt.x()), static_cast<int16_t>(AAt.y())));
    benchmark::DoNotOptimize(SpinSteps(static_cast<uint64_t>(kReferenceCpuSeconds * double(SpinStepsPerSecond))));
    for (int field = 0; field < kReferenceWrites; ++field)
        Connection->WriteBoard(field, ReferencePixelsPerWrite, ARGB);
    xcb_flush(Connection->connection);
    App->processEvents();
    benchsys::Stop(WorkCalls);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The value below which the given share of the sorted times lies.
double Percentile(const std::vector<double>& ASorted, double AShare)
{
    const size_t at = std::min(ASorted.size() - 1, static_cast<size_t>(AShare * static_cast<double>(ASorted.size())));
    return ASorted[at];
}

void SetUpPicker()
{
    static int argc = 1;
    static char name[] = "picking";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<QApplication>(argc, argv);
    if (auto* x11 = App->nativeInterface<QNativeInterface::QX11Application>())
        tktest::QtConnection = x11->connection();
    Prog = std::make_unique<Tprog>(nullptr, [](Tprog& AProg) {
        TZebProgObj& sp = AProg.Program();
        sp.CommandLineSource = [] { return TStrArray(); };
        sp.ShowWarningIfAppIsNotExtracted = false;
        sp.SplashScreenAutoShow = false;
        sp.ApplicationQuit = [] {};
    });
    Prog->CreatePicking();
    Prog->State().PickMode = 0;
    Prog->setGeometry(600, 100, 431, 562);
    Prog->show();
    for (int i = 0; i < 200 && !Prog->windowHandle()->isExposed(); ++i) {
        App->processEvents();
        usleep(10000);
    }
    Marker = std::make_unique<tktest::TMarkerFilter>(tktest::InternAtom(Connection->connection, "_TINKOLA_BENCH_MARK"));
    Hex = Prog->findChild<QLineEdit*>("e_hex");
    if (!Hex)
        throw std::runtime_error("no HEX field");
    Connection->Fill(0, 0, 200, 200, 0xC83214);
    Connection->Fill(200, 0, 200, 200, 0x123456);
    // Below the patches, beside the program's window.
    Connection->CreateBoard(0, 600, 4 + 4 * (kWriteWidth + 4), 4 + 6 * (kWriteHeight + 4));
}

// Lets the program take every event the server sent it so far. A warp onto
// the program's window sends it real ones (an entry and a move without a
// button); taken after the press handed to it, such a move would end the pick
// as a release that went elsewhere does, which a real pointer never shows.
void TakeServersEvents()
{
    Marker->Seen = false;
    Connection->SendMarker(static_cast<xcb_window_t>(Prog->windowHandle()->winId()), Marker->Type());
    for (const auto until = Clock::now() + std::chrono::seconds(10); !Marker->Seen; usleep(200)) {
        if (Clock::now() > until)
            throw std::runtime_error("the program did not take the server's events within 10 s");
        App->processEvents();
    }
    App->processEvents();
}

// Time of one move: from handing the event to the button until every row
// shows the colour (the rows are written in the move's own handler).
double TimedMove(const QPoint& AGlobal, const QString& AHex, int ATime)
{
    QWindow* window = Prog->windowHandle();
    const TThreadUsage switchesStart = ThreadSwitches();
    const double cpuStart = ThreadCpuSeconds();
    const auto start = Clock::now();
    benchsys::Start();
    qt_handleMouseEvent(window, window->mapFromGlobal(AGlobal), AGlobal, Qt::LeftButton, Qt::NoButton,
                        QEvent::MouseMove, Qt::NoModifier, ATime);
    App->processEvents();
    for (int guard = 0; Hex->text() != AHex && guard < 1000; ++guard)
        App->processEvents();
    benchsys::Stop(MoveCalls);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    MoveCpuTimes.push_back(ThreadCpuSeconds() - cpuStart);
    const TThreadUsage switchesEnd = ThreadSwitches();
    WaitsSum += switchesEnd.Waits - switchesStart.Waits;
    PreemptionsSum += switchesEnd.Preemptions - switchesStart.Preemptions;
    KernelSeconds += switchesEnd.Kernel - switchesStart.Kernel;
    ThreadSeconds += switchesEnd.All - switchesStart.All;
    if (Hex->text() != AHex)
        throw std::runtime_error("the rows show " + Hex->text().toStdString() + ", not " + AHex.toStdString());
    return seconds;
}

void BM_LivePickMove(benchmark::State& state)
{
    QWindow* window = Prog->windowHandle();
    const QWidget* eyedropper = Prog->findChild<QWidget*>("bt_tinkola");
    const QPoint button = eyedropper->mapToGlobal(eyedropper->rect().center());
    int time = 0;
    for (auto _ : state) {
        Connection->WarpPointer(button);
        TakeServersEvents();
        qt_handleMouseEvent(window, window->mapFromGlobal(button), button, Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, Qt::NoModifier, ++time);
        App->processEvents();
        // Moves before the timed ones: the program's bytes per move.
        MoveCalls = {};
        for (int i = 0; i < kWarmUpMoves; ++i) {
            const bool first = i % 2 == 0;
            const QPoint at = first ? kFirst : kSecond;
            Connection->WarpPointer(at);
            TimedMove(at, first ? QStringLiteral("#C83214") : QStringLiteral("#123456"), ++time);
        }
        MatchProgramBytes(static_cast<double>(MoveCalls.OwnBytesWritten) / kWarmUpMoves);
        MoveCalls = WorkCalls = {};
        std::vector<double> times, bare, work;
        MoveCpuTimes.clear();
        const QList<TValueLineEdit*> fields = Prog->findChildren<TValueLineEdit*>();
        const auto windowWrites = [&] {
            long long writes = 0;
            for (const TValueLineEdit* field : fields)
                writes += field->WindowWrites();
            return writes;
        };
        const long long writesBefore = windowWrites();
        WaitsSum = PreemptionsSum = 0;
        KernelSeconds = ThreadSeconds = 0;
        const x11side::TCounts countsBefore = x11side::Counts();
        const unsigned sequenceBefore = QtSequence();
        const long long qtRoundTripsBefore = tktest::QtInputFocusAnswers;
        for (int i = 0; i < kMoves; ++i) {
            const bool first = i % 2 == 0;
            const QPoint at = first ? kFirst : kSecond;
            Connection->WarpPointer(at);
            times.push_back(TimedMove(at, first ? QStringLiteral("#C83214") : QStringLiteral("#123456"), ++time));
            const auto start = Clock::now();
            benchmark::DoNotOptimize(Connection->Pixel(at.x(), at.y()));
            bare.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            work.push_back(TimedMoveLikeWork(at, first ? 0xC83214 : 0x123456));
        }
        MoveQtRoundTrips = static_cast<double>(tktest::QtInputFocusAnswers - qtRoundTripsBefore) / kMoves;
        // Less the probe's own request.
        MoveQtRequests = static_cast<double>(QtSequence() - sequenceBefore - 1) / kMoves;
        const x11side::TCounts countsAfter = x11side::Counts();
        MoveCatchUps = static_cast<double>(countsAfter.CatchUps - countsBefore.CatchUps) / kMoves;
        MoveOwnRoundTrips = static_cast<double>(countsAfter.RoundTrips - countsBefore.RoundTrips) / kMoves;
        MovePixelsShown = static_cast<double>(countsAfter.PixelsShown - countsBefore.PixelsShown) / kMoves;
        MovePixelsFilled = static_cast<double>(countsAfter.PixelsFilled - countsBefore.PixelsFilled) / kMoves;
        MoveWaits = static_cast<double>(WaitsSum) / kMoves;
        MovePreemptions = static_cast<double>(PreemptionsSum) / kMoves;
        KernelShare = ThreadSeconds > 0 ? KernelSeconds / ThreadSeconds : 0;
        ValueFields = static_cast<int>(fields.size());
        WindowWritten = static_cast<double>(windowWrites() - writesBefore) / (double(kMoves) * ValueFields);
        OwnPainted = static_cast<int>(
            std::count_if(fields.begin(), fields.end(), [](const TValueLineEdit* AField) { return AField->PaintedOwnText(); }));
        FromCells = static_cast<int>(
            std::count_if(fields.begin(), fields.end(), [](const TValueLineEdit* AField) { return AField->PaintedFromCells(); }));
        ValueOnly = static_cast<int>(
            std::count_if(fields.begin(), fields.end(), [](const TValueLineEdit* AField) { return AField->ShowsValueOnly(); }));
        qt_handleMouseEvent(window, window->mapFromGlobal(kSecond), kSecond, Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, Qt::NoModifier, ++time);
        App->processEvents();
        std::sort(times.begin(), times.end());
        PickMedian = Percentile(times, 0.5);
        PickP99 = Percentile(times, 0.99);
        std::sort(MoveCpuTimes.begin(), MoveCpuTimes.end());
        PickCpuMedian = Percentile(MoveCpuTimes, 0.5);
        PickCpuP99 = Percentile(MoveCpuTimes, 0.99);
        std::sort(bare.begin(), bare.end());
        BareMedian = Percentile(bare, 0.5);
        BareP99 = Percentile(bare, 0.99);
        std::sort(work.begin(), work.end());
        WorkMedian = Percentile(work, 0.5);
        WorkP99 = Percentile(work, 0.99);
        state.SetIterationTime(PickMedian);
    }
}
BENCHMARK(BM_LivePickMove)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

// The pixel read a move makes (at the move's position, one 1x1 image on the
// source's own connection), for where the time of a move goes.
void BM_PixelReadOfAMove(benchmark::State& state)
{
    const QWindow* window = Prog->windowHandle();
    for (auto _ : state) {
        std::vector<double> times;
        for (int i = 0; i < kMoves; ++i) {
            const QPointF at(i % 2 ? kSecond : kFirst);
            const auto start = Clock::now();
            const std::optional<TColor> pixel = ScreenSource().PixelAtMove(at, window);
            times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            benchmark::DoNotOptimize(pixel);
        }
        std::sort(times.begin(), times.end());
        state.SetIterationTime(times[times.size() / 2]);
    }
}
BENCHMARK(BM_PixelReadOfAMove)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

void BM_XcbGetImage1x1(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> times;
        for (int i = 0; i < kMoves; ++i) {
            const auto start = Clock::now();
            const uint32_t pixel = Connection->Pixel(i % 2 ? 300 : 100, 100);
            times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            benchmark::DoNotOptimize(pixel);
        }
        std::sort(times.begin(), times.end());
        ReadMedian = times[times.size() / 2];
        state.SetIterationTime(ReadMedian);
    }
}
BENCHMARK(BM_XcbGetImage1x1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    int code = benchprocess::RunComparison(
        argc, argv,
        [] {
            Server = std::make_unique<benchx::TXServer>();
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("QT_SCALE_FACTOR", "1", 1);
            Connection = std::make_unique<TXConnection>();
            SetUpPicker();
            MeasureSpin();
            if (Connection->Pixel(100, 100) != 0xC83214)
                throw std::runtime_error("the patches did not reach the root window");
        },
        [] {
            double load = 0;
            if (FILE* file = std::fopen("/proc/loadavg", "r")) {
                if (std::fscanf(file, "%lf", &load) != 1)
                    load = 0;
                std::fclose(file);
            }
            std::printf("load (1 min): %.2f\n", load);
            std::printf("live pick, picker's CPU per move: median %.1f us (goal: at most 200 us; ratio %.2f), 99th "
                        "percentile %.1f us\n",
                        PickCpuMedian * 1e6, PickCpuMedian / 200e-6, PickCpuP99 * 1e6);
            std::printf("live pick per move, median: %.1f us (goal: at most 500 us up to load 8; ratio %.2f)\n",
                        PickMedian * 1e6, PickMedian / 500e-6);
            std::printf("live pick per move, 99th percentile: %.1f us; bare 1x1 get_image round trip interleaved: "
                        "median %.1f us, 99th percentile %.1f us (goal: at most %.1f us, the bare 99th percentile + "
                        "1 ms; margin %.1f us)\n",
                        PickP99 * 1e6, BareMedian * 1e6, BareP99 * 1e6, (BareP99 + 1e-3) * 1e6,
                        (BareP99 + 1e-3 - PickP99) * 1e6);
            std::printf("live pick per move, 99th percentile: %.1f us; a move's work done plainly (1x1 read, %.0f us of "
                        "CPU, %d writes of %d B in all sent at once, a turn of the event loop) interleaved: median "
                        "%.1f us, 99th percentile %.1f us (goal: at most %.1f us, its 99th percentile + 1 ms; margin "
                        "%.1f us)\n",
                        PickP99 * 1e6, kReferenceCpuSeconds * 1e6, kReferenceWrites,
                        kReferenceWrites * (24 + 4 * ReferencePixelsPerWrite), WorkMedian * 1e6, WorkP99 * 1e6,
                        (WorkP99 + 1e-3) * 1e6, (WorkP99 + 1e-3 - PickP99) * 1e6);
            std::printf("  system calls per move, the picker's thread: %.2f (%s), %.0f B written (%.0f B before the "
                        "timed moves); the process's other threads: %.2f; the picker's thread spent %.0f %% of its "
                        "time in the kernel\n",
                        static_cast<double>(MoveCalls.OwnTotal()) / kMoves, MoveCalls.Text(kMoves).c_str(),
                        static_cast<double>(MoveCalls.OwnBytesWritten) / kMoves, ProgramBytesPerMove,
                        static_cast<double>(MoveCalls.OthersTotal()) / kMoves, KernelShare * 100);
            std::printf("  system calls per move, the move-like reference: %.2f (%s), %.0f B written; the process's "
                        "other threads: %.2f\n",
                        static_cast<double>(WorkCalls.OwnTotal()) / kMoves, WorkCalls.Text(kMoves).c_str(),
                        static_cast<double>(WorkCalls.OwnBytesWritten) / kMoves,
                        static_cast<double>(WorkCalls.OthersTotal()) / kMoves);
            std::printf("  value fields that painted the last move's text themselves: %d of %d; from glyph cells: "
                        "%d; that hold it without a text layout: %d\n",
                        OwnPainted, ValueFields, FromCells, ValueOnly);
            std::printf("  values the moves wrote straight into the window, without a paint: %.1f %%\n",
                        WindowWritten * 100);
            std::printf("  per move: %.2f waits of the picker's thread, %.2f times it lost the processor, %.1f requests "
                        "on Qt's connection, %.3f of Qt's round trips there\n",
                        MoveWaits, MovePreemptions, MoveQtRequests, MoveQtRoundTrips);
            std::printf("  per move: %.2f catch-ups with Qt's connection on the program's own, %.2f of them with a "
                        "round trip of their own; %.0f pixels put from shared memory, %.0f filled by the server\n",
                        MoveCatchUps, MoveOwnRoundTrips, MovePixelsShown, MovePixelsFilled);
            std::printf("1x1 xcb_get_image round trip alone, median: %.1f us\n", ReadMedian * 1e6);
        });
    Prog.reset();
    Marker.reset();
    App.reset();
    Connection.reset();
    Server.reset();
    return code;
}
