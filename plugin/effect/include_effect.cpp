// The reverse effect and the processor's audio helpers, compiled as one unit.

#include "ReverseEffect.cpp"
#include "RunLoops.cpp"
#include "EnvelopeCurve.cpp"
