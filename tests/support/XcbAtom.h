#pragma once
// The atom of a name on an X connection, made where it does not exist yet;
// XCB_NONE where the server did not answer. Header-only: the benchmarks
// include it too.

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace tktest {

inline xcb_atom_t InternAtom(xcb_connection_t* AConnection, const char* AName)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        AConnection, xcb_intern_atom(AConnection, 0, static_cast<uint16_t>(std::strlen(AName)), AName), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

} // namespace tktest
