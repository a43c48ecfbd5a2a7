# Sourced by the Windows build and its tests: Wine quiet, in a prefix of the
# build's own (build-windows/wine), made on first use. No Mono or Gecko:
# nothing here needs .NET or a browser, and Wine would offer to download them.
#
#   . tools/windows/wine-env.sh BUILD_FOLDER

export WINEPREFIX="$(realpath -m "$1")/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # Under a display of its own: the first start sets up the desktop. A
    # program that crashes prints its backtrace and ends, with no dialog
    # waiting for a click.
    xvfb-run -a sh -c 'wineboot -i >/dev/null 2>&1
        wine reg add "HKCU\Software\Wine\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        wineserver -w'
fi
