#!/usr/bin/env bash
# What the plug-in's window costs while a host automates it: the built VST2
# plug-in's window open in the test VST2 host's real X11 window (under a
# virtual display), the host setting one parameter 30 times a second for
# eight seconds, and the host process's CPU time meanwhile (every thread:
# the window's painting, its timers, the host's loop), as a share of one
# core. Idle (the window open, nothing moving), Fade and Dry/Wet, at scale 1
# and 2 (a HiDPI host), in one run; the changes the host made of the 240 due
# show whether painting held it up.
#
#   benchmarks/window-cost.sh [BUILD-FOLDER] [SECONDS] [PLUGIN.so]    (default: build 8, the build's plug-in)
#
# The host comes from the build folder; another build's VST2 plug-in (an
# earlier version, say) can be measured with it.
#
# The host calls effEditIdle 30 times a second, as hosts commonly do
# (CORVANE_IDLE_INTERVAL_MS sets another interval; the test host's own
# default is 10 ms, whose idling alone costs several times as much here).
# Xvfb draws in software like any X server without a GPU; its own CPU time
# is not counted.
set -euo pipefail

build="${1:-build}"
seconds="${2:-8}"
host="$build/tests/hosts/corvane-vst2-host"
plugin="${3:-$(find "$build/plugin" -path '*VST/libCorvaneReverse.so' | head -n 1)}"
[ -x "$host" ] && [ -f "$plugin" ] || { echo "build the VST2 plug-in and corvane-vst2-host first" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ]; then
    # Once more under a virtual display large enough for the scale-2 window.
    exec xvfb-run -a -s "-screen 0 2600x1800x24" "$0" "$build" "$seconds" "$plugin"
fi

# Where the plug-in looks for a skin and writes its size: empty folders, so
# that it draws its default skin at its full size.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_DATA_DIRS="$scratch/system"

milliseconds=$((seconds * 1000))
rows=("nothing (window open)|2 0" "Fade|1 30" "Dry/Wet|2 30")

measure() { # SCALE: one host, every row in turn; prints "share made expected" per row
    local commands="idle 1000"$'\n'
    for row in "${rows[@]}"; do
        commands+="automate ${row#*|} $milliseconds"$'\n'
    done
    commands+="quit"$'\n'

    printf '%s' "$commands" | "$host" editor "$plugin" --scale "$1" --idle-interval "${CORVANE_IDLE_INTERVAL_MS:-33}" 2>/dev/null |
        awk -v ms="$milliseconds" '/^automated/ { printf "%.1f %d %d\n", 100 * $6 / ms, $2, $4 }'
}

mapfile -t one < <(measure 1)
mapfile -t two < <(measure 2)

[ ${#one[@]} -eq ${#rows[@]} ] && [ ${#two[@]} -eq ${#rows[@]} ] || { echo "the host did not answer every run" >&2; exit 1; }

printf '| what moves, 30 changes a second | scale 1: CPU, share of one core | changes made | scale 2: CPU | changes made |\n'
printf '|---|---|---|---|---|\n'
for i in "${!rows[@]}"; do
    read -r share1 made1 due1 <<<"${one[$i]}"
    read -r share2 made2 due2 <<<"${two[$i]}"
    if [ "$due1" -eq 0 ]; then made1="-" made2="-"; else made1="$made1 of $due1" made2="$made2 of $due2"; fi
    printf '| %s | %s %% | %s | %s %% | %s |\n' "${rows[$i]%%|*}" "$share1" "$made1" "$share2" "$made2"
done
