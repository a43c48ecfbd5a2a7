# How a plug-in of this project is built, for the plug-in itself (plugin/) and
# for the plug-ins the benchmarks measure it against (benchmarks/floor/): the
# same JUCE options, the same adjustments of JUCE's clients, the CLAP module
# from the same glue.

# What juce_add_plugin is told of every one of them besides its names, codes,
# formats and categories: the maker, and an audio effect with no MIDI.
set(corvane_plugin_options
    COMPANY_NAME "Corvane Audio"
    COMPANY_WEBSITE "https://corvane.audio"
    COMPANY_EMAIL "mailto:support@corvane.audio"  # an IRI, as LV2 descriptions need
    PLUGIN_MANUFACTURER_CODE Cvna
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST2_CATEGORY kPlugCategEffect)

# The options of a juce_add_plugin TARGET's shared code and its format
# wrappers, with the plug-in's LV2 URI.
function(corvane_plugin_build target lv2_uri)
    target_compile_definitions(${target}
        PUBLIC
            JucePlugin_PreferredChannelConfigurations={2,2}
            JucePlugin_LV2URI="${lv2_uri}"
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_STRICT_REFCOUNTEDPOINTER=1
            JUCE_MODAL_LOOPS_PERMITTED=1
            # The standalone is its own application (standalone/StandaloneApp),
            # with a transport of its own below the plug-in's window.
            JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

    # JACK beside ALSA in the standalone's audio settings on Linux. JUCE loads
    # libjack when the device list is first asked for, so nothing links it:
    # the programs start where JACK is not installed. Windows' standalone
    # plays through WASAPI and DirectSound.
    if(NOT CORVANE_WINDOWS)
        target_compile_definitions(${target} PUBLIC JUCE_JACK=1)
    endif()

    # The library's fonts, built in (cmake/EmbeddedFonts.cmake).
    target_link_libraries(${target}
        PRIVATE
            corvane_fonts
            juce::juce_audio_utils
            juce::juce_audio_formats
            corvane_code_options
            juce::juce_recommended_warning_flags
        PUBLIC
            juce::juce_recommended_config_flags)

    # The VST3 wrapper without JUCE 7.0.5's per-block allocation, the VST2
    # wrapper without its first-automation allocation (see the cmake files).
    corvane_fix_vst3_channel_mapping(${target}_VST3)
    corvane_fix_vst2_parameter_flag(${target}_VST)

    # The VST3 wrapper keeps one thread_local flag, which it sets when a
    # host's automation arrives inside the processing call. In a library
    # loaded with dlopen such a variable is normally allocated, per thread,
    # the first time that thread touches it: on the audio thread, in the
    # middle of playing. With the initial-exec model it lives in the static
    # TLS block that the loader reserves when it loads the plug-in (one byte
    # of the space glibc keeps for this).
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
        target_compile_options(${target}_VST3 PRIVATE -ftls-model=initial-exec)
    endif()
endfunction()

# In test builds a call on the wrong thread, as the host's thread check
# tells, stops the program (the sanitizer tree sets this).
option(CORVANE_CLAP_THREAD_CHECKS "Stop at a CLAP call made on the wrong thread" OFF)

# TARGET compiles the CLAP glue (plugin/clap/include_clap.cpp, one unit) over
# the shared code SHARED_CODE.
function(corvane_clap_glue target shared_code)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/plugin/clap/include_clap.cpp")
    corvane_use_plugin_code(${target} ${shared_code})
    target_link_libraries(${target} PRIVATE juce::juce_recommended_warning_flags)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_compile_definitions(${target} PRIVATE CORVANE_CLAP_THREAD_CHECKS=$<BOOL:${CORVANE_CLAP_THREAD_CHECKS}>)
endfunction()

# The MODULE library TARGET as a CLAP plug-in over SHARED_CODE: a file named
# NAME.clap in the CLAP folder of SHARED_CODE's artefacts, which exports
# clap_entry only.
function(corvane_clap_module target shared_code name)
    corvane_use_plugin_code(${target} ${shared_code})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${name}
        PREFIX ""
        SUFFIX ".clap"
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${shared_code}_artefacts/$<CONFIG>/CLAP")

    if(CORVANE_WINDOWS)
        # A DLL's exports are listed in a module-definition file.
        target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/plugin/clap/exports.def")
        return()
    endif()

    set_target_properties(${target} PROPERTIES LINK_DEPENDS "${PROJECT_SOURCE_DIR}/plugin/clap/exports.map")
    target_link_options(${target} PRIVATE "-Wl,--version-script=${PROJECT_SOURCE_DIR}/plugin/clap/exports.map")

    # Every symbol resolved when the library is linked, not when a host loads
    # it; except under the sanitizers, whose run-time the host program brings.
    if(NOT (CORVANE_SANITIZE OR CORVANE_TSAN OR CORVANE_FUZZ))
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()
