# `cpack -G DEB` in the build folder: corvane-reverse_1.0.3_amd64.deb with
# everything `cmake --install` puts in place, under /usr, as Debian's policy
# and lintian want it: the plug-ins and programs stripped, a manual page for
# each program, the copyright file and the changelog. The shared-library
# dependencies are computed by dpkg-shlibdeps from the binaries themselves.

set(CPACK_PACKAGE_NAME "corvane-reverse")
set(CPACK_PACKAGE_VENDOR "Corvane Audio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tempo-synced reverse effect (VST2, VST3, LV2, CLAP and standalone)")
# One paragraph, lines without leading blanks: CPack indents each
# continuation line by one space, which is what the control file needs (a
# line indented further would be shown verbatim).
set(CPACK_PACKAGE_DESCRIPTION
    "Corvane Reverse cuts the input into segments of 1/8 to 4 bars at the host's
tempo, aligned to the host's timeline, and plays each one backwards during
the next, shaped by a fade and mixed with the dry signal. It includes the
VST2, VST3, LV2 and CLAP plug-ins, a standalone application and the
corvane-render command-line tool.")
set(CPACK_PACKAGE_CONTACT "Corvane Audio <support@corvane.audio>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://corvane.audio")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The standalone loads libjack when it runs, where it is installed: a JACK
# server (or PipeWire's) is what it plays through on many musicians' machines.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd | pipewire-jack")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# install(TARGETS) rules strip with this; the plug-ins, installed as files
# from JUCE's artefacts folders, are stripped by the rules in
# plugin/CMakeLists.txt.
set(CPACK_STRIP_FILES ON)

# CPack adds postinst and postrm scripts that run ldconfig whenever a shared
# object lies below /usr/lib, as the plug-ins do; but nothing here is a library
# that the dynamic linker looks up, so the calls have no use (and lintian
# flags them). Naming maintainer scripts in the extra control files turns off
# the generated ones; the names point at nothing, so no script is shipped.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_BINARY_DIR}/packaging/no-maintainer-scripts/postinst"
    "${CMAKE_BINARY_DIR}/packaging/no-maintainer-scripts/postrm")

# The documentation Debian wants for every package: the copyright file as it
# is, and the changelog and manual pages compressed with gzip -9n (no name
# or time stamp in the header, so the package is reproducible).
set(_corvane_doc_dir "share/doc/corvane-reverse")
set(_corvane_packaging "${PROJECT_SOURCE_DIR}/packaging")
set(_corvane_packaging_out "${CMAKE_BINARY_DIR}/packaging")
find_program(CORVANE_GZIP gzip REQUIRED)

set(_corvane_compressed "")
foreach(source IN ITEMS changelog man/corvane-reverse.1 man/corvane-render.1)
    get_filename_component(name "${source}" NAME)
    set(output "${_corvane_packaging_out}/${name}.gz")
    add_custom_command(OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${_corvane_packaging_out}"
        COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" "${CORVANE_GZIP}" "${_corvane_packaging}/${source}" "${output}"
        DEPENDS "${_corvane_packaging}/${source}"
        COMMENT "Compressing ${name}"
        VERBATIM)
    list(APPEND _corvane_compressed "${output}")
endforeach()
add_custom_target(corvane-package-docs ALL DEPENDS ${_corvane_compressed})

install(FILES "${_corvane_packaging}/copyright" "${_corvane_packaging_out}/changelog.gz"
    DESTINATION "${_corvane_doc_dir}"
    COMPONENT plugins)
install(FILES "${_corvane_packaging_out}/corvane-reverse.1.gz" "${_corvane_packaging_out}/corvane-render.1.gz"
    DESTINATION share/man/man1
    COMPONENT plugins)

# Only what a user needs: not the test hosts or anything else a build installs.
set(CPACK_COMPONENTS_ALL plugins)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

include(CPack)
