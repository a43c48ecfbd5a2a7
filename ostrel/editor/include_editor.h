#pragma once

// The ostrel library's the resizable editor base.

#include "ExoAudioProcessorEditor.h"
