#!/usr/bin/env bash
# The cost of the steady audio path as hosts run it, per format: the same
# 30 seconds of noise at 48 kHz, playing at 120 bpm with no automation,
# rendered through the CLAP plug-in in corvane-clap-host and through the VST3
# plug-in in corvane-juce-host (JUCE's own VST3 hosting), in blocks of 64 and
# 512 frames. Each host times only its block loop (CORVANE_HOST_TIMING=1); the
# best of five runs is printed in nanoseconds per frame.
#
#   benchmarks/host-formats.sh [BUILD-FOLDER]
set -euo pipefail

build="${1:-build}"
artefacts="$build/plugin/CorvaneReverse_artefacts/Release"
clap_host="$build/tests/hosts/corvane-clap-host"
juce_host="$build/tests/corvane-juce-host"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

for needed in "$clap_host" "$juce_host" "$artefacts/CLAP/CorvaneReverse.clap" "$artefacts/VST3/CorvaneReverse.vst3"; do
    [ -e "$needed" ] || { echo "not built: $needed" >&2; exit 1; }
done

frames=$((30 * 48000))
python3 -c "
import random, struct, sys
noise = random.Random(20261213)  # the same input on every run
sys.stdout.buffer.write(b''.join(struct.pack('<ff', noise.uniform(-0.5, 0.5), noise.uniform(-0.5, 0.5)) for _ in range($frames)))
" >"$scratch/in.f32"

best_seconds() {
    local best=""
    for _ in 1 2 3 4 5; do
        local seconds
        seconds="$(CORVANE_HOST_TIMING=1 "$@" | sed -n 's/^processSeconds=//p')"
        if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best="$seconds"
        fi
    done
    echo "$best"
}

printf '%-6s %6s %12s\n' format block "ns/frame"
for block in 64 512; do
    options=(--in "$scratch/in.f32" --out "$scratch/out.f32" --sample-rate 48000 --block "$block"
             --bpm 120 --numerator 4 --denominator 4 --start 0 --playing 1)
    clap="$(best_seconds "$clap_host" render "$artefacts/CLAP/CorvaneReverse.clap" "${options[@]}")"
    vst3="$(best_seconds "$juce_host" render vst3 "$artefacts/VST3/CorvaneReverse.vst3" "${options[@]}")"
    awk -v s="$clap" -v n="$frames" -v b="$block" 'BEGIN { printf "%-6s %6d %12.2f\n", "CLAP", b, s * 1e9 / n }'
    awk -v s="$vst3" -v n="$frames" -v b="$block" 'BEGIN { printf "%-6s %6d %12.2f\n", "VST3", b, s * 1e9 / n }'
done
