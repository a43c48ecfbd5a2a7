# corvane-juce-host: a command-line host that loads the built VST3 and LV2
# plug-ins through JUCE's own hosting classes, so the tests can check what a
# JUCE-based host sees and hears. It does not use the plug-in's code: it only
# ever talks to the built bundles.
#
# JUCE's modules are compiled once for the whole build, in the shared code
# target, and the host links them from there; it compiles only
# juce_audio_processors itself, with the VST3 and LV2 hosting that the
# plug-ins leave out. That copy defines all that the shared code's does, so
# the linker never takes the other.
#
# Include this file after the shared code target is defined.

add_executable(corvane-juce-host
    # HostOptions, SampleFiles and ScreenCapture are shared with the VST2 host,
    # HostRender (for its timing) with the VST2 and CLAP hosts.
    "${CMAKE_CURRENT_LIST_DIR}/JuceHost.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/JucePlugin.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/JuceDescribe.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/JucePresets.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/JuceRender.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/JuceEditor.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/HostOptions.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/SampleFiles.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/HostRender.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/ScreenCapture.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp"
    "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp"
    "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp")

corvane_use_shared_code(corvane-juce-host)

# Each command's file reads JUCE's headers: they are compiled as one unit. The
# screen capture reads Xlib's, whose macros no JUCE file may see, and JUCE's
# module units stay units of their own.
set_target_properties(corvane-juce-host PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
set_source_files_properties(
    "${CMAKE_CURRENT_LIST_DIR}/ScreenCapture.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp"
    "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp"
    "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp"
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

target_compile_definitions(corvane-juce-host PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1)

# Xlib, for the editor command's picture of the screen.
find_package(X11 REQUIRED)
target_link_libraries(corvane-juce-host PRIVATE X11::X11)
