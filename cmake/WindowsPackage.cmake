# What makes the Windows binaries a Windows product: the icon, drawn by the
# skin generator (run under Wine); a version resource in every binary with
# the company's and the product's names; and the installer and the zip file
# (target corvane-windows-packages), which tools/build-windows.sh builds.
# (The VST3 bundle's folder icon: cmake/WindowsResources.cmake.)

add_custom_command(OUTPUT "${corvane_icon}"
    COMMAND corvane-skin-generator --windows-icon "${corvane_icon}"
    DEPENDS corvane-skin-generator
    COMMENT "Drawing the Windows icon"
    VERBATIM)
add_custom_target(corvane-windows-icon DEPENDS "${corvane_icon}")

# The version as Windows writes it (four numbers) and as the binary's
# properties show it.
set(CORVANE_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(CORVANE_VERSION_DOTS "${PROJECT_VERSION}.0")
string(TIMESTAMP CORVANE_YEAR "%Y" UTC)

# Gives a binary its version resource and the icon. JUCE's own resource
# file for the standalone is left out: it would be a second version.
function(corvane_windows_resources target description)
    set(CORVANE_FILE_DESCRIPTION "${description}")
    set(CORVANE_ICON_PATH "${corvane_icon}")
    set(rc "${corvane_windows_dir}/${target}.rc")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/resources.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
    set_source_files_properties("${rc}" TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${corvane_icon}")
    add_dependencies(${target} corvane-windows-icon)
endfunction()

corvane_windows_resources(CorvaneReverse_Standalone "Corvane Reverse")
corvane_windows_resources(CorvaneReverse_VST3 "Corvane Reverse VST3 plug-in")
corvane_windows_resources(CorvaneReverse_VST "Corvane Reverse VST2 plug-in")
corvane_windows_resources(CorvaneReverse_CLAP "Corvane Reverse CLAP plug-in")
corvane_windows_resources(corvane-render "Corvane Reverse render tool")

get_target_property(_corvane_juce_code CorvaneReverse JUCE_GENERATED_SOURCES_DIRECTORY)
set_source_files_properties("${_corvane_juce_code}/resources.rc" TARGET_DIRECTORY CorvaneReverse_Standalone
    PROPERTIES HEADER_FILE_ONLY TRUE)

# The VST2 plug-in as CorvaneReverse.dll (MinGW names libraries lib*.dll).
set_target_properties(CorvaneReverse_VST PROPERTIES PREFIX "")

# The standalone under the name people see in the Start menu.
set_target_properties(CorvaneReverse_Standalone PROPERTIES OUTPUT_NAME "Corvane Reverse")

#==============================================================================
# The installer and the zip file: the same files, staged in one folder.
#
#   VST3/CorvaneReverse.vst3            into %CommonProgramFiles%\VST3
#   CLAP/CorvaneReverse.clap            into %CommonProgramFiles%\CLAP
#   VST2/CorvaneReverse.dll             into a folder the user chooses
#   Corvane Reverse/Corvane Reverse.exe and corvane-render.exe, the licence
#                                       into %ProgramFiles%\Corvane Audio\Corvane Reverse

set(CORVANE_PACKAGE_NAME "CorvaneReverse-${PROJECT_VERSION}-windows-x64")
set(corvane_stage "${corvane_windows_dir}/${CORVANE_PACKAGE_NAME}")
set(corvane_installer "${CMAKE_BINARY_DIR}/${CORVANE_PACKAGE_NAME}-setup.exe")
set(corvane_zip "${CMAKE_BINARY_DIR}/${CORVANE_PACKAGE_NAME}.zip")

# The texts a Windows user reads, with Windows' line ends: the GPL, and the
# licences of everything compiled into the binaries (the copyright file, and
# the cross-built libraries' and MinGW's run-time libraries' own).
set(_corvane_licence_files
    "${PROJECT_SOURCE_DIR}/packaging/copyright"
    "${CORVANE_WINDOWS_LIBRARIES}/licences/libpng.txt"
    "${CORVANE_WINDOWS_LIBRARIES}/licences/libjpeg-turbo.txt"
    "${CORVANE_WINDOWS_LIBRARIES}/licences/giflib.txt"
    /usr/share/doc/libz-mingw-w64-dev/copyright
    /usr/share/doc/mingw-w64-x86-64-dev/copyright)
set(_corvane_licence_titles
    "Corvane Reverse, JUCE, the VST3 SDK, fst and the DejaVu fonts"
    "libpng" "libjpeg-turbo" "giflib" "zlib" "MinGW-w64's run-time libraries")
set(_corvane_licence_parts "")
foreach(title file IN ZIP_LISTS _corvane_licence_titles _corvane_licence_files)
    list(APPEND _corvane_licence_parts "${title}=${file}")
endforeach()
set(_corvane_texts "${corvane_windows_dir}/texts")
add_custom_command(OUTPUT "${_corvane_texts}/LICENSE.txt" "${_corvane_texts}/Third-party licences.txt"
    COMMAND "${CMAKE_COMMAND}" "-DOUT=${_corvane_texts}" "-DGPL=${PROJECT_SOURCE_DIR}/LICENSE"
            "-DPARTS=${_corvane_licence_parts}" -P "${PROJECT_SOURCE_DIR}/cmake/windows/WriteTexts.cmake"
    DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE" ${_corvane_licence_files} "${PROJECT_SOURCE_DIR}/cmake/windows/WriteTexts.cmake"
    VERBATIM)

set(CORVANE_ICON_PATH "${corvane_icon}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi.in" "${corvane_windows_dir}/installer.nsi" @ONLY)

add_custom_command(OUTPUT "${corvane_installer}" "${corvane_zip}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${corvane_stage}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${corvane_stage}/VST3" "${corvane_stage}/CLAP" "${corvane_stage}/VST2"
            "${corvane_stage}/Corvane Reverse"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${_corvane_vst3_bundle}" "${corvane_stage}/VST3/CorvaneReverse.vst3"
    COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:CorvaneReverse_CLAP>" "${corvane_stage}/CLAP/"
    COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:CorvaneReverse_VST>" "${corvane_stage}/VST2/"
    COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:CorvaneReverse_Standalone>" "$<TARGET_FILE:corvane-render>"
            "${_corvane_texts}/LICENSE.txt" "${_corvane_texts}/Third-party licences.txt" "${corvane_stage}/Corvane Reverse/"
    # Stripped: the symbols are for debugging, not for users.
    COMMAND "${CMAKE_STRIP}" "${corvane_stage}/VST3/CorvaneReverse.vst3/Contents/x86_64-win/CorvaneReverse.vst3"
            "${corvane_stage}/CLAP/CorvaneReverse.clap" "${corvane_stage}/VST2/CorvaneReverse.dll"
            "${corvane_stage}/Corvane Reverse/Corvane Reverse.exe" "${corvane_stage}/Corvane Reverse/corvane-render.exe"
    COMMAND makensis -V2 -INPUTCHARSET UTF8 "-DSTAGE=${corvane_stage}" "-DOUTFILE=${corvane_installer}"
            "${corvane_windows_dir}/installer.nsi"
    COMMAND "${CMAKE_COMMAND}" -E rm -f "${corvane_zip}"
    COMMAND "${CMAKE_COMMAND}" -E chdir "${corvane_windows_dir}"
            "${CMAKE_COMMAND}" -E tar cf "${corvane_zip}" --format=zip "${CORVANE_PACKAGE_NAME}"
    DEPENDS CorvaneReverse_VST3 CorvaneReverse_VST CorvaneReverse_CLAP CorvaneReverse_Standalone corvane-render
            "${_corvane_texts}/LICENSE.txt" "${corvane_windows_dir}/installer.nsi"
    COMMENT "Making ${CORVANE_PACKAGE_NAME}-setup.exe and ${CORVANE_PACKAGE_NAME}.zip"
    VERBATIM)
add_custom_target(corvane-windows-packages DEPENDS "${corvane_installer}" "${corvane_zip}")
