#pragma once

// The ostrel library's the look-and-feel.

#include "EmbeddedFonts.h"
#include "OstrelDefaultLookAndFeel.h"
