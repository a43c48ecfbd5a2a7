#!/usr/bin/env bash
# The Windows build's checks, under Wine:
#
#   imports    every binary imports only DLLs that every Windows has
#   unit       the unit tests that need no display, through ctest
#   renders    corvane-render.exe writes the demo and the render tool's cases
#              to the same bytes as the Linux build's corvane-render
#   hosts      the VST3 in the JUCE test host and the CLAP in the CLAP test
#              host, both built for Windows, give the same samples as the
#              Linux plug-ins in the Linux hosts, for the same input,
#              transport and automation
#   installer  the installer, silently: every file where it belongs, the
#              uninstaller listed in Apps & Features; then the uninstaller,
#              silently: nothing left
#   window     the standalone's window drawn under Wine on a virtual display,
#              with the user's folders under a name beyond ASCII: settings
#              and a skin read and written there; the CLAP plug-in's window
#              in the CLAP test host's; their pictures are left in
#              build-windows/window.png and clap-window.png for a person to
#              look at
#
#   tests/windows/check-windows.sh WINDOWS_BUILD LINUX_BUILD [CHECK...]
#
# WINDOWS_BUILD is tools/build-windows.sh --tests's tree, LINUX_BUILD a
# Release build of the same sources with its tests (./run-tests.sh
# release). Every check by default. Prints "N passed, M failed".
set -uo pipefail

# All of it on a virtual display of its own, there before Wine's desktop
# starts: a desktop started without one has no windows, and JUCE's message
# window, which the tests' timers and asynchronous updates go through, with it.
if [ -z "${CORVANE_WINDOWS_CHECK_DISPLAY:-}" ]; then
    CORVANE_WINDOWS_CHECK_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

cd "$(dirname "$0")/../.."

windows="$(realpath "$1")"
linux="$(realpath "$2")"
shift 2
checks=("$@")
[ ${#checks[@]} -gt 0 ] || checks=(imports unit renders hosts installer window)

. tools/windows/wine-env.sh "$windows"
# One Wine server for the whole run, so that each program starts at once,
# and Wine's own services started now, with no descriptor of ours.
wineserver -p 600
wine cmd /c exit >/dev/null 2>&1 </dev/null

scratch="$(mktemp -d)"
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

artefacts="$windows/plugin/CorvaneReverse_artefacts/Release"
linux_artefacts="$linux/plugin/CorvaneReverse_artefacts/Release"
version="$(sed -n 's/^project(CorvaneReverse VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
binaries=(
    "$artefacts/VST3/CorvaneReverse.vst3/Contents/x86_64-win/CorvaneReverse.vst3"
    "$artefacts/CLAP/CorvaneReverse.clap"
    "$artefacts/VST/CorvaneReverse.dll"
    "$artefacts/Standalone/Corvane Reverse.exe"
    "$windows/tools/corvane-render.exe"
    "$windows/CorvaneReverse-$version-windows-x64-setup.exe"
)

passed=0
failed=0
pass() {
    echo "PASS $1"
    passed=$((passed + 1))
}
fail() {
    echo "FAIL $1"
    failed=$((failed + 1))
}
# Runs a test case: its name, then the command; the command's output is
# shown only when it fails. The output goes to a file, not through a pipe:
# Wine's own background processes, started by whichever program comes first,
# keep the descriptors they were given open.
check() {
    local name="$1"
    shift
    if "$@" >"$scratch/check.log" 2>&1; then
        pass "$name"
    else
        tail -n 40 "$scratch/check.log"
        fail "$name"
    fi
}

# A path as Windows programs under Wine see it (the root is drive Z:).
winpath() {
    winepath -w "$1" 2>/dev/null
}

#==============================================================================
# The DLLs a binary imports, each of them one that Windows itself provides:
# nothing from MinGW (libstdc++, libgcc, winpthread) or a library of ours.
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll "
system_dlls+="oleaut32.dll shell32.dll shlwapi.dll user32.dll version.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll "
imports_of() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'
}
only_system_dlls() {
    local binary="$1" dll count=0
    [ -f "$binary" ] || { echo "missing: $binary"; return 1; }
    for dll in $(imports_of "$binary"); do
        count=$((count + 1))
        case "$system_dlls" in *" $dll "*) ;; *)
            echo "$binary imports $dll"
            return 1
            ;;
        esac
    done
    [ "$count" -gt 0 ] || { echo "$binary imports nothing: not a PE file?"; return 1; }
}
clap_exports_its_entry() {
    x86_64-w64-mingw32-objdump -p "$artefacts/CLAP/CorvaneReverse.clap" | sed -n '/Ordinal\/Name Pointer/,/^$/p' |
        grep -q '\] clap_entry$'
}
version_resource() {
    # The version resource's strings are UTF-16 in the file.
    python3 - "$1" "$version" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
for key, value in (("CompanyName", "Corvane Audio"), ("ProductName", "Corvane Reverse"), ("FileVersion", sys.argv[2])):
    if key.encode("utf-16-le") not in data or value.encode("utf-16-le") not in data:
        sys.exit(f"no {key} {value} in the version resource of {sys.argv[1]}")
PY
}
check_imports() {
    for binary in "${binaries[@]}"; do
        check "imports: $(basename "$binary") imports only Windows' own DLLs" only_system_dlls "$binary"
    done
    check "imports: the CLAP plug-in exports clap_entry" clap_exports_its_entry
    for binary in "${binaries[@]:0:5}"; do
        check "resources: $(basename "$binary") names the company, the product and the version" version_resource "$binary"
    done
    check "resources: the VST3 bundle has its icon" test -s "$artefacts/VST3/CorvaneReverse.vst3/Plugin.ico"
}

#==============================================================================
check_unit() {
    check "unit: the unit tests under Wine" \
        ctest --test-dir "$windows" --output-on-failure -j"$(nproc)" -L unit
}

#==============================================================================
# corvane-render on both systems with the same arguments; every file they
# write is compared byte for byte. The arguments name files in OUT, which
# stands for the output folder of each. The Windows one writes into a folder
# whose name is not ASCII.
render_case() {
    local name="$1"
    shift
    local unix_out="$scratch/render/linux/$name" win_out="$scratch/render/J\xc3\xbcrgen \xc3\x98deg\xc3\xa5rd/$name"
    win_out="$(printf '%b' "$win_out")"
    mkdir -p "$unix_out" "$win_out"
    local linux_args=() windows_args=() arg
    for arg in "$@"; do
        linux_args+=("${arg//OUT/$unix_out}")
        windows_args+=("${arg//OUT/$(winpath "$win_out")}")
    done
    "$linux/tools/corvane-render" "${linux_args[@]}" >/dev/null || { echo "the Linux render failed"; return 1; }
    wine "$windows/tools/corvane-render.exe" "${windows_args[@]}" >/dev/null || { echo "the Windows render failed"; return 1; }
    local file count=0
    for file in "$unix_out"/*; do
        [ "${file##*.}" != png ] || continue # the plot's text is drawn by each system's font rasteriser
        count=$((count + 1))
        cmp "$file" "$win_out/$(basename "$file")" || return 1
    done
    [ "$count" -gt 0 ] || { echo "no file written"; return 1; }
}
check_renders() {
    check "renders: the demo" render_case demo --demo --out OUT/demo.wav
    check "renders: the demo at 97 bpm" render_case demo97 --demo --out OUT/dry.wav --bpm 97
    check "renders: a file in, switched off" render_case off --in "$scratch/render/linux/demo97/dry.wav" \
        --out OUT/out.wav --reverse off --bpm 97
    check "renders: a file in, at 6/8, 16-bit, odd blocks and a late start" render_case file-in \
        --in "$scratch/render/linux/demo97/dry.wav" --out OUT/out.wav --bpm 133 --time-signature 6/8 \
        --bits 16 --block 441 --start 123457 --loop "1/2 Bar" --fade 0.37 --mix 0.61
    check "renders: a state saved with settings" render_case state --save-state OUT/preset.cvr --mix 0.5 --loop "1 Bar"
    check "renders: the demo with a saved state" render_case with-state --demo \
        --state "$scratch/render/linux/state/preset.cvr" --out OUT/out.wav
    check "renders: a plotted render at 8 kHz" render_case plot --demo --sample-rate 8000 --loop "1 Bar" \
        --start 4000 --out OUT/out.wav --plot OUT/plot.png
    # A name no code page holds whole: only the wide command line brings it.
    check "renders: a file named beyond any code page" render_case wide-name --demo --bpm 101 \
        --out "OUT/$(printf 'Gr\xc3\xbc\xc3\x9fe \xe2\x80\x93 \xe6\x9a\x97\xce\xbb.wav')"
    check "renders: every segment length at 48 kHz" render_case loops --demo --sample-rate 48000 --bpm 90 \
        --loop "1/8 Bar" --fade 1 --out OUT/out.wav
}

#==============================================================================
# Raw float32 stereo input for the hosts: a chirp with a little noise,
# written by Python, the same bytes for both.
make_host_input() {
    python3 - "$1" <<'PY'
import math, random, struct, sys
noise = random.Random(7)
frames = 3 * 48000
with open(sys.argv[1], "wb") as out:
    for i in range(frames):
        t = i / 48000.0
        left = 0.5 * math.sin(2 * math.pi * (110 + 200 * t) * t) + 0.05 * (noise.random() - 0.5)
        right = 0.4 * math.sin(2 * math.pi * 330 * t) * (1 - t / 3)
        out.write(struct.pack("<ff", left, right))
PY
}
host_case() {
    local name="$1" linux_host="$2" windows_host="$3"
    shift 3
    local in="$scratch/hosts/in.f32" linux_out="$scratch/hosts/$name-linux.f32" windows_out="$scratch/hosts/$name-windows.f32"
    local settings=(--sample-rate 48000 --block 256 --bpm 123 --numerator 7 --denominator 8 --start 96000 --playing 1
        --set-param 1:0.25 --automate 4000:2:0.5 --automate 15000:1:0.7 --automate 30000:3:0.2
        --automate 47000:0:0 --automate 60000:0:1 --automate 81000:3:0.8 --automate 100000:2:0.9)
    # shellcheck disable=SC2086
    $linux_host --in "$in" --out "$linux_out" "${settings[@]}" >/dev/null || { echo "the Linux host failed"; return 1; }
    # shellcheck disable=SC2086
    wine $windows_host --in "$(winpath "$in")" --out "$(winpath "$windows_out")" "${settings[@]}" >/dev/null ||
        { echo "the Windows host failed"; return 1; }
    [ -s "$linux_out" ] || { echo "no output"; return 1; }
    cmp "$linux_out" "$windows_out"
}
check_hosts() {
    mkdir -p "$scratch/hosts"
    make_host_input "$scratch/hosts/in.f32"
    check "hosts: the VST3 plug-in in the JUCE host" host_case vst3 \
        "$linux/tests/corvane-juce-host render vst3 $linux_artefacts/VST3/CorvaneReverse.vst3" \
        "$windows/tests/corvane-juce-host.exe render vst3 $(winpath "$artefacts/VST3/CorvaneReverse.vst3")"
    check "hosts: the CLAP plug-in in the CLAP host" host_case clap \
        "$linux/tests/hosts/corvane-clap-host render $linux_artefacts/CLAP/CorvaneReverse.clap" \
        "$windows/tests/corvane-clap-host.exe render $(winpath "$artefacts/CLAP/CorvaneReverse.clap")"
}

#==============================================================================
drive_c="$WINEPREFIX/drive_c"
program_files="$drive_c/Program Files"
common_files="$program_files/Common Files"
installed_files=(
    "$common_files/VST3/CorvaneReverse.vst3/Contents/x86_64-win/CorvaneReverse.vst3"
    "$common_files/VST3/CorvaneReverse.vst3/Plugin.ico"
    "$common_files/VST3/CorvaneReverse.vst3/desktop.ini"
    "$common_files/CLAP/CorvaneReverse.clap"
    "$program_files/Corvane Audio/Corvane Reverse/Corvane Reverse.exe"
    "$program_files/Corvane Audio/Corvane Reverse/corvane-render.exe"
    "$program_files/Corvane Audio/Corvane Reverse/LICENSE.txt"
    "$program_files/Corvane Audio/Corvane Reverse/Third-party licences.txt"
    "$program_files/Corvane Audio/Corvane Reverse/Uninstall.exe"
    "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Corvane Reverse.lnk"
)
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane Reverse'
installs_everything() {
    local vst2_folder="$1" setup="$windows/CorvaneReverse-$version-windows-x64-setup.exe"
    local option=()
    [ -z "$vst2_folder" ] || option=("/VST2DIR=$vst2_folder")
    wine "$setup" /S "${option[@]}" || { echo "the installer failed"; return 1; }
    local file
    for file in "${installed_files[@]}"; do
        [ -s "$file" ] || { echo "not installed: $file"; return 1; }
    done
    local vst2_unix="$program_files/VSTPlugins/CorvaneReverse.dll"
    [ -z "$vst2_folder" ] || vst2_unix="$(winepath -u "$vst2_folder")/CorvaneReverse.dll"
    [ -s "$vst2_unix" ] || { echo "not installed: $vst2_unix"; return 1; }
    cmp "$artefacts/CLAP/CorvaneReverse.clap" "$common_files/CLAP/CorvaneReverse.clap" >/dev/null &&
        { echo "the installed CLAP plug-in is not stripped"; return 1; }
    # The installed render tool runs where it was put.
    wine "$program_files/Corvane Audio/Corvane Reverse/corvane-render.exe" --help | grep -q usage ||
        { echo "the installed render tool does not run"; return 1; }
    local listing
    listing="$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r')"
    for value in "DisplayName.*Corvane Reverse" "DisplayVersion.*$version" "Publisher.*Corvane Audio" \
        "UninstallString.*Uninstall.exe" "QuietUninstallString.*/S" "DisplayIcon" "EstimatedSize"; do
        grep -q "$value" <<<"$listing" || { echo "Apps & Features entry without $value:"; echo "$listing"; return 1; }
    done
}
uninstalls_everything() {
    local vst2_folder="$1"
    wine "$program_files/Corvane Audio/Corvane Reverse/Uninstall.exe" /S || { echo "the uninstaller failed"; return 1; }
    # The uninstaller runs a copy of itself from the temporary folder, which
    # removes the uninstaller too and the registry keys last: wait for those.
    local waited
    for waited in $(seq 1 150); do
        if [ ! -e "$program_files/Corvane Audio/Corvane Reverse/Uninstall.exe" ] &&
            ! wine reg query "$uninstall_key" >/dev/null 2>&1; then
            break
        fi
        sleep 0.2
    done
    local file left=0
    for file in "${installed_files[@]}" "$program_files/VSTPlugins/CorvaneReverse.dll"; do
        [ ! -e "$file" ] || { echo "left behind: $file"; left=1; }
    done
    [ -z "$vst2_folder" ] || [ ! -e "$(winepath -u "$vst2_folder")/CorvaneReverse.dll" ] || { echo "left the VST2 plug-in"; left=1; }
    for folder in "$program_files/Corvane Audio" "$common_files/VST3/CorvaneReverse.vst3" "$program_files/VSTPlugins"; do
        [ ! -e "$folder" ] || { echo "left behind: $folder"; left=1; }
    done
    if wine reg query "$uninstall_key" >/dev/null 2>&1; then
        echo "the Apps & Features entry is still there"
        left=1
    fi
    if wine reg query 'HKLM\Software\Corvane Audio' >/dev/null 2>&1; then
        echo "the company's registry key is still there"
        left=1
    fi
    [ "$left" -eq 0 ]
}
zip_holds_the_same_files() {
    local zip="$windows/CorvaneReverse-$version-windows-x64.zip" listing
    listing="$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")" || return 1
    local name
    for name in VST3/CorvaneReverse.vst3/Contents/x86_64-win/CorvaneReverse.vst3 CLAP/CorvaneReverse.clap \
        VST2/CorvaneReverse.dll "Corvane Reverse/Corvane Reverse.exe" "Corvane Reverse/corvane-render.exe" \
        "Corvane Reverse/LICENSE.txt" "Corvane Reverse/Third-party licences.txt"; do
        grep -qx "CorvaneReverse-$version-windows-x64/$name" <<<"$listing" || { echo "the zip file lacks $name"; return 1; }
    done
}
check_installer() {
    check "installer: installs every file where it belongs, silently" installs_everything ""
    check "installer: the uninstaller removes every file, silently" uninstalls_everything ""
    local chosen='C:\Plug-ins\VST2'
    check "installer: the VST2 plug-in into a folder of the user's choice" installs_everything "$chosen"
    check "installer: the uninstaller removes it from there too" uninstalls_everything "$chosen"
    check "installer: the zip file holds the same files" zip_holds_the_same_files
}

#==============================================================================
. "$(dirname "$0")/window-check.sh"

for name in "${checks[@]}"; do
    case "$name" in
    imports | unit | renders | hosts | installer | window) "check_$name" ;;
    *)
        echo "check-windows.sh: unknown check '$name'" >&2
        exit 2
        ;;
    esac
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
