// The ostrel library's the controls, compiled as part of include_ostrel_lib.cpp.

#include "include_controls.h"

#include "ClickCounter.cpp"
#include "PopupDisplayComponent.cpp"
#include "PixelPicture.cpp"
#include "DrawnFrames.cpp"
#include "Knob.cpp"
#include "ImageToggleButton.cpp"
#include "ParameterOptionsMenu.cpp"
#include "ExoAudioParameterControls.cpp"
#include "RepaintsWithoutVBlank.cpp"
