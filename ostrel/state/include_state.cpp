// The ostrel library's parameters, state and the processor base, compiled as part of include_ostrel_lib.cpp.

#include "include_state.h"

#include "NumberText.cpp"
#include "PlatformFolders.cpp"
#include "WellFormedXml.cpp"
#include "ControlUpdatePoller.cpp"
#include "ExoAudioParameter.cpp"
#include "FloatArrayParameter.cpp"
#include "SequencerSteps.cpp"
#include "BPMAndTimeSignature.cpp"
#include "ModulationMatrixState.cpp"
#include "PluginState.cpp"
#include "ExoAudioProcessor.cpp"
