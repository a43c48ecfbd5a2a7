// The ostrel library's the audio component, compiled as part of include_ostrel_lib.cpp.

#include "include_audio.h"

#include "AudioComponent.cpp"
