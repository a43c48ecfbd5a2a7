// The ostrel library's the resizable editor base, compiled as part of include_ostrel_lib.cpp.

#include "include_editor.h"

#include "ExoAudioProcessorEditor.cpp"
