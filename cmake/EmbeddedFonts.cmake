# The fonts the window draws its text with, built into the binaries from
# Debian's fonts-dejavu-core (read at build time): DejaVu Sans, its bold, and
# DejaVu Sans Mono Bold for the standalone's position display. Their licence
# (Bitstream Vera's, the DejaVu changes in the public domain) allows it; the
# copyright file lists it.

set(corvane_font_files DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono-Bold.ttf)
set(corvane_font_paths)

foreach(font IN LISTS corvane_font_files)
    find_file(CORVANE_FONT_${font} ${font}
        PATHS /usr/share/fonts/truetype/dejavu
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

    if(NOT CORVANE_FONT_${font})
        message(FATAL_ERROR "${font} not found in /usr/share/fonts/truetype/dejavu: install fonts-dejavu-core")
    endif()

    list(APPEND corvane_font_paths "${CORVANE_FONT_${font}}")
endforeach()

# OstrelFonts.h: OstrelFonts::DejaVuSans_ttf, DejaVuSansBold_ttf, ...
juce_add_binary_data(corvane_fonts
    HEADER_NAME OstrelFonts.h
    NAMESPACE OstrelFonts
    SOURCES ${corvane_font_paths})

# Linked into the plug-ins' shared objects, and nothing of it exported.
set_target_properties(corvane_fonts PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
