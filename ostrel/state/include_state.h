#pragma once

// The ostrel library's parameters, state and the processor base.

#include "ListenerWalk.h"
#include "NumberText.h"
#include "PlatformFolders.h"
#include "WellFormedXml.h"
#include "ControlUpdatePoller.h"
#include "ExoAudioParameter.h"
#include "FloatArrayParameter.h"
#include "StateValues.h"
#include "SequencerSteps.h"
#include "BPMAndTimeSignature.h"
#include "ModulationMatrixState.h"
#include "PluginState.h"
#include "ExoAudioProcessor.h"
