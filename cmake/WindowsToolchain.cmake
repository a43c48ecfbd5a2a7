# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (GCC with POSIX
# threads, for std::thread and std::mutex), as tools/build-windows.sh does:
#
#   cmake -S . -B build-windows --toolchain cmake/WindowsToolchain.cmake
#
# Everything links statically against the compiler's run-time libraries, so
# the binaries need only the DLLs every Windows has. The tests run through
# Wine. JUCE's own build tool (juceaide) is Debian's native one, found through
# JUCE's package configuration as on Linux.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(corvane_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${corvane_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${corvane_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${corvane_mingw}-windres)
set(CMAKE_AR ${corvane_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${corvane_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot (zlib from
# libz-mingw-w64-dev; the project adds the folder of the libraries it
# cross-builds, cmake/WindowsLibraries.cmake), programs from the build
# machine.
set(CMAKE_FIND_ROOT_PATH /usr/${corvane_mingw})

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# JUCE's package configuration is Debian's, under the build machine's /usr.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs and tools built here run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
