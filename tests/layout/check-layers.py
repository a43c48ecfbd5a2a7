#!/usr/bin/env python3
"""Checks that the sources include only what their layer may see.

The library's folders are layers, from the bottom up: audio, lookandfeel,
state, controls, editor; a layer includes only itself and the layers below.
The library includes nothing of the plug-in, the tools or the tests. In the
plug-in, the effect includes nothing of the processor, the window or the
standalone; only the standalone includes the standalone. Nothing shipped
includes the tools or the tests.

Prints every include that breaks a rule and exits 1 if there is one.
"""

import pathlib
import re
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parents[2]
library_layers = ["audio", "lookandfeel", "state", "controls", "editor"]
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def area(path):
    """The folder a file belongs to, as the rules name it."""
    parts = path.parts
    if parts[0] == "ostrel":
        return "ostrel/" + parts[1] if len(parts) > 2 else "ostrel"
    if parts[0] == "plugin":
        return "plugin/" + parts[1] if len(parts) > 2 else "plugin"
    return parts[0]


def allowed(source, target):
    if source == target:
        return True
    if source.startswith("ostrel"):
        if not target.startswith("ostrel/"):
            return False
        if source == "ostrel":
            return True
        return library_layers.index(target[7:]) < library_layers.index(source[7:])
    # The tools may use the plug-in and the library; the tests and benchmarks
    # also the tools; the benchmarks also the tests' helpers.
    users = {"tools": ("tests", "benchmarks"), "tests": ("benchmarks",), "benchmarks": ()}
    if target in users:
        return source in users[target]
    if target == "plugin/standalone":
        return source == "tests"
    if source == "plugin/effect":
        return target in ("ostrel/audio",)
    return True


def resolve(source, name):
    for base in (source.parent, pathlib.Path()):
        candidate = (root / base / name).resolve()
        if candidate.is_file():
            return candidate.relative_to(root)
    return None  # a system or library header


files = subprocess.run(["git", "ls-files", "*.h", "*.cpp"], cwd=root, check=True,
                       capture_output=True, text=True).stdout.split()
broken = []

for name in files:
    source = pathlib.Path(name)
    for included in include.findall((root / source).read_text(encoding="utf-8")):
        target = resolve(source, included)
        if target is not None and not allowed(area(source), area(target)):
            broken.append(f"{source}: includes {target} ({area(source)} may not see {area(target)})")

for line in broken:
    print(line)

sys.exit(1 if broken else 0)
