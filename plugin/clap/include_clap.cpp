// The CLAP client: the glue between CLAP hosts and the processor, compiled as one unit.

#include "ClapPlayHead.cpp"
#include "ClapMessageThread.cpp"
#include "ClapHostEventLoop.cpp"
#include "ClapEditor.cpp"
#include "ClapPlugin.cpp"
#include "ClapParameters.cpp"
#include "ClapProcess.cpp"
#include "ClapState.cpp"
#include "ClapExtensions.cpp"
#include "ClapPresetDiscovery.cpp"
#include "ClapEntry.cpp"
