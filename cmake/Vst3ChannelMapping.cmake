# JUCE 7.0.5's VST3 client copies each bus's channel mapping (a BigInteger and
# a std::vector<int>) by value in every process call, in
# ClientBufferMapperData::setUpInputChannels (juce_VST3Common.h): an allocation
# and a free on the audio thread for every block. The build writes a copy of
# that one header with the copy turned into a reference, and the VST3 wrapper,
# which includes it as <juce_audio_processors/format_types/juce_VST3Common.h>,
# finds the copy first. The installed header stays as it is.
#
# corvane_fix_vst3_channel_mapping(TARGET) puts the copy in front of TARGET's
# include path. A JUCE whose header no longer has the copy gets no overlay; the
# allocation test of the built plug-ins tells whether that is still right.

set(_corvane_vst3_common "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
set(CORVANE_VST3_OVERLAY_DIR "${CMAKE_BINARY_DIR}/vst3-overlay")
set(_corvane_vst3_overlay "${CORVANE_VST3_OVERLAY_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
set(_corvane_vst3_copy "const auto mapping = map[busIndex];")

file(READ "${_corvane_vst3_common}" _corvane_vst3_text)
string(FIND "${_corvane_vst3_text}" "${_corvane_vst3_copy}" _corvane_vst3_found)

if(_corvane_vst3_found EQUAL -1)
    message(STATUS "juce_VST3Common.h copies no channel mapping per block: no overlay")
    set(CORVANE_VST3_OVERLAY OFF)
else()
    string(REPLACE "${_corvane_vst3_copy}"
        "const auto& mapping = map[busIndex]; // by reference: no allocation per block"
        _corvane_vst3_text "${_corvane_vst3_text}")
    # Written beside and copied over only when different, so that the wrapper
    # is not rebuilt at every configure.
    file(WRITE "${_corvane_vst3_overlay}.new" "${_corvane_vst3_text}")
    configure_file("${_corvane_vst3_overlay}.new" "${_corvane_vst3_overlay}" COPYONLY)
    # Every configure reads the installed header again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_corvane_vst3_common}")
    set(CORVANE_VST3_OVERLAY ON)
endif()

function(corvane_fix_vst3_channel_mapping target)
    if(CORVANE_VST3_OVERLAY)
        target_include_directories(${target} BEFORE PRIVATE "${CORVANE_VST3_OVERLAY_DIR}")
    endif()
endfunction()
