// The ostrel library's the look-and-feel, compiled as part of include_ostrel_lib.cpp.

#include "include_lookandfeel.h"

#include "EmbeddedFonts.cpp"
#include "OstrelDefaultLookAndFeel.cpp"
