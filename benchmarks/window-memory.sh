#!/usr/bin/env bash
# What the plug-in's window adds to a host process: the peak resident memory
# of the test VST2 host with the plug-in loaded, without its window and with
# the window opened, painted and closed, at scale 1 and 2 (a HiDPI host).
#
#   benchmarks/window-memory.sh [BUILD-FOLDER]     (default: build)
#
# It needs xvfb-run (a virtual display large enough for the scale-2 window)
# and GNU time. Each figure is the median of five runs.
set -euo pipefail

build="${1:-build}"
host="$build/tests/hosts/corvane-vst2-host"
plugin="$(find "$build/plugin" -path '*VST/libCorvaneReverse.so' | head -n 1)"
[ -x "$host" ] && [ -f "$plugin" ] || { echo "build the VST2 plug-in and corvane-vst2-host first" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ]; then
    # Once more under a virtual display large enough for the scale-2 window.
    exec xvfb-run -a -s "-screen 0 2600x1800x24" "$0" "$build"
fi

# Where the plug-in looks for a skin and writes its size: empty folders.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_DATA_DIRS="$scratch/system"

peak() { # the peak resident set in kB of one run of the command
    /usr/bin/time -f '%M' -o "$scratch/peak" "$@" >/dev/null 2>&1 </dev/null || true
    tail -n 1 "$scratch/peak"
}

median() { sort -n | sed -n 3p; }

measure() { # COMMAND...: the median peak of five runs, in kB
    for _ in 1 2 3 4 5; do peak "$@"; done | median
}

run() {
    printf 'idle 500\nquit\n' >"$scratch/commands" # open, paint, idle half a second, quit
    local without with1 with2
    without="$(measure "$host" describe "$plugin")"
    with1="$(measure sh -c "exec '$host' editor '$plugin' <'$scratch/commands'")"
    with2="$(measure sh -c "exec '$host' editor '$plugin' --scale 2 <'$scratch/commands'")"
    printf '%-24s %8d kB\n' "plug-in, no window" "$without" "window at scale 1" "$with1" "window at scale 2" "$with2"
    printf 'the window adds %d MB at scale 1 and %d MB at scale 2\n' $(((with1 - without) / 1024)) $(((with2 - without) / 1024))
}

run
