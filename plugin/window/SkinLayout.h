#pragma once

#include <juce_core/juce_core.h>

#include <array>

#include "plugin/LoopChoices.h"

/** The window's layout and the skin folder's files: where the editor puts its
    controls, how large their pictures are and which file holds each. The
    editor lays itself out with these, the skin painter draws the default
    skin to them and the skin generator writes its files under these names.
*/
namespace skin
{
constexpr int windowWidth = 1252, windowHeight = 870;

/** The Dry/Wet ring: square frames, and where the editor puts them. */
constexpr int bigKnobSize = 622, bigKnobFrames = 129, bigKnobX = 315, bigKnobY = 124;

/** The Fade knob. */
constexpr int fadeKnobSize = 131, fadeKnobFrames = 129, fadeKnobX = 1047, fadeKnobY = 614;

/** The on/off button, from off to on. */
constexpr int bigButtonSize = 321, bigButtonFrames = 5, bigButtonX = 466, bigButtonY = 275;

/** The segment-length buttons, left to right, one per Loop choice: their row,
    and the size of the drawn ones. */
constexpr int barButtonWidth = 140, barButtonHeight = 61, barRowX = 222, barRowY = 39;
constexpr int numBarButtons = (int) loopChoices.size();
constexpr int barRowWidth = 830;

/** How far each segment-length button overlaps its left neighbour: the
    editor places each button right after the ones before it, this much to
    the left, whatever the width of its pictures. */
constexpr std::array<int, numBarButtons> barButtonOverlap { 0, 4, 6, 7, 10, 15 };

/** Where each drawn segment-length button lies in the row. */
constexpr int barButtonX (int index)
{
    return index * barButtonWidth - barButtonOverlap[(std::size_t) index];
}

enum class ButtonLook
{
    off,
    hover,
    on
};

//==============================================================================
// The skin folder's files, below the folder.

constexpr const char* backgroundFile = "background.png";
constexpr const char* bigKnobFile = "big knob/knob_big_on.png";
constexpr const char* fadeKnobFile = "fade knob/Fade_Knob_small.png";
constexpr const char* bigButtonFile = "big button/big_button.png";

/** The segment-length buttons' folder, with a sub-folder per button, in
    button order, each holding a picture per look. */
constexpr const char* barButtonsFolder = "bars buttons";
constexpr std::array<const char*, numBarButtons> barButtonFolders { "1-8", "1-4", "1-2", "1", "2", "4" };
constexpr std::array<const char*, 3> buttonLookFiles { "off.png", "hover.png", "on.png" }; // by ButtonLook

/** The file of one look of one segment-length button, such as
    "bars buttons/1-8/hover.png". */
inline juce::String barButtonFile (int index, ButtonLook look)
{
    return juce::String (barButtonsFolder) + "/" + barButtonFolders[(std::size_t) index] + "/"
        + buttonLookFiles[(std::size_t) look];
}
} // namespace skin
