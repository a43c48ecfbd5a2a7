#pragma once

// The ostrel library: the in-house base classes shared by the company's plug-ins.
// One folder per layer, from the bottom up; a layer includes only the layers
// before it (tests/layout/check-layers.sh checks that).

#include "audio/include_audio.h"
#include "lookandfeel/include_lookandfeel.h"
#include "state/include_state.h"
#include "controls/include_controls.h"
#include "editor/include_editor.h"
