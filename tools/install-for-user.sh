#!/usr/bin/env bash
# Installs the built plug-ins for the current user only, where Linux hosts
# look besides the system folders: ~/.vst, ~/.vst3, ~/.lv2 and ~/.clap. Run it after
# building (./run-demo.sh or cmake --build build). --uninstall removes them.
set -euo pipefail
cd "$(dirname "$0")/.."

artefacts="${CORVANE_BUILD_DIR:-build}/plugin/CorvaneReverse_artefacts/Release"
vst="$HOME/.vst"
vst3="$HOME/.vst3"
lv2="$HOME/.lv2"
clap="$HOME/.clap"

if [ "${1:-}" = "--uninstall" ]; then
    rm -rf "$vst/libCorvaneReverse.so" "$vst3/CorvaneReverse.vst3" "$lv2/CorvaneReverse.lv2" "$clap/CorvaneReverse.clap"
    echo "Removed Corvane Reverse from $vst, $vst3, $lv2 and $clap"
    exit 0
fi

for built in "$artefacts/VST/libCorvaneReverse.so" "$artefacts/VST3/CorvaneReverse.vst3" "$artefacts/LV2/CorvaneReverse.lv2" \
    "$artefacts/CLAP/CorvaneReverse.clap"; do
    if [ ! -e "$built" ]; then
        echo "Not built yet: $built (run ./run-demo.sh or cmake --build build first)" >&2
        exit 1
    fi
done

mkdir -p "$vst" "$vst3" "$lv2" "$clap"
install -m 644 "$artefacts/VST/libCorvaneReverse.so" "$vst/"
install -m 644 "$artefacts/CLAP/CorvaneReverse.clap" "$clap/"
rm -rf "$vst3/CorvaneReverse.vst3" "$lv2/CorvaneReverse.lv2"
cp -R "$artefacts/VST3/CorvaneReverse.vst3" "$vst3/"
cp -R "$artefacts/LV2/CorvaneReverse.lv2" "$lv2/"
echo "Installed Corvane Reverse into $vst, $vst3, $lv2 and $clap"
