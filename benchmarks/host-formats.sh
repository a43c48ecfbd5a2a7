#!/usr/bin/env bash
# The cost of the steady audio path as hosts run it, per format, against two
# plug-ins built the same way (benchmarks/floor): the floor, whose
# processBlock is empty, and the least, which does only the least a
# tempo-synced reverse can do (captures each sample and plays the last
# segment backwards, fully wet: no envelope, no ramps, no care for NaNs). The
# same 120 seconds of noise at 48 kHz, playing at 120 bpm with Reverse on and
# no automation, go through the plug-in, the floor and the least in turn, in
# every format the test hosts load: VST3 and LV2 in corvane-juce-host (JUCE's
# own hosting), VST2 in corvane-vst2-host, CLAP in corvane-clap-host; in
# blocks of 64 and 512 frames. Each host times only its block loop
# (CORVANE_HOST_TIMING=1). Prints the median of RUNS runs of each (9 by
# default) in nanoseconds per stereo frame, the plug-in's time and the
# least's divided by the floor's, and the plug-in's divided by the least's.
# What the least costs over the floor is what no correct reverse comes in
# under on the machine: the price of moving each frame into a segment buffer
# and back out of it half a second later.
#
# Where other work makes the times too unsteady, --instructions counts
# instead, once each, the instructions of the hosts' block loops per frame
# (hostrender::runBlocks) under valgrind's callgrind, over the first 5 seconds.
# Valgrind's processor has no AVX-512: it runs the AVX2 build of the sample
# loops.
#
#   benchmarks/host-formats.sh [--instructions] [BUILD-FOLDER [RUNS]]
#
# Builds what it needs that is not built yet: the floor and the least are
# built only here.
set -euo pipefail

instructions=false
if [ "${1:-}" = --instructions ]; then
    instructions=true
    shift
    command -v valgrind >/dev/null || { echo "--instructions needs valgrind" >&2; exit 1; }
fi

build="${1:-build}"
runs="${2:-9}"
ours="$build/plugin/CorvaneReverse_artefacts/Release"
floor="$build/benchmarks/floor/CorvaneFloor_artefacts/Release"
least="$build/benchmarks/floor/CorvaneLeast_artefacts/Release"
clap_host="$build/tests/hosts/corvane-clap-host"
vst2_host="$build/tests/hosts/corvane-vst2-host"
juce_host="$build/tests/corvane-juce-host"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

[ -f "$build/CMakeCache.txt" ] || { echo "not a configured build folder: $build" >&2; exit 1; }
nice -n 10 cmake --build "$build" --target \
    CorvaneReverse_VST3 CorvaneReverse_VST CorvaneReverse_LV2 CorvaneReverse_CLAP \
    CorvaneFloor_VST3 CorvaneFloor_VST CorvaneFloor_LV2 CorvaneFloor_CLAP \
    CorvaneLeast_VST3 CorvaneLeast_VST CorvaneLeast_LV2 CorvaneLeast_CLAP \
    corvane-juce-host corvane-vst2-host corvane-clap-host >"$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log" >&2; exit 1; }

seconds=120
"$instructions" && seconds=5 && runs=1
frames=$((seconds * 48000))
python3 -c "
import array, random, sys
noise = random.Random(20261213)  # the same input on every run
sys.stdout.buffer.write(array.array('f', (noise.uniform(-0.5, 0.5) for _ in range(2 * $frames))).tobytes())
" >"$scratch/in.f32"

# The command that renders through one plug-in (its artefacts folder and
# product name) in one format.
host_command() {
    local artefacts="$1" name="$2" format="$3"
    case "$format" in
    VST3) echo "$juce_host render vst3 $artefacts/VST3/$name.vst3" ;;
    LV2) echo "$juce_host render lv2 $artefacts/LV2/$name.lv2" ;;
    VST2) echo "$vst2_host render $artefacts/VST/lib$name.so" ;;
    CLAP) echo "$clap_host render $artefacts/CLAP/$name.clap" ;;
    esac
}

# What one render costs: the processor seconds of its block loop, or its
# instructions.
cost_of() {
    if "$instructions"; then
        # shellcheck disable=SC2086 # the command's words
        valgrind --tool=callgrind --toggle-collect='hostrender::runBlocks*' \
            --callgrind-out-file="$scratch/callgrind.out" $1 "${@:2}" >/dev/null 2>&1
        sed -n 's/^totals: *//p' "$scratch/callgrind.out"
    else
        # shellcheck disable=SC2086 # the command's words
        CORVANE_HOST_TIMING=1 $1 "${@:2}" | sed -n 's/^processCpuSeconds=//p'
    fi
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

unit="ns"
scale=1e9
"$instructions" && unit="instr" && scale=1
printf '%-6s %6s %11s %11s %11s %11s %11s %11s\n' format block "ours $unit" "floor $unit" "least $unit" ours/floor least/floor ours/least
for block in 64 512; do
    options=(--in "$scratch/in.f32" --out "$scratch/out.f32" --sample-rate 48000 --block "$block"
             --bpm 120 --numerator 4 --denominator 4 --start 0 --playing 1)
    for format in VST3 VST2 LV2 CLAP; do
        ours_command="$(host_command "$ours" CorvaneReverse "$format")"
        floor_command="$(host_command "$floor" CorvaneFloor "$format")"
        least_command="$(host_command "$least" CorvaneLeast "$format")"
        : >"$scratch/ours" && : >"$scratch/floor" && : >"$scratch/least"
        # In turn, so that all three see the same machine.
        for _ in $(seq "$runs"); do
            cost_of "$ours_command" "${options[@]}" >>"$scratch/ours"
            cost_of "$floor_command" "${options[@]}" >>"$scratch/floor"
            cost_of "$least_command" "${options[@]}" >>"$scratch/least"
        done
        awk -v f="$format" -v b="$block" -v n="$frames" -v s="$scale" \
            -v o="$(median <"$scratch/ours")" -v l="$(median <"$scratch/floor")" -v m="$(median <"$scratch/least")" \
            'BEGIN { printf "%-6s %6d %11.2f %11.2f %11.2f %11.2f %11.2f %11.2f\n", f, b, o * s / n, l * s / n, m * s / n, o / l, m / l, o / m }'
    done
done
