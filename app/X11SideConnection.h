#pragma once
// A connection of the program's own to the X server Qt's connection talks
// to, for the reads and waits of a live pick.
//
// Qt's connection has an event reader thread that takes every reply and then
// wakes the thread that asked: each round trip there wakes two threads of
// ours, and on a busy machine each wake is a wait for a processor. On this
// connection the thread that asks reads its answer itself.
//
// Qt waits, before it writes again into a window's backing store, until the
// server has carried out what it sent last (the server reads the window's
// pixels from shared memory): a round trip on Qt's connection. A catch-up
// makes the same certain with the answer on this connection: Qt's
// connection steps a counter of ours (SYNC extension), and this connection
// asks the server to go on with it only once the counter got there. The
// step comes after every request Qt's connection sent before it, so the
// next answer on this connection comes after all of them as well: a read
// sent right after the catch-up is that answer, with no round trip of its
// own for the wait.
//
// Once opened, our connection's requests are written and its answers read
// here, straight on its socket (no request goes through xcb on it): what a
// read sends goes in one write, and its answer comes with one blocking
// read, with no poll before either and no clock read.
//
// Off X11, or where no connection of ours reaches Qt's server, Connection
// is null and CanCatchUp false: callers then wait as Qt does.

#include <cstdint>
#include <functional>
#include <vector>

struct xcb_connection_t;
struct xcb_setup_t;
struct xcb_visualtype_t;

namespace x11side {

// Qt's connection; null when the program does not run on X11.
xcb_connection_t* QtConnection();

// The program's own connection to Qt's server; null where there is none.
// Opened at the first call, again when Qt's connection is another one or
// this one broke. For its setup (xcb_get_setup) and for telling it apart:
// its requests go through AskImage and the calls below only.
xcb_connection_t* Connection();

// Whether catch-ups can go on Connection (the server has the SYNC
// extension, and no answer there ever took too long).
bool CanCatchUp();

// Whether the server has carried out every request sent so far on Qt's
// connection, as far as is known without asking: nothing went there since
// the last catch-up was answered. False where catch-ups cannot go.
bool CaughtUp();

// Steps the counter on Qt's connection now, after what went there so far
// (a window's pixels just shown): a catch-up sent later, with nothing else
// sent there between, needs no step of its own. Nothing where catch-ups
// cannot go.
void Step();

// Sends a catch-up where one is due (none where CaughtUp): the next answer
// on Connection comes only after every request sent so far on Qt's
// connection is carried out. False where catch-ups cannot go.
bool SendCatchUp();

// Asks for an image of ADrawable (Z pixmap, every plane) on Connection,
// sent with the next Reply or Flush; the request's sequence number for
// Reply, 0 where there is no connection.
unsigned AskImage(uint32_t ADrawable, int16_t AX, int16_t AY, uint16_t AWidth, uint16_t AHeight);

// Sends what was asked on Connection so far.
void Flush();

// The reply to the request ASequence on Connection (sent first where it is
// not yet; waited for at most a few seconds: it may come after a catch-up),
// laid out as xcb_wait_for_reply gives it, freed with free(); null where
// the server answered with an error or nothing came. Where the time passed,
// the connection is closed and catch-ups go no more beside this connection
// of Qt's.
void* Reply(unsigned ASequence);

// Returns once the server has carried out every request sent so far on
// Qt's connection: at once where CaughtUp, else after one round trip on
// Connection. False where catch-ups cannot go or the answer did not come.
bool CatchUp();

// The visual AVisual in the server's setup, on the screen of the root
// window ARoot (on any screen where ARoot is 0), with its depth in ADepth
// where given; null where there is none.
const xcb_visualtype_t* VisualOf(const xcb_setup_t* ASetup, uint32_t ARoot, uint32_t AVisual,
                                 uint8_t* ADepth = nullptr);

// The bits a pixel of depth ADepth takes in an image; 0 where the server
// has no image format of that depth.
int BitsPerPixel(const xcb_setup_t* ASetup, uint8_t ADepth);

// Whether the server shows a window's pixels as a QImage of RGB32 holds
// them: a true-colour visual of depth 24 (no alpha) with red, green and blue
// in the bytes QImage has them in, 32 bits a pixel. Asked once per window.
// False where there is no connection of ours.
bool ShowsImageBytesAsTheyAre(uint32_t AWindow);

// A rectangle of a window, in its pixels.
struct TArea {
    int16_t X = 0, Y = 0;
    uint16_t Width = 0, Height = 0;
};

// Shows the rectangles AAreas of a window's picture in the window AWindow,
// and steps the counter after them (as Step does), all in one write on Qt's
// connection: the rectangles are copied into memory of the program's own
// that the server shares (MIT-SHM), and put from there. APixels: the
// picture, AWidth x AHeight pixels of 32 bits, AStride bytes a line, laid
// out as the server shows them (ShowsImageBytesAsTheyAre). Only right after
// a catch-up (the server may still read that memory until then); the
// rectangles lie inside the picture. False where the memory cannot be
// shared (then nothing was sent): the caller shows them its own way.
// AFills: rectangles of the picture that held one pixel value each (the
// value as the picture holds it), filled by the server in their order
// instead of copied, before AAreas are put.
struct TFill {
    TArea Area;
    uint32_t Pixel = 0;
};
bool ShowPicture(uint32_t AWindow, const uint8_t* APixels, int AWidth, int AHeight, int AStride,
                 const std::vector<TArea>& AAreas, const std::vector<TFill>& AFills = {});

// Whether AWork sent any request on Qt's connection (besides a request of
// ours that does nothing, sent before it); false where there is none.
bool SendsRequests(const std::function<void()>& AWork);

// What went on so far, for tests and benchmarks: steps sent on Qt's
// connection, catch-ups sent (each with an await on our connection), and
// the catch-ups that waited with a round trip of their own.
struct TCounts {
    uint64_t Steps = 0, CatchUps = 0, RoundTrips = 0;
    // Pixels ShowPicture put from the shared memory, and those it had the
    // server fill.
    uint64_t PixelsShown = 0, PixelsFilled = 0;
};
TCounts Counts();

} // namespace x11side
