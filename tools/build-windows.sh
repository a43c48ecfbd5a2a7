#!/usr/bin/env bash
# Builds Corvane Reverse for 64-bit Windows, cross-compiled here with
# MinGW-w64, in build-windows/ (Release):
#
#   build-windows/CorvaneReverse-<version>-windows-x64-setup.exe   the installer
#   build-windows/CorvaneReverse-<version>-windows-x64.zip         the same files, to place by hand
#   build-windows/plugin/CorvaneReverse_artefacts/Release/...      the VST3 bundle, the CLAP and
#                                                                  VST2 plug-ins, the standalone
#   build-windows/tools/corvane-render.exe                         the render tool
#
#   tools/build-windows.sh [--tests]
#
# It installs what it needs with apt-get (through sudo unless run as root),
# cross-builds libpng, libjpeg-turbo and giflib from their Debian sources
# once (tools/windows/build-libraries.sh, kept in build-windows/libraries),
# and runs Windows programs of the build (the icon's painter) under Wine, in
# a prefix of its own (build-windows/wine). With --tests it builds the tests
# that tests/windows/check-windows.sh runs under Wine as well.
set -euo pipefail
cd "$(dirname "$0")/.."

with_tests=OFF
for argument in "$@"; do
    case "$argument" in
    --tests) with_tests=ON ;;
    *)
        echo "usage: tools/build-windows.sh [--tests]" >&2
        exit 2
        ;;
    esac
done

packages=(
    cmake ninja-build dpkg-dev ccache              # the build, and apt-get source
    juce-modules-source fst-dev fonts-dejavu-core  # JUCE, the VST2 interface, the fonts built in
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev  # the cross compiler with POSIX threads, zlib
    googletest                                     # GoogleTest's sources, compiled for Windows
    wine wine64 xvfb xauth                         # Windows programs of the build and the tests, on a display of their own
    nsis                                           # makensis, for the installer
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

tree=build-windows
tools/windows/build-libraries.sh "$tree/libraries"
. tools/windows/wine-env.sh "$tree"

# JUCE's VST3 build step calls Windows' attrib: a stand-in that does nothing.
export PATH="$PWD/tools/windows/bin:$PATH"

generator=()
[ -f "$tree/CMakeCache.txt" ] || generator=(-G Ninja)
. tools/ccache-env.sh
cmake -S . -B "$tree" "${generator[@]}" "${ccache_launcher[@]}" --toolchain cmake/WindowsToolchain.cmake -DCMAKE_BUILD_TYPE=Release \
    -DCORVANE_WINDOWS_LIBRARIES="$PWD/$tree/libraries" -DCORVANE_BUILD_TESTS="$with_tests"

targets=(corvane-windows-packages)
[ "$with_tests" = OFF ] || targets+=(corvane-unit-tests corvane-juce-host corvane-clap-host)
# The icon is painted by a Windows program, which Wine runs on a display.
xvfb-run -a nice -n 10 cmake --build "$tree" -j"$(nproc)" --target "${targets[@]}"

version="$(sed -n 's/^project(CorvaneReverse VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
echo "Installer: $PWD/$tree/CorvaneReverse-$version-windows-x64-setup.exe"
echo "Zip file:  $PWD/$tree/CorvaneReverse-$version-windows-x64.zip"
