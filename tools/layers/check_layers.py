#!/usr/bin/env python3
"""Checks the include rules of the source tree's layers.

    base -> kit -> host -> persist -> positions -> model -> tree -> {browser, fileops, dialogs} -> app

A file may include headers of its own folder and of the folders below it;
the three peers browser, fileops and dialogs do not include each other (they
meet in app). Every layer may include the resource id header. The plugin
object's header, app/plugin_win.h, is included only from app. A core file (one
whose name does not end in _win) includes no Windows header and no _win
header, so that the core builds and is tested natively.

Usage: check_layers.py [SRC_DIR]    (default: the src folder beside tools/)
Prints one line per broken rule and exits 1 when there is any.
"""
import os
import re
import sys

RANKS = {
    "base": 0,
    "kit": 1,
    "host": 2,
    "persist": 3,
    "positions": 4,
    "model": 5,
    "tree": 6,
    "browser": 7,
    "fileops": 7,
    "dialogs": 7,
    "app": 8,
}
SHARED = {"resources"}  # the id header, usable from every layer
PLUGIN_OBJECT = "app/plugin_win.h"
WINDOWS_HEADERS = {
    "windows.h", "commctrl.h", "shellapi.h", "objbase.h", "shlobj.h", "commdlg.h", "tlhelp32.h",
    "windowsx.h", "shlwapi.h", "winuser.h", "wingdi.h", "winbase.h",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c", ".rc")


def is_core(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return not stem.endswith("_win") and not path.endswith(".rc")


def check(src):
    problems = []
    for folder, _dirs, files in os.walk(src):
        rel_folder = os.path.relpath(folder, src)
        layer = rel_folder.split(os.sep)[0]
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            if layer == ".":
                continue  # build files at the top
            if layer not in RANKS and layer not in SHARED:
                problems.append(f"{rel}: folder '{layer}' is not a layer")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    where = f"{rel}:{number}"
                    if kind == "<":
                        if is_core(rel) and target.lower() in WINDOWS_HEADERS:
                            problems.append(f"{where}: core file includes <{target}>")
                        continue
                    if "/" not in target:
                        continue  # a file beside it, as in the resource script
                    to = target.split("/")[0]
                    if is_core(rel) and os.path.splitext(target)[0].endswith("_win"):
                        problems.append(f"{where}: core file includes the Windows-side header {target}")
                    if to in SHARED:
                        continue
                    if to not in RANKS:
                        problems.append(f"{where}: includes {target} from outside the layers")
                        continue
                    if target == PLUGIN_OBJECT and layer != "app":
                        problems.append(f"{where}: only app/ includes the plugin object ({target})")
                    if layer in SHARED:
                        problems.append(f"{where}: {layer}/ includes {target}")
                        continue
                    if to == layer:
                        continue
                    if RANKS[to] > RANKS[layer]:
                        problems.append(f"{where}: {layer}/ includes {target} from the layer above it")
                    elif RANKS[to] == RANKS[layer]:
                        problems.append(f"{where}: {layer}/ includes its peer {target}")
    return problems


def main(argv):
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
    problems = check(src)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include rule(s) broken")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
