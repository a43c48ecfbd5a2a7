#!/usr/bin/env python3
"""Writes the audio path fuzzer's starting inputs (tests/fuzz/audio-corpus).

Each input is a script of host calls as tests/fuzz/HostCallScript.h reads
it: an operation byte, then that operation's bytes. Values are mostly
indices into the script's tables of awkward values (rates, block sizes,
positions, ...). Run it again after a change to the script's format:

    tools/make-audio-corpus.py tests/fuzz/audio-corpus
"""

import os
import sys

# Indices into the tables of HostCallScript.h.
RATE = {0: 0, -44100: 1, "nan": 2, "inf": 3, 1: 4, 8000: 5, 44100: 8, 48000: 9, 96000: 11, 768000: 14, 1e6: 15}
PREPARED_BLOCK = {0: 0, 1: 1, 512: 7, 4096: 9, 100000: 12, -1: 13}
POSITION = {0: 0, -1: 2, -44100: 3, 22049: 4, "wrap31": 6, "wrap32": 8, "int64max": 10, "int64min": 11}
TEMPO = {0: 0, -120: 1, "nan": 2, "inf": 3, 1e9: 5, 20: 7, 120: 9, 174.5: 10}
SIGNATURE = {0: 0, -4: 1, 3: 4, 4: 5, 8: 7}
PARAMETER = {"revOn": 0, "fade": 1, "mix": 2, "loop": 3}
VALUE = {0: 0, 1: 1, 0.5: 2, 0.2: 3, 0.6: 4, -1: 6, 2: 7, "nan": 9, "inf": 10}
BLOCK = {0: 0, 1: 1, 3: 3, 127: 6, 512: 9, 1000: 10, 4096: 11, 65537: 14, 100000: 15}
SIGNAL = {"silence": 0, "noise": 1, "square": 2, "impulse": 3}
AMPLITUDE = {1: 0, 0.5: 1, 1e-38: 2, 1000: 4, "max": 6}


def prepare(rate, block):
    return bytes([0, RATE[rate], PREPARED_BLOCK[block]])


def position(where, advancing=True, known=True):
    return bytes([1, (0 if known else 2) | (0 if advancing else 4), POSITION[where]])


def jump(samples_over_64):
    low = samples_over_64 & 0xFFFF
    return bytes([1, 1, low & 0xFF, low >> 8])


def tempo(bpm, known=True):
    return bytes([2, 0 if known else 1, TEMPO[bpm]])


def signature(numerator, denominator, known=True):
    return bytes([3, 0 if known else 1, SIGNATURE[numerator], SIGNATURE[denominator]])


def transport(playing=True, recording=False, available=True, play_head=True):
    how = (1 if playing else 0) | (2 if recording else 0) | (0 if available else 12) | (0 if play_head else 48)
    return bytes([4, how])


def move(parameter, value):
    return bytes([5, PARAMETER[parameter], VALUE[value]])


def blocks(count, size, signal="noise", amplitude=1, channels=2, non_finite=None):
    """count blocks of one size; non_finite (0..31) puts a NaN, inf or -inf (by its remainder by 3)
    at that sample of each channel."""
    channel_bytes = {1: (8, 1), 2: (1, 1), 3: (1, 8)}[channels]
    nf = 0 if non_finite is None else 1 | (non_finite << 3)
    head = bytes([6]) if count == 1 else bytes([7, count - 1])
    return head + bytes([BLOCK[size], *channel_bytes, SIGNAL[signal], AMPLITUDE[amplitude], nf])


SCRIPTS = {
    "playing-segments": prepare(44100, 512) + tempo(120) + transport() + blocks(6, 4096) + blocks(6, 4096),
    "moves-between-blocks": prepare(48000, 512) + tempo(174.5) + transport() + blocks(4, 4096)
    + move("mix", 0.5) + blocks(4, 4096) + move("fade", 0.6) + move("loop", 0) + blocks(4, 4096, "square")
    + move("revOn", 0) + blocks(2, 1000) + move("revOn", 1) + move("mix", "nan") + blocks(4, 4096),
    "near-the-wrap": prepare(44100, 512) + position("wrap31") + tempo(120) + transport() + blocks(6, 4096)
    + position("wrap32") + blocks(6, 4096) + position("int64max") + blocks(1, 65537),
    "jumping-positions": prepare(44100, 512) + tempo(120) + transport() + blocks(4, 4096) + jump(-500)
    + blocks(4, 4096) + position(-44100) + blocks(4, 4096) + position(22049, advancing=False) + blocks(4, 4096)
    + position(0, known=False) + blocks(4, 4096),
    "hostile-rates": prepare(0, 512) + tempo(120) + transport() + blocks(2, 4096) + prepare("nan", -1)
    + blocks(2, 4096) + prepare(-44100, 0) + blocks(2, 512) + prepare(1e6, 100000) + blocks(1, 100000)
    + prepare(1, 1) + blocks(4, 1),
    "hostile-tempos": prepare(44100, 512) + transport() + tempo(0) + blocks(2, 4096) + tempo("nan")
    + blocks(2, 4096) + tempo(-120) + blocks(2, 4096) + tempo(1e9) + blocks(2, 4096) + tempo(120, known=False)
    + blocks(2, 4096) + tempo(20) + signature(3, 8) + blocks(1, 65537),
    "hostile-signatures": prepare(44100, 512) + tempo(120) + transport() + signature(0, 0) + blocks(4, 4096)
    + signature(-4, -4) + blocks(4, 4096) + signature(4, 4, known=False) + blocks(4, 4096),
    "stopped-and-recording": prepare(44100, 512) + tempo(120) + transport(playing=False) + blocks(4, 4096)
    + transport(playing=False, recording=True) + blocks(4, 4096) + transport(available=False) + blocks(2, 512)
    + transport(play_head=False) + blocks(2, 512) + transport() + blocks(4, 4096),
    "odd-blocks": prepare(44100, 512) + tempo(120) + transport() + blocks(1, 0) + blocks(16, 1) + blocks(16, 3)
    + blocks(16, 127) + blocks(16, 1000) + blocks(1, 100000) + blocks(4, 4096, channels=1)
    + blocks(4, 4096, channels=3),
    "non-finite-input": prepare(44100, 512) + tempo(120) + transport() + blocks(4, 4096)
    + blocks(1, 4096, non_finite=30) + blocks(4, 4096) + blocks(1, 4096, non_finite=7)
    + blocks(4, 4096, "square") + blocks(1, 4096, non_finite=29),
    "switched-off": move("revOn", 0) + prepare(48000, 512) + tempo(120) + transport() + blocks(4, 4096)
    + blocks(1, 4096, non_finite=30) + blocks(6, 4096, "square") + blocks(1, 4096, non_finite=7)
    + move("mix", 0.5) + blocks(6, 4096) + move("revOn", 1) + blocks(8, 4096),
    "extreme-amplitudes": prepare(44100, 512) + tempo(120) + transport() + blocks(4, 4096, amplitude="max")
    + blocks(4, 4096, amplitude=1e-38) + blocks(4, 4096, "impulse", 1000) + move("mix", 0.5)
    + blocks(4, 4096, "square", "max"),
    "full-scale-square": prepare(44100, 512) + tempo(120) + transport() + blocks(6, 4096, "square")
    + move("mix", 0.5) + move("fade", 1) + blocks(6, 4096, "square"),
    "highest-rate": prepare(768000, 4096) + tempo(120) + transport() + blocks(1, 100000) + prepare(8000, 1)
    + blocks(6, 4096),
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)

    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)

    for name, script in SCRIPTS.items():
        with open(os.path.join(folder, name + ".script"), "wb") as f:
            f.write(script)


if __name__ == "__main__":
    main()
