#pragma once

// The X server's side of the window tests' input, read over a connection of
// its own: the pointer as the server has it.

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
