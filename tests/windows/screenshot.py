#!/usr/bin/env python3
"""Writes a rectangle of the X screen of $DISPLAY as a PNG file, and prints
how many distinct colours it holds (a blank window has one or two).

    screenshot.py X Y WIDTH HEIGHT OUT.png

Reads the screen with Xlib's XGetImage through ctypes, so that nothing but
libX11 (installed with the build's packages) is needed; 24-bit screens only,
as the tests' virtual display has."""

import ctypes
import ctypes.util
import struct
import sys
import zlib


def capture(x, y, width, height):
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.c_void_p
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XGetPixel.restype = ctypes.c_ulong
    xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    xlib.XDestroyImage = None

    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("screenshot.py: cannot open the display")
    all_planes, z_pixmap = 0xFFFFFFFF, 2
    image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), x, y, width, height, all_planes, z_pixmap)
    if not image:
        sys.exit("screenshot.py: cannot read the screen")

    rows = []
    for row in range(height):
        line = bytearray(b"\0")  # PNG's filter type: none
        for column in range(width):
            pixel = xlib.XGetPixel(image, column, row)
            line += bytes(((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF))
        rows.append(bytes(line))
    return rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    x, y, width, height = (int(value) for value in sys.argv[1:5])
    rows = capture(x, y, width, height)
    write_png(sys.argv[5], width, height, rows)
    colours = {row[1 + 3 * i:4 + 3 * i] for row in rows for i in range(width)}
    print(f"colours={len(colours)}")


if __name__ == "__main__":
    main()
