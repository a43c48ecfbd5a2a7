#pragma once

// The ostrel library's the audio component.

#include "AudioComponent.h"
