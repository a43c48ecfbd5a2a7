# `cpack -G DEB` in the build folder: corvane-reverse_1.0.3_amd64.deb with
# everything `cmake --install` puts in place, under /usr (the skin keeps its
# absolute data folder). The shared-library dependencies are computed by
# dpkg-shlibdeps from the binaries themselves.

set(CPACK_PACKAGE_NAME "corvane-reverse")
set(CPACK_PACKAGE_VENDOR "Corvane Audio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tempo-synced reverse effect (VST2, VST3, LV2 and standalone)")
set(CPACK_PACKAGE_DESCRIPTION
    "Corvane Reverse cuts the input into segments of 1/8 to 4 bars at the host's tempo,\n aligned to the host's timeline, and plays each one backwards during the next,\n shaped by a fade and mixed with the dry signal. Includes the VST2, VST3 and LV2\n plug-ins, a standalone application and the corvane-render command-line tool.")
set(CPACK_PACKAGE_CONTACT "Corvane Audio <support@corvane.audio>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://corvane.audio")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

# Only what a user needs: not the test hosts or anything else a build installs.
set(CPACK_COMPONENTS_ALL plugins skin)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

include(CPack)
