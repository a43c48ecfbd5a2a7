# The tests of the Windows build, run under Wine (the toolchain's emulator):
# the unit tests that need no display, and the JUCE and CLAP test hosts,
# which tests/windows/check-windows.sh runs against the Linux build's. Read
# by tests/CMakeLists.txt, whose corvane_add_test it uses.

# Wine sees the build machine's root as drive Z:.
set(corvane_wine_root "Z:")

# One test for CTest: each program Wine starts costs a good part of a
# second, and there are over a hundred tests (GoogleTest lists each failure).
add_executable(corvane-unit-tests support/TestMain.cpp ${corvane_portable_unit_tests})
corvane_use_shared_code(corvane-unit-tests)
target_link_libraries(corvane-unit-tests PRIVATE GTest::gtest corvane_render_support PNG::PNG GIF::GIF)
target_include_directories(corvane-unit-tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_compile_definitions(corvane-unit-tests PRIVATE
    CORVANE_STATE_CORPUS="${corvane_wine_root}${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus"
    CORVANE_AUDIO_CORPUS="${corvane_wine_root}${CMAKE_CURRENT_SOURCE_DIR}/fuzz/audio-corpus"
    CORVANE_IMAGE_CORPUS="${corvane_wine_root}${CMAKE_CURRENT_SOURCE_DIR}/fuzz/image-corpus"
    CORVANE_TEST_SOURCE_DIR="${corvane_wine_root}${CMAKE_CURRENT_SOURCE_DIR}")
set_target_properties(corvane-unit-tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
add_test(NAME corvane-unit-tests COMMAND corvane-unit-tests)
set_tests_properties(corvane-unit-tests PROPERTIES LABELS unit TIMEOUT 600)

# corvane-juce-host with VST3 hosting only, and corvane-clap-host: their
# render, describe and state commands (the editor and gui commands take
# pictures from an X server).
add_executable(corvane-juce-host
    hosts/JuceHost.cpp
    hosts/JucePlugin.cpp
    hosts/JuceDescribe.cpp
    hosts/JucePresets.cpp
    hosts/JuceRender.cpp
    hosts/HostOptions.cpp
    hosts/SampleFiles.cpp
    hosts/HostRender.cpp
    hosts/AllocationCounterWindows.cpp
    "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp")
corvane_use_shared_code(corvane-juce-host)
set_target_properties(corvane-juce-host PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp"
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_compile_definitions(corvane-juce-host PRIVATE JUCE_PLUGINHOST_VST3=1)

add_executable(corvane-clap-host
    hosts/ClapHost.cpp
    hosts/ClapHostPlugin.cpp
    hosts/ClapHostStreams.cpp
    hosts/ClapHostDescribe.cpp
    hosts/ClapHostRender.cpp
    hosts/ClapHostParameters.cpp
    hosts/ClapHostAbuse.cpp
    hosts/ClapHostGuiWindows.cpp
    hosts/HostRender.cpp
    hosts/HostOptions.cpp
    hosts/SampleFiles.cpp
    hosts/AllocationCounterWindows.cpp)
target_include_directories(corvane-clap-host PRIVATE "${PROJECT_SOURCE_DIR}")
target_compile_features(corvane-clap-host PRIVATE cxx_std_17)
target_compile_options(corvane-clap-host PRIVATE -Wall -Wextra)
