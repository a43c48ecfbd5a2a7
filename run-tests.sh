#!/usr/bin/env bash
# Installs what is needed and runs every check, stage by stage:
#
#   format    every C++ file laid out as .clang-format says, and each layer of
#             the sources including only what it may (tests/layout)
#   release   the Release build of everything, and all its tests: the unit
#             tests, the controls and the plug-in's windows driven by real X
#             input events, the built plug-ins in their hosts
#   package   the Debian package, with lintian's verdict (builds as release)
#   sanitize  the unit and window tests under AddressSanitizer and
#             UndefinedBehaviorSanitizer
#   tsan      the thread stress test under ThreadSanitizer
#   fuzz      a minute each of fuzzing the host state chunk and the audio
#             path under a hostile host, half a minute of the skin image decoder
#   windows   the Windows build (tools/build-windows.sh, cross-compiled with
#             MinGW-w64) under Wine: only Windows' own DLLs imported, the unit
#             tests, the renders and the test hosts' samples the same to the
#             bit as the Linux build's, the installer and uninstaller, the
#             standalone's window (tests/windows/check-windows.sh; needs the
#             release build)
#
#   ./run-tests.sh [STAGE...]    (every stage by default)
#
# Four build trees, each built only as far as the stages asked for need:
# build/ (Release, GCC, as shipped), build-asan/ (clang with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage: the sanitize and fuzz
# stages), build-tsan/ (clang with ThreadSanitizer) and build-windows/
# (MinGW-w64, Release: the windows stage). The builds take both
# cores, one after another, at a lower priority; the checks of a stage, which
# mostly wait on windows, hosts and the display, run beside the next build.
# Each step's output goes to build-logs/STEP.log; a step that fails prints
# its log and fails the run.
set -euo pipefail
cd "$(dirname "$0")"

all_stages=(format release package sanitize tsan fuzz windows)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${all_stages[@]}")

for stage in "${stages[@]}"; do
    case " ${all_stages[*]} " in
    *" $stage "*) ;;
    *)
        echo "run-tests.sh: unknown stage '$stage' (stages: ${all_stages[*]})" >&2
        exit 2
        ;;
    esac
done

wanted() {
    case " ${stages[*]} " in *" $1 "*) return 0 ;; *) return 1 ;; esac
}

./install-packages.sh

jobs="$(nproc)"
logs="build-logs"
rm -rf "$logs"
mkdir -p "$logs"
started="$SECONDS"

# A virtual display with a 24-bit screen, large enough for the test windows.
# By default an X server resets when its last client leaves, and closes the
# connection of a client that arrives meanwhile: a test host started just as
# xdotool quit could not open the display. -noreset keeps the server as it is.
display=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

elapsed() {
    local seconds=$((SECONDS - $1))
    printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
}

# Runs a step with its output in the stage's log, and reports how long it took.
step() {
    local name="$1"
    shift
    local begun="$SECONDS"
    local status=0
    echo "[$(elapsed "$started")] $name ..."
    # In a subshell of its own, not as the condition of an if, so that
    # errexit stops the step at its first failing command.
    ("$@") >>"$logs/$name.log" 2>&1 &
    wait $! || status=$?
    if [ "$status" -ne 0 ]; then
        echo "[$(elapsed "$started")] $name FAILED after $(elapsed "$begun"); its log:"
        tail -n 300 "$logs/$name.log"
        return 1
    fi
    echo "[$(elapsed "$started")] $name passed in $(elapsed "$begun")"
}

# The checks that run in the background while the next build compiles.
background=()
start_checks() {
    step "$@" &
    background+=($!)
}

wait_checks() {
    local failed=0
    for job in "${background[@]}"; do
        wait "$job" || failed=1
    done
    background=()
    return "$failed"
}

# The sanitizer trees link with lld: their executables are large, and lld
# links each in a fraction of the time.
clang_options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)

# Every tree compiles through ccache (tools/ccache-env.sh): a run compiles
# again only what changed since an earlier run, in any clone.
. tools/ccache-env.sh

# Configures a build tree with Ninja, or with the generator it already has.
configure() {
    local tree="$1" generator=()
    shift
    [ -f "$tree/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$tree" "${generator[@]}" "${ccache_launcher[@]}" "$@"
}

build() {
    nice -n 10 cmake --build "$1" -j"$jobs" --target "${@:2}"
}

#==============================================================================
format_check() {
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
    python3 tests/layout/check-layers.py
}

release_build() {
    configure build -DCMAKE_BUILD_TYPE=Release
    build build all
}

# Under a virtual display, so that the tests that open windows and menus run too.
release_check() {
    "${display[@]}" ctest --test-dir build --output-on-failure -j"$jobs"
}

# The Debian package: its name, dependencies, file list and size, lintian's
# verdict (no error, no warning), and every format loaded from a scratch
# folder it is unpacked into, the LV2 bundle with its class and presets.
package_check() {
    (cd build && cpack -G DEB)
    tests/package/check-package.sh build
}

# The sanitizers' tree: clang compiles everything with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage (CORVANE_FUZZ), with
# line tables only (the reports still name file and line). JUCE's modules,
# the bulk of the build, are not optimised (CORVANE_UNOPTIMISED_JUCE); the
# project's own code, where the tests and the fuzzers spend most of their
# time, is at -O1. There a CLAP call on the wrong thread, as the host's thread
# check tells, stops the test (CORVANE_CLAP_THREAD_CHECKS).
asan_configure() {
    configure build-asan "${clang_options[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCORVANE_UNOPTIMISED_JUCE=ON -DCORVANE_FUZZ=ON -DCORVANE_BUILD_BENCHMARKS=OFF -DCORVANE_CLAP_THREAD_CHECKS=ON
}

asan_build() {
    local targets=()
    if wanted sanitize; then
        targets+=(corvane-unit-tests corvane-window-tests corvane-clap-glue-tests)
    fi
    if wanted fuzz; then
        targets+=(corvane-state-fuzzer corvane-audio-fuzzer corvane-skin-image-fuzzer)
    fi
    asan_configure
    build build-asan "${targets[@]}"
}

# Every report stops the run, but for those tests/support/ubsan-suppressions.txt names.
ubsan_options="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/support/ubsan-suppressions.txt"

sanitize_check() {
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS="$ubsan_options" \
        "${display[@]}" ctest --test-dir build-asan --output-on-failure -j"$jobs" -L "unit|window" -LE binary
}

# The thread stress test under ThreadSanitizer, built with clang: only its own
# executable, and run on its own (it starts its threads itself). A data race
# or a lock-order inversion outside the suppressions in
# tests/threads/tsan-suppressions.txt fails it.
tsan_build() {
    configure build-tsan "${clang_options[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -gline-tables-only -DNDEBUG" \
        -DCORVANE_TSAN=ON -DCORVANE_BUILD_BENCHMARKS=OFF
    build build-tsan corvane-thread-tests
}

tsan_check() {
    "${display[@]}" ctest --test-dir build-tsan --output-on-failure -L thread
}

# The fuzzers, built with clang. Each starts from a copy of its corpus
# (libFuzzer adds what it finds to that folder) and stops after its time; a
# crash, a sanitizer report or a broken rule fails the run and leaves the
# input in build-asan/ as crash-* (or leak-*, timeout-*, oom-*). The state
# chunk fuzzer loads chunks; the audio path fuzzer plays scripts of host calls
# (tests/fuzz/HostCallScript.h); the skin image fuzzer decodes image files.
# They run at a lower priority: beside them the window tests keep the cores
# they need, and the fuzzers take what is left for their time.
fuzz_corpus="$(mktemp -d)"
trap 'rm -rf "$fuzz_corpus"' EXIT

fuzz() {
    local name="$1" seconds="$2" corpus="$3"
    shift 3
    mkdir -p "$fuzz_corpus/$name"
    cp "$corpus"/* "$fuzz_corpus/$name"/
    UBSAN_OPTIONS="$ubsan_options" nice -n 10 "build-asan/tests/fuzz/corvane-$name-fuzzer" "$fuzz_corpus/$name" -max_total_time="$seconds" \
        -timeout=30 -print_final_stats=1 -artifact_prefix=build-asan/ "$@"
}

fuzz_state() {
    fuzz state 60 tests/fuzz/corpus -dict=tests/fuzz/state-chunk.dict -rss_limit_mb=2048 -max_len=65536
}

# A script at 768 kHz holds over 100 MB of capture buffers; the memory limit
# leaves room for that under AddressSanitizer.
fuzz_audio() {
    fuzz audio 60 tests/fuzz/audio-corpus -rss_limit_mb=4096 -max_len=4096
}

# The skin image decoder on untrusted PNG, GIF and JPEG files. It may hold a
# file and an image of 256 MB at most, with what the libraries keep beside
# them; the limits report an input that gets past those bounds (one
# allocation over 320 MB, or a total far beyond them) as an out-of-memory
# crash.
fuzz_skin_image() {
    fuzz skin-image 30 tests/fuzz/image-corpus -rss_limit_mb=1536 -malloc_limit_mb=320 -max_len=65536
}

# The Windows build: the plug-ins, the installer, the test hosts and the
# unit tests, cross-compiled (the image libraries cross-built on first use).
windows_build() {
    tools/build-windows.sh --tests
}

# Under Wine, against the release build's binaries.
windows_check() {
    tests/windows/check-windows.sh build-windows build
}

#==============================================================================
failed=0

if wanted format; then
    step format format_check || failed=1
fi

if wanted release || wanted package || wanted windows; then
    step release-build release_build || exit 1
    if wanted release; then
        start_checks release-tests release_check
    fi
    if wanted package; then
        start_checks package package_check
    fi
fi

if wanted sanitize || wanted fuzz; then
    step asan-build asan_build || exit 1
fi

wait_checks || failed=1

if wanted sanitize; then
    start_checks sanitize-tests sanitize_check
fi

if wanted tsan; then
    step tsan-build tsan_build || exit 1
    start_checks tsan-test tsan_check
fi

if wanted windows; then
    # Built before the fuzzers take the cores; checked beside them, since
    # the checks mostly wait on Wine.
    step windows-build windows_build || exit 1
fi

if wanted fuzz; then
    # All three at once: the skin image fuzzer's half minute shares the cores
    # with the first half of the other two.
    start_checks fuzz-state fuzz_state
    start_checks fuzz-audio fuzz_audio
    start_checks fuzz-skin-image fuzz_skin_image
fi

if wanted windows; then
    start_checks windows-tests windows_check
fi

wait_checks || failed=1

if [ "$failed" -ne 0 ]; then
    echo "[$(elapsed "$started")] FAILED (logs in $logs/)"
    exit 1
fi

echo "[$(elapsed "$started")] every check passed: ${stages[*]}"
