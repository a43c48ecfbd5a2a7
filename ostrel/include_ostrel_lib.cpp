// The ostrel library is compiled as this one unit, one folder per concern.

#include "include_ostrel_lib.h"

#include "audio/include_audio.cpp"
#include "state/include_state.cpp"
#include "lookandfeel/include_lookandfeel.cpp"
#include "controls/include_controls.cpp"
#include "editor/include_editor.cpp"
