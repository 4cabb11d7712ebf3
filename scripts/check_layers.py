#!/usr/bin/env python3
"""Checks that every #include of the project points down the layers (docs/design.md):

    platform < data < raster < state < lines < curves, text, cursor < driver < host
             < emulator, gerber < screen, serve < wasm, app

A file may include its own layer and any lower one; layers of one rank (curves, text,
cursor; emulator, gerber; screen, serve) may not include each other. Files are placed by their folder
(include/doz/<layer>/, src/<layer>/; dos16/ file by file); tests, benchmarks and fuzzers
sit above everything and are not checked. Any include against the order, and any file or
doz include the order does not place, fails the check.

    scripts/check_layers.py [ROOT]    check the tree at ROOT (default: this checkout)
    scripts/check_layers.py --self-test
"""
import os
import re
import sys
import tempfile

# Rank of each layer: an include may go to a layer of lower rank, or to its own layer.
RANKS = {
    "platform": 0, "data": 1, "raster": 2, "state": 3, "lines": 4,
    "curves": 5, "text": 5, "cursor": 5,
    "driver": 6, "host": 7, "emulator": 8, "gerber": 8, "screen": 9, "serve": 9, "wasm": 10, "app": 10,
}

# Headers directly under include/doz/.
TOP_HEADERS = {"screen.h": "screen", "error.h": "host"}

# The real image's own files: its platform headers, its forms of the data area's binding
# and the driver's image (entry.cpp), its runtime, its fill_rect of the OR mode (the world
# rectangle's form), and the DOS host program.
DOS16 = [
    ("dos16/include/doz/platform/", "platform"),
    ("dos16/include/platform/", "platform"),
    ("dos16/entry.cpp", "driver"),
    ("dos16/runtime.cpp", "platform"),
    ("dos16/world_fill.cpp", "state"),
    ("dos16/host/", "host"),
]

SOURCE_SUFFIXES = (".h", ".cpp", ".cpp.in")
CHECKED_FOLDERS = ("include", "src", "dos16", "app", "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of_file(path):
    """The layer of a file given by its path relative to the root, or None."""
    parts = path.split("/")
    if parts[0] == "include" and len(parts) >= 3 and parts[1] == "doz":
        if len(parts) == 3:
            return TOP_HEADERS.get(parts[2])
        return parts[2] if parts[2] in RANKS else None
    if parts[0] == "src" and len(parts) >= 3:
        return parts[1] if parts[1] in RANKS else None
    if parts[0] == "dos16":
        for prefix, layer in DOS16:
            if path == prefix or (prefix.endswith("/") and path.startswith(prefix)):
                return layer
        return None
    if parts[0] == "app":
        return "app"
    if parts[0] == "tools":
        return "host"  # build tools read the driver's table and image layout
    return None


def layer_of_include(kind, name, includer_dir, root):
    """The layer an include names; "" for the standard library and other packages."""
    if kind == "<":
        if not name.startswith("doz/"):
            return ""
        rest = name[len("doz/"):]
        if "/" not in rest:
            return TOP_HEADERS.get(rest)
        first = rest.split("/")[0]
        return first if first in RANKS else None
    # A quoted include: beside the file first (as the compiler looks), then under src/.
    beside = os.path.normpath(os.path.join(includer_dir, name))
    if os.path.exists(os.path.join(root, beside)):
        return layer_of_file(beside.replace(os.sep, "/"))
    first = name.split("/")[0]
    if "/" in name and first in RANKS:
        return first
    return None


def source_files(root):
    for folder in CHECKED_FOLDERS:
        top = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for f in sorted(filenames):
                if f.endswith(SOURCE_SUFFIXES) and f != "CMakeLists.txt":
                    yield os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")


def check(root):
    """Returns the list of complaints for the tree at root, and the number of includes."""
    problems = []
    includes = 0
    for path in source_files(root):
        own = layer_of_file(path)
        if own is None:
            problems.append(f"{path}: not in any layer (place its folder in scripts/check_layers.py)")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                includes += 1
                kind, name = m.group(1), m.group(2)
                target = layer_of_include(kind, name, os.path.dirname(path), root)
                if target == "":
                    continue
                where = f"{path}:{number}: {own}/ includes {name}"
                if target is None:
                    problems.append(f"{where}, which is in no layer")
                elif RANKS[target] > RANKS[own]:
                    problems.append(f"{where} from {target}/, a layer above it")
                elif RANKS[target] == RANKS[own] and target != own:
                    problems.append(f"{where} from {target}/, a layer beside it")
    return problems, includes


def self_test():
    """The check on a small tree with one fault of each kind, and on a tree without."""
    with tempfile.TemporaryDirectory() as root:
        def write(path, *lines):
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write("\n".join(lines) + "\n")

        write("include/doz/data/driver.h", "#include <cstdint>", "#include <doz/platform/pc.h>")
        write("include/doz/platform/pc.h", "#pragma once")
        write("src/lines/line.h", "#pragma once", '#include "raster/frame_buffer.h"')
        write("src/raster/frame_buffer.h", "#pragma once")
        write("src/cursor/arrow.cpp", '#include "cursor/arrow.h"', "#include <doz/lines/world_lines.h>")
        write("src/cursor/arrow.h", "#pragma once")
        write("dos16/host/main.cpp", '#include "dos.h"', "#include <doz/driver/op_table.h>")
        write("dos16/host/dos.h", "#pragma once")
        clean, _ = check(root)
        assert clean == [], clean

        write("src/data/driver.cpp", "#include <doz/data/driver.h>", '#include "driver/image.h"')
        write("src/raster/rect.cpp", '  #  include "state/mapping.h"')
        write("src/text/stroke.cpp", "#include <doz/curves/circles.h>")
        write("src/gadgets/thing.cpp", "#include <cstdint>")
        write("src/host/x.cpp", "#include <doz/gadgets/thing.h>")
        problems, _ = check(root)
        expected = [
            "src/data/driver.cpp:2: data/ includes driver/image.h from driver/, a layer above it",
            "src/gadgets/thing.cpp: not in any layer",
            "src/host/x.cpp:1: host/ includes doz/gadgets/thing.h, which is in no layer",
            "src/raster/rect.cpp:1: raster/ includes state/mapping.h from state/, a layer above it",
            "src/text/stroke.cpp:1: text/ includes doz/curves/circles.h from curves/, a layer beside it",
        ]
        assert len(problems) == len(expected), problems
        for want in expected:
            assert any(p.startswith(want) for p in problems), (want, problems)
    print("check_layers: self-test passed")


def main(argv):
    if argv[1:] == ["--self-test"]:
        self_test()
        return 0
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems, includes = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} fault(s) against the layers (docs/design.md)")
        return 1
    print(f"check_layers: {includes} includes, every one down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
