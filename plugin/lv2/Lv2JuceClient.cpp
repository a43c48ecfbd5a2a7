// JUCE's LV2 client, compiled here in place of the installed unit, with its
// entry point renamed: the plug-in's own lv2_descriptor (Lv2Entry.cpp) stands
// in front of it and is the one hosts find. Nothing else of JUCE's code
// changes, and the renamed entry is not exported (lv2/exports.map).
#define lv2_descriptor corvaneJuceLv2Descriptor
#include <juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp>
