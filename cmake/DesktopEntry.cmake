# The standalone application in desktop menus and software centres: its
# desktop entry and its AppStream metadata, both named by the reverse-DNS id
# AppStream asks for (the plug-in's bundle and CLAP id as well). Its icons are
# drawn at build time by the skin generator and installed by tools/skin.

set(CORVANE_DESKTOP_ID "audio.corvane.reverse")
set(_corvane_changelog "${PROJECT_SOURCE_DIR}/packaging/changelog")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_corvane_changelog}")

# The release the metadata lists is the changelog's latest entry: its version
# must be the project's, and its date is taken from the entry's trailer
# ("Sun, 13 Dec 2026 02:08:17 +0000"), so that the date is written once.
file(STRINGS "${_corvane_changelog}" _corvane_changelog_lines)
list(GET _corvane_changelog_lines 0 _corvane_changelog_head)
if(NOT _corvane_changelog_head MATCHES "^corvane-reverse \\(([^)]+)\\)")
    message(FATAL_ERROR "packaging/changelog does not start with an entry for corvane-reverse")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog's latest entry is ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()

set(_corvane_trailer "")
foreach(line IN LISTS _corvane_changelog_lines)
    if(line MATCHES "^ -- ")
        set(_corvane_trailer "${line}")
        break()
    endif()
endforeach()
if(NOT _corvane_trailer MATCHES ", ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog's latest entry has no date CMake can read: \"${_corvane_trailer}\"")
endif()
set(_corvane_day "${CMAKE_MATCH_1}")
set(_corvane_year "${CMAKE_MATCH_3}")
set(_corvane_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _corvane_months "${CMAKE_MATCH_2}" _corvane_month)
math(EXPR _corvane_month "${_corvane_month} + 1")
if(_corvane_month EQUAL 0)
    message(FATAL_ERROR "packaging/changelog's latest entry has an unknown month: \"${_corvane_trailer}\"")
endif()
string(LENGTH "${_corvane_day}" _corvane_day_digits)
if(_corvane_day_digits EQUAL 1)
    set(_corvane_day "0${_corvane_day}")
endif()
if(_corvane_month LESS 10)
    set(_corvane_month "0${_corvane_month}")
endif()
set(CORVANE_RELEASE_DATE "${_corvane_year}-${_corvane_month}-${_corvane_day}")

configure_file("${PROJECT_SOURCE_DIR}/packaging/${CORVANE_DESKTOP_ID}.metainfo.xml.in"
    "${CMAKE_BINARY_DIR}/packaging/${CORVANE_DESKTOP_ID}.metainfo.xml" @ONLY)

install(FILES "${PROJECT_SOURCE_DIR}/packaging/${CORVANE_DESKTOP_ID}.desktop"
    DESTINATION share/applications
    COMPONENT plugins)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${CORVANE_DESKTOP_ID}.metainfo.xml"
    DESTINATION share/metainfo
    COMPONENT plugins)
