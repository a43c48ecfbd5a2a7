// The ostrel library is compiled as this one unit, one folder per layer, from
// the bottom up.

#include "include_ostrel_lib.h"

#include "audio/include_audio.cpp"
#include "lookandfeel/include_lookandfeel.cpp"
#include "state/include_state.cpp"
#include "controls/include_controls.cpp"
#include "editor/include_editor.cpp"
