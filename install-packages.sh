#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and tests with.
set -euo pipefail

packages=(
    cmake g++ make ninja-build pkg-config  # toolchain
    ccache                              # compiled objects kept between runs, trees and clones
    clang-format                        # the layout check of the sources
    libx11-dev                          # the VST2 test host's editor window
    juce-modules-source                 # JUCE 7.0.5 with its CMake support
    fst-dev                             # the VST2 interface for JUCE's VST2 client
    libgtest-dev libbenchmark-dev       # tests and benchmarks
    clang libclang-rt-14-dev lld        # the sanitizer builds: clang 14, libFuzzer, the sanitizers and a fast linker
    lilv-utils liblilv-dev              # lv2ls, lv2info and the library, to read the LV2 bundle as hosts do
    xvfb xauth                          # a display for the editor tests
    xdotool                             # real X input events for the window tests
    dpkg-dev file                       # dpkg-shlibdeps and file, for the Debian package's dependencies and the stripped check
    lintian                             # Debian's package checker, run on the built package
    desktop-file-utils appstream        # desktop-file-validate and appstreamcli, run on the standalone's desktop entry and metainfo
    lv2-dev sordi                       # lv2_validate (with sordi's sord_validate), the LV2 project's own checker of the bundle
    fonts-dejavu-core                   # the DejaVu fonts built into the binaries (read at build time)
    fonts-liberation                    # a default sans-serif other than DejaVu on the machine, as on most desktops: the window must not change
    libpng-dev libgif-dev libturbojpeg0-dev  # the skin files' PNG, GIF and JPEG decoders
    qtractor                            # qtractor_plugin_scan, a real host's scanner, run on the CLAP plug-in
    libjack-jackd2-dev jackd2           # JACK's headers for the standalone's JACK device and transport; a server and its tools for their tests
    # The Windows build and its checks under Wine (tools/build-windows.sh, the windows stage):
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest  # the cross compiler with POSIX threads, zlib, GoogleTest's sources
    wine wine64 nsis                    # Wine 8, to run what it builds; makensis, for the installer
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
