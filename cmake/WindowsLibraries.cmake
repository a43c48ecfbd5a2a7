# The libraries of the Windows build. Debian's JUCE leaves its bundled zlib,
# libpng and libjpeg out and uses the system's; for Windows they are static
# libraries: zlib from the MinGW sysroot (libz-mingw-w64-dev), libpng,
# libjpeg-turbo and giflib cross-built from their Debian sources by
# tools/windows/build-libraries.sh into CORVANE_WINDOWS_LIBRARIES.

set(CORVANE_WINDOWS_LIBRARIES "${PROJECT_SOURCE_DIR}/build-windows/libraries" CACHE PATH
    "The folder tools/windows/build-libraries.sh built the libraries into")
if(NOT EXISTS "${CORVANE_WINDOWS_LIBRARIES}/built-from")
    message(FATAL_ERROR "No libraries in ${CORVANE_WINDOWS_LIBRARIES}: run tools/windows/build-libraries.sh ${CORVANE_WINDOWS_LIBRARIES} (tools/build-windows.sh does)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${CORVANE_WINDOWS_LIBRARIES}")

# The static zlib: its DLL's import library, which find_package(ZLIB) would
# prefer, would make every binary need zlib1.dll.
find_library(ZLIB_LIBRARY NAMES libz.a REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(GIF REQUIRED)

# TurboJPEG's static library holds libjpeg's API as well, for JUCE's loader.
find_library(CORVANE_TURBOJPEG_LIBRARY NAMES libturbojpeg.a REQUIRED)
find_path(CORVANE_TURBOJPEG_INCLUDE_DIR turbojpeg.h REQUIRED)
add_library(corvane_turbojpeg INTERFACE)
target_link_libraries(corvane_turbojpeg INTERFACE "${CORVANE_TURBOJPEG_LIBRARY}")
# cmake/windows/include first: its jpeglib.h makes libjpeg's declarations
# fit beside Windows' headers, then reads the library's own.
target_include_directories(corvane_turbojpeg SYSTEM INTERFACE
    "${CMAKE_CURRENT_LIST_DIR}/windows/include"
    "${CORVANE_TURBOJPEG_INCLUDE_DIR}")

# A program's main thread gets 8 MB of stack, as on Linux, not the 2 MB
# MinGW's linker gives it: the tests keep several processors on it.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--stack,8388608")
