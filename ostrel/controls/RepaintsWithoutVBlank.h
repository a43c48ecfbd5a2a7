#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{
/** Keeps a window showing what it is asked to repaint where the display's
    vertical blank never comes.

    On Windows, JUCE's windows collect what is to be repainted and hand it to
    the system at each vertical blank of their display, which they hear of
    through DXGI. Where DXGI knows no output for the window's monitor (under
    Wine, as on some virtual machines), no blank comes, and after its first
    paint the window shows nothing new: not a knob that moves, not a button
    that lights. While the window of the component hears no blank, this
    hands its repaints over 60 times a second; while blanks come, it only
    looks twice a second whether they still do. An opaque window only: one
    with transparent pixels would be painted whole each time.

    Elsewhere it does nothing. */
class RepaintsWithoutVBlank : private juce::Timer
{
public:
    explicit RepaintsWithoutVBlank (juce::Component& componentInWindow);
    ~RepaintsWithoutVBlank() override;

private:
    void timerCallback() override;

    static constexpr int handOverMilliseconds = 16, watchMilliseconds = 500;

    juce::Component& component;
    juce::VBlankAttachment blanks;
    bool blankCame = false;

    JUCE_DECLARE_NON_COPYABLE (RepaintsWithoutVBlank)
};
} // namespace ostrel
