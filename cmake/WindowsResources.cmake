# Names shared by the Windows build's parts: where the icon is drawn (by
# cmake/WindowsPackage.cmake), and the VST3 bundle's folder icon, which
# Explorer shows when desktop.ini names it, as JUCE's build does when it is
# given an icon file. Called where the VST3 target is made (plugin/).

set(corvane_windows_dir "${CMAKE_BINARY_DIR}/windows")
set(corvane_icon "${corvane_windows_dir}/CorvaneReverse.ico")
set(_corvane_vst3_bundle "$<TARGET_FILE_DIR:CorvaneReverse_VST3>/../..")

function(corvane_windows_bundle_icon)
    file(GENERATE OUTPUT "${corvane_windows_dir}/desktop.ini"
        CONTENT "[.ShellClassInfo]\r\nIconResource=Plugin.ico,0\r\nIconFile=Plugin.ico\r\nIconIndex=0\r\n")
    add_custom_command(TARGET CorvaneReverse_VST3 POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E copy "${corvane_icon}" "${_corvane_vst3_bundle}/Plugin.ico"
        COMMAND "${CMAKE_COMMAND}" -E copy "${corvane_windows_dir}/desktop.ini" "${_corvane_vst3_bundle}/desktop.ini"
        VERBATIM)
endfunction()
