# Completes the LV2 bundle's description after JUCE 7.0.5's juce_lv2_helper
# has written manifest.ttl, dsp.ttl and ui.ttl (it rewrites them whenever the
# plug-in is linked, and this runs right after it):
#
# - dsp.ttl: the plug-in's class, lv2:DelayPlugin, beside lv2:Plugin (JUCE
#   writes a class only for instruments); the main input and output groups as
#   stereo groups, which JUCE's generator does not say although the ports
#   carry the left and right designations of one; doap:maintainer and
#   doap:release on a project of the plug-in's (lv2:project), since doap
#   defines both for a doap:Project only; lilv looks there for the author when
#   the plug-in names none.
# - ui.ttl: ui:noUserResize is not extension data and opts:interface is not a
#   feature; both lists keep what the UI provides and uses.
# - manifest.ttl: JUCE's one preset per program restores the plug-in's only,
#   empty program through an undefined property; the factory presets
#   (tools/lv2/Lv2Presets.cpp writes presets.ttl) take its place.
#
# Every replacement must find JUCE's text exactly once: a JUCE that writes
# something else stops the build here instead of shipping a half-patched
# bundle.
#
#   cmake -DBUNDLE=DIR -DPRESETS_TOOL=EXE -DLV2_URI=URI -P Lv2Description.cmake

foreach(variable BUNDLE PRESETS_TOOL LV2_URI)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "Lv2Description.cmake needs -D${variable}=...")
    endif()
endforeach()

# Replaces the one occurrence of FIND in the variable TEXT by REPLACE.
function(_corvane_replace_once text file find replace)
    string(FIND "${${text}}" "${find}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file} from JUCE lacks the expected text:\n${find}")
    endif()
    string(LENGTH "${find}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${${text}}" ${after} -1 rest)
    string(FIND "${rest}" "${find}" again)
    if(NOT again EQUAL -1)
        message(FATAL_ERROR "${file} from JUCE holds this more than once:\n${find}")
    endif()
    string(SUBSTRING "${${text}}" 0 ${at} before)
    set(${text} "${before}${replace}${rest}" PARENT_SCOPE)
endfunction()

# dsp.ttl
set(dsp_file "${BUNDLE}/dsp.ttl")
file(READ "${dsp_file}" dsp)

_corvane_replace_once(dsp dsp.ttl
    "<${LV2_URI}>\n"
    "<${LV2_URI}>\n\tlv2:project <${LV2_URI}:project> ;\n")
_corvane_replace_once(dsp dsp.ttl
    "\ta lv2:Plugin ;\n"
    "\ta lv2:Plugin , lv2:DelayPlugin ;\n")
_corvane_replace_once(dsp dsp.ttl "\ta pg:InputGroup ;\n" "\ta pg:InputGroup , pg:StereoGroup ;\n")
_corvane_replace_once(dsp dsp.ttl "\ta pg:OutputGroup ;\n" "\ta pg:OutputGroup , pg:StereoGroup ;\n")

# The maintainer and the release move to the project.
string(REGEX MATCH "\tdoap:maintainer \\[\n(\t\t[^\n]*\n)+\t\\] ;\n" maintainer "${dsp}")
string(REGEX MATCH "\tdoap:release \\[\n(\t\t[^\n]*\n)+\t\\] ;\n" release "${dsp}")
string(REGEX MATCH "\tdoap:name [^\n]*\n" name "${dsp}")
if(NOT maintainer OR NOT release OR NOT name)
    message(FATAL_ERROR "dsp.ttl from JUCE lacks doap:name, doap:maintainer or doap:release")
endif()
_corvane_replace_once(dsp dsp.ttl "${maintainer}" "")
_corvane_replace_once(dsp dsp.ttl "${release}" "")
string(REGEX REPLACE " ;\n$" " .\n" release "${release}")
string(APPEND dsp
    "\n<${LV2_URI}:project>\n"
    "\ta doap:Project ;\n"
    "${name}"
    "${maintainer}"
    "${release}")

file(WRITE "${dsp_file}" "${dsp}")

# ui.ttl
set(ui_file "${BUNDLE}/ui.ttl")
file(READ "${ui_file}" ui)
_corvane_replace_once(ui ui.ttl
    "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n"
    "\t\topts:interface ,\n\t\tui:resize ;\n")
_corvane_replace_once(ui ui.ttl
    "\t\topts:interface ,\n\t\topts:options ;\n"
    "\t\topts:options ;\n")
file(WRITE "${ui_file}" "${ui}")

# manifest.ttl: JUCE writes its program presets last.
set(manifest_file "${BUNDLE}/manifest.ttl")
file(READ "${manifest_file}" manifest)
string(FIND "${manifest}" "<${LV2_URI}:preset1>\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "manifest.ttl from JUCE has no program preset")
endif()
string(SUBSTRING "${manifest}" ${at} -1 programs)
string(REGEX MATCHALL "a pset:Preset" preset_count "${programs}")
list(LENGTH preset_count preset_count)
if(NOT preset_count EQUAL 1)
    message(FATAL_ERROR "manifest.ttl from JUCE ends in ${preset_count} presets, not the one program's")
endif()
string(SUBSTRING "${manifest}" 0 ${at} manifest)
string(REGEX REPLACE "\n+$" "\n" manifest "${manifest}")

execute_process(COMMAND "${PRESETS_TOOL}" "${BUNDLE}"
    OUTPUT_VARIABLE factory_presets
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "corvane-lv2-presets failed (${result})")
endif()

file(WRITE "${manifest_file}" "${manifest}${factory_presets}")
