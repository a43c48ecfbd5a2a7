#!/usr/bin/env bash
# Draws the README's pictures again and puts them in docs/images/: the
# plug-in's window as the skin painter draws it (window.png, from the skin
# generator's preview) and the picture of the built-in demo rendered through
# the effect (demo-render.png, from corvane-render's plot). Builds the two
# tools first where they are missing or out of date, in build/ (or
# CORVANE_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${CORVANE_BUILD_DIR:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" -j"$(nproc)" --target corvane-skin-generator corvane-render

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

"$build/tools/skin/corvane-skin-generator" --preview "$scratch/preview"
"$build/tools/corvane-render" --demo --out "$scratch/demo.wav" --plot "$scratch/demo.png" >/dev/null

mkdir -p docs/images
install -m 644 "$scratch/preview/window-on.png" docs/images/window.png
install -m 644 "$scratch/demo.png" docs/images/demo-render.png
ls -l docs/images/window.png docs/images/demo-render.png
