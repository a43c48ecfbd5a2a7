# The windows under Wine (sourced by check-windows.sh). The standalone's: drawn on
# a virtual display, with the user's application data under a folder whose
# name is not ASCII ("Jürgen Ødegård"), where the standalone must keep its
# settings and the plug-in read a skin of the user's own. Its picture is
# written to WINDOWS_BUILD/window.png, for a person to look at: Wine draws
# the text with GDI, so it is compared by eye, not to a reference picture.

user_name="$(printf 'J\xc3\xbcrgen \xc3\x98deg\xc3\xa5rd')"
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'

# The middle of the on/off button in the plug-in's window at scale 1, and how
# far the standalone's title bar moves it down.
power_button_x=627 power_button_y=436 standalone_title_bar=26

# Points the user's application data at C:\users\<user_name>\AppData\Roaming.
use_non_ascii_appdata() {
    local appdata="C:\\users\\$user_name\\AppData\\Roaming"
    wine reg add "$shell_folders" /v AppData /t REG_EXPAND_SZ /d "$appdata" /f >/dev/null 2>&1
    mkdir -p "$(winepath -u "$appdata")"
    winepath -u "$appdata"
}
restore_appdata() {
    wine reg add "$shell_folders" /v AppData /t REG_EXPAND_SZ /d '%USERPROFILE%\AppData\Roaming' /f >/dev/null 2>&1
}

# The standalone on its own display; prints the window's geometry and
# writes its picture, then asks it to close as a user would.
show_window() {
    local display="$1" shot="$2" exe="$artefacts/Standalone/Corvane Reverse.exe"
    DISPLAY="$display" wine "$exe" >"$scratch/standalone.log" 2>&1 &
    local pid=$! window="" i
    for i in $(seq 1 150); do
        window="$(DISPLAY="$display" xdotool search --onlyvisible --name '^Corvane Reverse$' 2>/dev/null | head -n 1)"
        [ -z "$window" ] || break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no window appeared"; kill "$pid" 2>/dev/null; return 1; }
    # Let it draw, then take the picture of the window's area.
    sleep 3
    local geometry x y width height
    geometry="$(DISPLAY="$display" xdotool getwindowgeometry --shell "$window")"
    x="$(sed -n 's/^X=//p' <<<"$geometry")"
    y="$(sed -n 's/^Y=//p' <<<"$geometry")"
    width="$(sed -n 's/^WIDTH=//p' <<<"$geometry")"
    height="$(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
    echo "window=$width $height"
    DISPLAY="$display" python3 tests/windows/screenshot.py "$x" "$y" "$width" "$height" "$shot"
    # Closed as Windows closes a program politely (WM_CLOSE to its window).
    DISPLAY="$display" wine taskkill /IM "Corvane Reverse.exe" >/dev/null 2>&1
    for i in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        echo "it did not close"
        return 1
    fi
}

window_drawn_with_settings_and_skin() {
    local appdata display_number shot="$windows/window.png" result
    appdata="$(use_non_ascii_appdata)"
    rm -rf "$appdata/Corvane Audio"

    # A skin of the user's own: the default skin, its background a flat
    # colour the picture can be checked for.
    local skin="$appdata/Corvane Audio/OstrelVST/Reverse/Skin"
    wine "$windows/tools/skin/corvane-skin-generator.exe" "$(winpath "$skin")" >/dev/null 2>&1 ||
        { echo "the skin generator failed"; restore_appdata; return 1; }
    python3 - "$skin" <<'PY' || { restore_appdata; return 1; }
import struct, sys, zlib, glob, os
folder = sys.argv[1]
# The background keeps its size; every pixel becomes one colour.
path = os.path.join(folder, "Background.png")
if not os.path.exists(path):
    candidates = [p for p in glob.glob(os.path.join(folder, "*.png")) if "ackground" in os.path.basename(p)]
    if not candidates:
        sys.exit("no background in the skin: " + ", ".join(os.listdir(folder)))
    path = candidates[0]
data = open(path, "rb").read()
width, height = struct.unpack(">II", data[16:24])
row = b"\0" + bytes((0x20, 0x90, 0x40, 0xFF)) * width
def chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b"")
open(path, "wb").write(png)
PY

    # Into a file: Wine's processes for the display keep what they were given
    # open. A second start when the first ends before its window shows: now
    # and then JUCE's display code (its VBlankDispatcher, through Wine's DXGI)
    # ends the program at start under Wine.
    # A fresh Wine server: the one the other checks kept runs Wine's desktop
    # without a display, and the window would open on that.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    local status attempt
    for attempt in 1 2 3; do
        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c "$(declare -f show_window)
            artefacts='$artefacts' scratch='$scratch' show_window \"\$DISPLAY\" '$shot'" >"$scratch/window.log" 2>&1
        status=$?
        [ "$status" -ne 0 ] && grep -q "no window appeared" "$scratch/window.log" || break
        echo "the standalone ended before its window showed; once more:"
        grep -v '^ALSA' "$scratch/standalone.log" | head -n 5
    done
    restore_appdata
    result="$(cat "$scratch/window.log")"
    echo "$result"
    [ "$status" -eq 0 ] || return 1

    local width height colours
    width="$(sed -n 's/^window=\([0-9]*\) .*/\1/p' <<<"$result")"
    height="$(sed -n 's/^window=[0-9]* \([0-9]*\)/\1/p' <<<"$result")"
    colours="$(sed -n 's/^colours=//p' <<<"$result")"
    [ "${width:-0}" -ge 300 ] && [ "${height:-0}" -ge 200 ] || { echo "a window of ${width}x${height}"; return 1; }
    [ "${colours:-0}" -ge 50 ] || { echo "a blank window ($colours colours)"; return 1; }
    python3 tests/windows/picture-check.py background "$shot" || return 1
    # Reverse is on: the on/off button lit, as the window's repaints after
    # its first paint show it (the window hears no vertical blank under Wine).
    python3 tests/windows/picture-check.py lit "$shot" "$power_button_x" "$((power_button_y + standalone_title_bar))" || return 1
    # The standalone kept its settings in the user's folder.
    [ -s "$appdata/Corvane Audio/Corvane Reverse.settings" ] ||
        { echo "no settings in $appdata/Corvane Audio:"; ls -R "$appdata"; return 1; }
}

# The CLAP plug-in's window in the CLAP test host's Win32 window, on a
# display of its own; its picture is written to WINDOWS_BUILD/clap-window.png.
show_clap_window() {
    local shot="$1" window="" i
    wine "$windows/tests/corvane-clap-host.exe" gui "$(winepath -w "$artefacts/CLAP/CorvaneReverse.clap")" --scale 1 --shown-ms 6000 \
        >"$scratch/clap-gui.out" 2>/dev/null &
    local pid=$!
    for i in $(seq 1 150); do
        window="$(xdotool search --onlyvisible --name '^Corvane CLAP host$' 2>/dev/null | head -n 1)"
        [ -z "$window" ] || break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no window appeared"; kill "$pid" 2>/dev/null; return 1; }
    sleep 3
    local geometry
    geometry="$(xdotool getwindowgeometry --shell "$window")"
    python3 tests/windows/screenshot.py "$(sed -n 's/^X=//p' <<<"$geometry")" "$(sed -n 's/^Y=//p' <<<"$geometry")" \
        "$(sed -n 's/^WIDTH=//p' <<<"$geometry")" "$(sed -n 's/^HEIGHT=//p' <<<"$geometry")" "$shot"
    wait "$pid" || { echo "the host failed:"; cat "$scratch/clap-gui.out"; return 1; }
}

clap_window_embedded() {
    local result status
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c "$(declare -f show_clap_window)
        windows='$windows' artefacts='$artefacts' scratch='$scratch' show_clap_window '$windows/clap-window.png'" \
        >"$scratch/clap-window.log" 2>&1
    status=$?
    # (A Windows program's lines end in CR LF.)
    result="$(cat "$scratch/clap-window.log" "$scratch/clap-gui.out" 2>/dev/null | tr -d '\r')"
    echo "$result"
    [ "$status" -eq 0 ] || return 1
    # What the host saw: the window offered for Win32 only, embedded at the
    # size it reported, shown, and gone with destroy; nothing on the wrong thread.
    local expected
    for expected in api.win32=1 api.win32Floating=0 api.x11=0 preferred.api=win32 created=1 embedded=1 shown=1 \
        children=1 childVisible=1 childrenAfterDestroy=0 wrongThreadCalls=0; do
        grep -qx "$expected" <<<"$result" || { echo "expected $expected"; return 1; }
    done
    local size
    size="$(sed -n 's/^size=//p' <<<"$result")"
    [ "$size" = "$(sed -n 's/^childWidth=//p' <<<"$result")x$(sed -n 's/^childHeight=//p' <<<"$result")" ] ||
        { echo "the window is not the size it reported ($size)"; return 1; }
    local colours
    colours="$(sed -n 's/^colours=//p' <<<"$result")"
    [ "${colours:-0}" -ge 50 ] || { echo "a blank window ($colours colours)"; return 1; }
    python3 tests/windows/picture-check.py lit "$windows/clap-window.png" "$power_button_x" "$power_button_y"
}

check_window() {
    check "window: drawn under Wine with a skin and settings under $user_name" window_drawn_with_settings_and_skin
    check "window: the CLAP plug-in's, embedded in a Win32 window of the CLAP host" clap_window_embedded
}
