#pragma once

/** Makes the input the X server has sent this program so far wait in Xlib's
    own queue, where JUCE's event handler does not look by itself: a round
    trip on JUCE's connection reads it off the socket, as a repaint or a
    pointer query outside the handler would. Returns how many events wait
    there then (0 when no display is open). Call on the message thread. */
int pullInputIntoXlibsQueue();
