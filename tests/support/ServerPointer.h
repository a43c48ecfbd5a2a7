#pragma once

// The X server's side of the window tests' input, read over a connection of
// its own: the pointer as the server has it, and a way to make the server
// send the test program an event.

#include <optional>

/** Where the X server has the pointer at this moment, and whether a button
    is held: what the window should show once it has handled every input
    event. */
struct ServerPointer
{
    int x = 0, y = 0;
    bool buttonHeld = false;
};

/** The pointer now; nothing when no X server can be reached. */
std::optional<ServerPointer> queryServerPointer();

/** Makes the X server send an event (a PropertyNotify) to the client that
    owns this window, by replacing a property of the window's own that
    nothing reads. Returns false when no X server can be reached. */
bool sendPropertyEventTo (unsigned long window);
