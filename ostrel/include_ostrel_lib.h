#pragma once

// The ostrel library: the in-house base classes shared by the company's plug-ins.

#include "audio/include_audio.h"
#include "state/include_state.h"
#include "lookandfeel/include_lookandfeel.h"
#include "controls/include_controls.h"
#include "editor/include_editor.h"
