// The plug-in's window, compiled as one unit.

#include "SkinFileDecoder.cpp"
#include "SkinImages.cpp"
#include "SkinDrawing.cpp"
#include "SkinPainter.cpp"
#include "RingFrames.cpp"
#include "GifButton.cpp"
#include "ButtonSelector.cpp"
#include "MainUI.cpp"
#include "PluginEditor.cpp"
