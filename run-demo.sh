#!/usr/bin/env bash
# Installs what is needed, builds the plug-in in every format (VST2, VST3,
# LV2, CLAP and the standalone: CorvaneReverse_All) and the render tool,
# renders the built-in demo through the plug-in and draws a picture of its
# input and output.
set -euo pipefail
cd "$(dirname "$0")"

./install-packages.sh
# Ninja for a new build tree; one that exists keeps its generator.
generator=()
[ -f build/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target corvane-render CorvaneReverse_All

mkdir -p out
./build/tools/corvane-render --demo --out out/corvane-demo.wav --plot out/corvane-demo.png "$@"

artefacts=build/plugin/CorvaneReverse_artefacts/Release
echo "Rendered demo: $(pwd)/out/corvane-demo.wav"
echo "Its picture:   $(pwd)/out/corvane-demo.png (input and output, segment boundaries dashed)"
echo "Plug-ins:"
echo "  VST2:       $(pwd)/$artefacts/VST/libCorvaneReverse.so"
echo "  VST3:       $(pwd)/$artefacts/VST3/CorvaneReverse.vst3"
echo "  LV2:        $(pwd)/$artefacts/LV2/CorvaneReverse.lv2"
echo "  CLAP:       $(pwd)/$artefacts/CLAP/CorvaneReverse.clap"
echo "  Standalone: $(pwd)/$artefacts/Standalone/CorvaneReverse"
