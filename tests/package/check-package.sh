#!/usr/bin/env bash
# Checks the Debian package that `cpack -G DEB` made in a build folder: its
# name and dependencies, its file list and size, stripped binaries and no
# maintainer scripts, what lintian says about it (no error, no warning), and
# that every format loads from a scratch folder it was unpacked into (lv2ls and
# lv2info for LV2, with its class and presets, the test hosts for VST2, VST3,
# LV2 and CLAP) and corvane-render renders. The standalone's desktop entry and
# AppStream metadata pass desktop-file-validate and appstreamcli validate.
#
#   tests/package/check-package.sh BUILD-FOLDER
set -euo pipefail

build="${1:?usage: check-package.sh BUILD-FOLDER}"
package="$build/corvane-reverse_1.0.3_amd64.deb"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() { echo "package check: $*" >&2; exit 1; }

[ -f "$package" ] || fail "no $package (run cpack -G DEB in $build)"

# Name, version, architecture and the shared libraries it needs.
info="$(dpkg-deb --field "$package" Package Version Architecture Depends)"
echo "$info"
grep -qx "Package: corvane-reverse" <<<"$info" || fail "wrong package name"
grep -qx "Version: 1.0.3" <<<"$info" || fail "wrong version"
grep -qx "Architecture: amd64" <<<"$info" || fail "wrong architecture"
for library in libc6 libstdc++6 libfreetype6; do
    grep -q "$library" <<<"$(grep '^Depends:' <<<"$info")" || fail "Depends lacks $library"
done
# libjack is loaded when the standalone runs, not linked: a JACK server is suggested, not needed.
grep -q "libjack" <<<"$(grep '^Depends:' <<<"$info")" && fail "Depends names libjack, which the standalone loads only where it is"
[ "$(dpkg-deb --field "$package" Suggests)" = "jackd | pipewire-jack" ] || fail "Suggests is not jackd | pipewire-jack"

# Every file it installs, and nothing else: nothing under /opt, no skin.
dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$scratch/files"
expected=(
    "usr/bin/corvane-reverse"
    "usr/bin/corvane-render"
    "usr/lib/vst/libCorvaneReverse.so"
    "usr/lib/vst3/CorvaneReverse.vst3/Contents/x86_64-linux/CorvaneReverse.so"
    "usr/lib/lv2/CorvaneReverse.lv2/manifest.ttl"
    "usr/lib/lv2/CorvaneReverse.lv2/dsp.ttl"
    "usr/lib/lv2/CorvaneReverse.lv2/ui.ttl"
    "usr/lib/lv2/CorvaneReverse.lv2/presets.ttl"
    "usr/lib/lv2/CorvaneReverse.lv2/libCorvaneReverse.so"
    "usr/lib/clap/CorvaneReverse.clap"
    "usr/share/doc/corvane-reverse/copyright"
    "usr/share/doc/corvane-reverse/changelog.gz"
    "usr/share/man/man1/corvane-reverse.1.gz"
    "usr/share/man/man1/corvane-render.1.gz"
    "usr/share/applications/audio.corvane.reverse.desktop"
    "usr/share/metainfo/audio.corvane.reverse.metainfo.xml"
)
icon_sizes=(16 22 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/corvane-reverse.png")
done
for file in "${expected[@]}"; do
    grep -qxF "$file" "$scratch/files" || fail "missing $file"
done
unexpected="$(grep -vE '^(usr/bin/corvane-(reverse|render)|usr/lib/vst/libCorvaneReverse\.so|usr/lib/vst3/CorvaneReverse\.vst3/.*|usr/lib/lv2/CorvaneReverse\.lv2/.*|usr/lib/clap/CorvaneReverse\.clap|usr/share/doc/corvane-reverse/(copyright|changelog\.gz)|usr/share/man/man1/corvane-(reverse|render)\.1\.gz|usr/share/applications/audio\.corvane\.reverse\.desktop|usr/share/metainfo/audio\.corvane\.reverse\.metainfo\.xml|usr/share/icons/hicolor/(16x16|22x22|24x24|32x32|48x48|64x64|128x128|256x256)/apps/corvane-reverse\.png)$' "$scratch/files" || true)"
[ -z "$unexpected" ] || fail "files that do not belong: $unexpected"
echo "$(wc -l <"$scratch/files") files, as expected"

# Small: no binary carries pictures it does not need.
size="$(stat -c %s "$package")"
limit=$((20 * 1024 * 1024))
echo "package size: $size bytes"
[ "$size" -le "$limit" ] || fail "the package is $size bytes, more than 20 MB"

# No maintainer scripts: nothing in it is a library ldconfig has to know of.
control="$(dpkg-deb --info "$package")"
for script in preinst postinst prerm postrm triggers; do
    if grep -qE "^ +[0-9]+ bytes, +[0-9]+ lines +\*? +$script( |$)" <<<"$control"; then
        fail "the package has a $script"
    fi
done

# lintian as Debian 12 has it: no error and no warning (info and pedantic
# notes may stay).
lintian --fail-on error,warning --display-level ">=warning" "$package" >"$scratch/lintian" 2>&1 || {
    cat "$scratch/lintian" >&2
    fail "lintian reports errors or warnings"
}
echo "lintian: no error, no warning"

# Every format loads from the unpacked folders. The checks read the whole
# output (grep without -q): a grep that stopped at the first match would leave
# the writer to die of SIGPIPE, which pipefail counts as a failure.
root="$scratch/root"
dpkg-deb -x "$package" "$root"
uri="https://corvane.audio/plugins/reverse"

LV2_PATH="$root/usr/lib/lv2" lv2ls | grep -xF "$uri" >/dev/null || fail "lv2ls does not list $uri"
LV2_PATH="$root/usr/lib/lv2" lv2info "$uri" | grep "Corvane Reverse" >/dev/null || fail "lv2info cannot describe it"

# The unpacked files: every binary stripped.
for binary in usr/bin/corvane-reverse usr/bin/corvane-render usr/lib/vst/libCorvaneReverse.so \
    usr/lib/vst3/CorvaneReverse.vst3/Contents/x86_64-linux/CorvaneReverse.so \
    usr/lib/lv2/CorvaneReverse.lv2/libCorvaneReverse.so usr/lib/clap/CorvaneReverse.clap; do
    file -b "$root/$binary" | grep ', stripped' >/dev/null || fail "$binary is not stripped"
done

# The standalone in desktop menus and software centres: the desktop entry and
# the AppStream metadata as their own checkers read them (appstreamcli's
# remarks below a warning may stay), and every icon a PNG of its folder's size.
desktop-file-validate "$root/usr/share/applications/audio.corvane.reverse.desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/audio.corvane.reverse.metainfo.xml" || fail "appstreamcli rejects the metainfo"
for size in "${icon_sizes[@]}"; do
    file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/corvane-reverse.png" | grep "^PNG image data, $size x $size," >/dev/null ||
        fail "the ${size}x${size} icon is no PNG of that size"
done

# What LV2 hosts read through lilv: the class (named by the LV2 core definitions
# a host has beside it) and the presets.
lv2info="$(LV2_PATH="$root/usr/lib/lv2:/usr/lib/lv2" lv2info "$uri")"
grep -qE '^[[:space:]]*Class:[[:space:]]+Delay Plugin$' <<<"$lv2info" || fail "lv2info shows no delay class"
presets="$(grep -cE '^[[:space:]]+(Eighth Stutter|Quarter Flip|Half-Bar Swell|Gated Reverse|Subtle Blend|Bar Rewind|Tape Backwards|Four-Bar Drift)$' <<<"$lv2info" || true)"
[ "$presets" -eq 8 ] || fail "lv2info lists $presets of the 8 factory presets"

vst2_host="$(find "$build/tests" -type f -name corvane-vst2-host | head -n 1)"
juce_host="$(find "$build/tests" -type f -name corvane-juce-host | head -n 1)"
clap_host="$(find "$build/tests" -type f -name corvane-clap-host | head -n 1)"
"$vst2_host" describe "$root/usr/lib/vst/libCorvaneReverse.so" | grep -x "name=Corvane Reverse" >/dev/null || fail "the VST2 plug-in does not load"
"$juce_host" describe vst3 "$root/usr/lib/vst3/CorvaneReverse.vst3" | grep -x "name=Corvane Reverse" >/dev/null || fail "the VST3 plug-in does not load"
"$juce_host" describe lv2 "$root/usr/lib/lv2/CorvaneReverse.lv2" | grep -x "name=Corvane Reverse" >/dev/null || fail "the LV2 plug-in does not load"
clap_described="$("$clap_host" describe "$root/usr/lib/clap/CorvaneReverse.clap")" || fail "the CLAP plug-in does not load"
grep -qx "name=Corvane Reverse" <<<"$clap_described" || fail "the CLAP plug-in has another name"
grep -qx "id=audio.corvane.reverse" <<<"$clap_described" || fail "the CLAP plug-in has another id"
clap_presets="$("$clap_host" presets "$root/usr/lib/clap/CorvaneReverse.clap")"
grep -qx "numPresets=8" <<<"$clap_presets" || fail "the CLAP plug-in does not list the 8 presets"
# Qtractor's scanner, as that host runs it on each file it finds (a type and
# a path on standard input, a |-separated line per plug-in back): the name,
# two audio inputs and two outputs.
qtractor_scan=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
if [ -x "$qtractor_scan" ]; then
    scanned="$(echo "CLAP:$root/usr/lib/clap/CorvaneReverse.clap" | "$qtractor_scan")"
    grep -q '^CLAP|Corvane Reverse|2:2|' <<<"$scanned" || fail "qtractor's scanner does not find the CLAP plug-in with 2 inputs and 2 outputs: $scanned"
fi
juce_presets="$("$juce_host" presets lv2 "$root/usr/lib/lv2/CorvaneReverse.lv2")"
grep -qx "numPrograms=8" <<<"$juce_presets" || fail "JUCE's LV2 host does not offer the 8 presets"
grep -qxE 'program\.[0-9]+\.name=Half-Bar Swell' <<<"$juce_presets" || fail "JUCE's LV2 host does not offer Half-Bar Swell"

"$root/usr/bin/corvane-render" --demo --out "$scratch/demo.wav" >/dev/null || fail "corvane-render does not render"
[ -s "$scratch/demo.wav" ] || fail "corvane-render wrote nothing"

echo "package check: $package is complete and every format loads from it"
