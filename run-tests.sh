#!/usr/bin/env bash
# Installs what is needed, checks the layout of the sources, builds
# everything and runs every test: the unit tests, the controls and the
# plug-in's window driven by real X input events, the tests of the built
# plug-ins in their hosts, the Debian package, the unit and window tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, the thread stress test
# under ThreadSanitizer, a minute each of fuzzing the host state chunk and
# the audio path under a hostile host, and half a minute of fuzzing the skin
# image decoder.
set -euo pipefail
cd "$(dirname "$0")"

./install-packages.sh
jobs="$(nproc)"

# Every C++ file laid out as .clang-format says (clang-format -i fixes it).
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
# A virtual display with a 24-bit screen, large enough for the test windows.
display=(xvfb-run -a -s "-screen 0 1280x1024x24")

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
# Under a virtual display, so that the tests that open windows and menus run too.
"${display[@]}" ctest --test-dir build --output-on-failure -j"$jobs"

# The Debian package: its name, dependencies, file list and size, lintian's
# verdict (no error, no warning), and every format loaded from a scratch
# folder it is unpacked into, the LV2 bundle with its class and presets.
(cd build && cpack -G DEB)
tests/package/check-package.sh build

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCHMARKS=OFF
cmake --build build-sanitize -j"$jobs" --target corvane-unit-tests corvane-window-tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "${display[@]}" ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L "unit|window" -LE binary

# The thread stress test under ThreadSanitizer, built with clang: only its own
# executable, and run on its own (it starts its threads itself). A data race
# or a lock-order inversion outside the suppressions in
# tests/threads/tsan-suppressions.txt fails it.
CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TSAN=ON -DCORVANE_BUILD_BENCHMARKS=OFF
cmake --build build-tsan -j"$jobs" --target corvane-thread-tests
"${display[@]}" ctest --test-dir build-tsan --output-on-failure -L thread

# The fuzzers, built with clang. Each starts from a copy of its corpus
# (libFuzzer adds what it finds to that folder) and stops after a minute; a
# crash, a sanitizer report or a broken rule fails the run and leaves the
# input in build-fuzz/ as crash-* (or leak-*, timeout-*, oom-*). The state
# chunk fuzzer loads chunks; the audio path fuzzer plays scripts of host calls
# (tests/fuzz/HostCallScript.h); the skin image fuzzer decodes image files.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON -DCORVANE_BUILD_BENCHMARKS=OFF
cmake --build build-fuzz -j"$jobs" --target corvane-state-fuzzer corvane-audio-fuzzer corvane-skin-image-fuzzer
fuzz_corpus="$(mktemp -d)"
trap 'rm -rf "$fuzz_corpus"' EXIT
mkdir "$fuzz_corpus/state" "$fuzz_corpus/audio" "$fuzz_corpus/image"
cp tests/fuzz/corpus/* "$fuzz_corpus/state"/
cp tests/fuzz/audio-corpus/* "$fuzz_corpus/audio"/
cp tests/fuzz/image-corpus/* "$fuzz_corpus/image"/
build-fuzz/tests/fuzz/corvane-state-fuzzer "$fuzz_corpus/state" -dict=tests/fuzz/state-chunk.dict \
    -max_total_time=60 -rss_limit_mb=2048 -max_len=65536 -timeout=30 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/
# A script at 768 kHz holds over 100 MB of capture buffers; the memory limit
# leaves room for that under AddressSanitizer.
build-fuzz/tests/fuzz/corvane-audio-fuzzer "$fuzz_corpus/audio" \
    -max_total_time=60 -rss_limit_mb=4096 -max_len=4096 -timeout=30 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/
# The skin image decoder on untrusted PNG, GIF and JPEG files: half a minute.
# It may hold a file and an image of 256 MB at most, with what the libraries
# keep beside them; the limits report an input that gets past those bounds
# (one allocation over 320 MB, or a total far beyond them) as an out-of-memory
# crash.
build-fuzz/tests/fuzz/corvane-skin-image-fuzzer "$fuzz_corpus/image" \
    -max_total_time=30 -rss_limit_mb=1536 -malloc_limit_mb=320 -max_len=65536 -timeout=30 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/
