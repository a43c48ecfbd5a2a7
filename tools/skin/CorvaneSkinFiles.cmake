# Where the build puts the default skin, and every file in it. Kept apart from
# CMakeLists.txt so that a directory added before tools/ can include it and
# know the files without waiting for the generator's target to be defined.
#
#   CORVANE_SKIN_DIR    the skin folder, ${CMAKE_BINARY_DIR}/Skin
#   CORVANE_SKIN_FILES  absolute paths of the images below it
#
# The list must name exactly what corvane-skin-generator writes.

set(CORVANE_SKIN_DIR "${CMAKE_BINARY_DIR}/Skin")

set(CORVANE_SKIN_FILES
    "${CORVANE_SKIN_DIR}/background.png"
    "${CORVANE_SKIN_DIR}/big knob/knob_big_on.png"
    "${CORVANE_SKIN_DIR}/fade knob/Fade_Knob_small.png"
    "${CORVANE_SKIN_DIR}/big button/big_button.png")

foreach(length IN ITEMS 1-8 1-4 1-2 1 2 4)
    foreach(state IN ITEMS off hover on)
        list(APPEND CORVANE_SKIN_FILES "${CORVANE_SKIN_DIR}/bars buttons/${length}/${state}.png")
    endforeach()
endforeach()
