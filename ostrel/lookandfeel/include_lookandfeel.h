#pragma once

// The ostrel library's the look-and-feel.

#include "OstrelDefaultLookAndFeel.h"
