#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows, the image libraries the plug-in links
# that Debian has no MinGW package of (libpng, libjpeg-turbo and giflib;
# zlib comes from libz-mingw-w64-dev), from their Debian sources, as static
# libraries installed under PREFIX. Run by tools/build-windows.sh.
#
#   tools/windows/build-libraries.sh PREFIX
#
# The sources come through `apt-get source`, which needs a deb-src entry:
# this script adds one in an apt sources file of its own. A PREFIX whose
# libraries were built from the same sources by the same script is left as
# it is.
set -euo pipefail

prefix="$(realpath -m "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
toolchain="$root/cmake/WindowsToolchain.cmake"
packages=(libpng1.6 libjpeg-turbo giflib)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

sources_list=/etc/apt/sources.list.d/corvane-windows-sources.sources
if [ ! -f "$sources_list" ]; then
    $sudo tee "$sources_list" >/dev/null <<'LIST'
# Added by Corvane Reverse's tools/windows/build-libraries.sh: the Debian
# sources of the libraries its Windows build cross-compiles.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
fi

# Only this file's lists are read again, not every source of the machine.
update_sources() {
    $sudo apt-get update -q -o Dir::Etc::sourcelist="$sources_list" -o Dir::Etc::sourceparts=- \
        -o APT::Get::List-Cleanup=0 >/dev/null
}

versions() {
    for package in "${packages[@]}"; do
        apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -Vr | head -n 1
    done
}

[ -n "$(apt-cache showsrc libpng1.6 2>/dev/null)" ] || update_sources

# What the libraries in PREFIX were built from, and by which script.
stamp="$(versions; sha256sum "$0" "$toolchain" | cut -d' ' -f1)"
if [ -f "$prefix/built-from" ] && [ "$(cat "$prefix/built-from")" = "$stamp" ]; then
    echo "Windows libraries in $prefix are up to date"
    exit 0
fi

work="$prefix.work"
rm -rf "$prefix" "$work"
mkdir -p "$work"
cd "$work"

# The newest version of each that the archive still serves: a mirror may
# list a security update before its files arrive.
fetch() {
    local package="$1" version
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -Vr -u); do
        if apt-get source -q "$package=$version" >"fetch-$package.log" 2>&1; then
            return 0
        fi
    done
    cat "fetch-$package.log" >&2
    return 1
}

for package in "${packages[@]}"; do
    fetch "$package"
done

# Configures a library's own CMake build and builds only the static
# libraries named (not its programs and tests).
cmake_library() {
    local source="$1" targets="$2"
    shift 2
    cmake -S "$source" -B "$source/build-windows" -G Ninja --toolchain "$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
    cmake --build "$source/build-windows" --target $targets >/dev/null
}

mkdir -p "$prefix/include" "$prefix/lib"

# zlib is the MinGW sysroot's static one: the DLL's import library would
# make every binary need zlib1.dll.
png=(libpng1.6-*/)
cmake_library "$png" png_static -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
cp "$png"/png.h "$png"/pngconf.h "$png"/build-windows/pnglibconf.h "$prefix/include/"
cp "$png"/build-windows/libpng16.a "$prefix/lib/libpng.a"

# Without the SIMD code, which would need nasm: the C code decodes to the
# same pixels. The static TurboJPEG library holds libjpeg's whole API too,
# which JUCE's JPEG loader uses, with the library's internal declarations
# (jpegint.h).
jpeg=(libjpeg-turbo-*/)
cmake_library "$jpeg" turbojpeg-static -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_JAVA=OFF
cp "$jpeg"/jpeglib.h "$jpeg"/jmorecfg.h "$jpeg"/jerror.h "$jpeg"/jpegint.h "$jpeg"/turbojpeg.h \
    "$jpeg"/build-windows/jconfig.h "$prefix/include/"
cp "$jpeg"/build-windows/libturbojpeg.a "$prefix/lib/"

# giflib builds with a plain Makefile: its library's files compiled here.
(
    cd giflib-*/
    sources=(dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c openbsd-reallocarray.c quantize.c)
    for source in "${sources[@]}"; do
        x86_64-w64-mingw32-gcc-posix -O2 -c "$source" -o "${source%.c}.o"
    done
    x86_64-w64-mingw32-gcc-ar-posix rcs libgif.a "${sources[@]/%.c/.o}"
    cp libgif.a "$prefix/lib/"
    cp gif_lib.h "$prefix/include/"
)

# Their licences, which the installer ships: they are compiled into every
# binary.
mkdir -p "$prefix/licences"
cp "$png"/LICENSE "$prefix/licences/libpng.txt"
cat "$jpeg"/LICENSE.md "$jpeg"/README.ijg >"$prefix/licences/libjpeg-turbo.txt"
cp giflib-*/COPYING "$prefix/licences/giflib.txt"

echo "$stamp" >"$prefix/built-from"
cd /
rm -rf "$work"
echo "Windows libraries built into $prefix"
