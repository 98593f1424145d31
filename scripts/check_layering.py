#!/usr/bin/env python3
"""Checks the include structure of both source trees against the declared order of rooms; exits 1
with one line per fault.

A room is a top folder of a tree's src/ ("." for the files at its root). Each tree lists its rooms
from the bottom up, in layers: a file includes headers of its own room and of rooms in lower layers
only, never of a room beside it or above it. A room missing from the order is a fault too, so a new
folder gets a place before it gets includes.
- The Windows program may include any room of the portable core; the core includes nothing of the
  program and no operating-system header: it must build anywhere.
- No relative path names a header in both trees: both src/ folders are public include roots, so
  one would silently shadow the other.
"""

import pathlib
import re
import sys

# Bottom first. Rooms in one layer are peers: neither includes the other.
CORE_ORDER = [
    ["image"],
    ["path_raster", "png", "qr", "capture"],
    ["editor"],
]
WINDOWS_ORDER = [
    ["native"],
    ["files"],
    ["raster"],
    ["desktop"],
    ["shell"],
    ["storage"],
    ["capture", "editor"],
    ["app"],
    ["."],
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
# Headers of the Windows SDK and of the Windows runtime; none may appear in the core.
WINDOWS_HEADER = re.compile(
    r"^(windows|windowsx|winuser|wingdi|winbase|winnt|winerror|winreg|winstring|winrt/.*|wrl(/.*)?|"
    r"objbase|objidl|unknwn|ole2|oleauto|combaseapi|roapi|inspectable|propidl|ocidl|"
    r"shlobj|shlobj_core|shellapi|shobjidl|shlwapi|knownfolders|commctrl|commdlg|dwmapi|uxtheme|"
    r"wincodec|d2d1|d3d11|dxgi|gdiplus|tchar|direct|io|process|conio|sal|specstrings)\.h$|^(wrl|winrt)/",
    re.IGNORECASE,
)
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h", ".cc", ".cxx", ".inl"}


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))


def room(relative):
    """The top folder of a path under src/, or '.' for a file at its root."""
    parts = pathlib.PurePosixPath(relative).parts
    return parts[0] if len(parts) > 1 else "."


def ranks(order):
    return {name: level for level, layer in enumerate(order) for name in layer}


def windows_headers_in(core_root):
    faults = []
    for path in sources(core_root):
        for kind, name in includes(path):
            if kind == "<" and WINDOWS_HEADER.search(name):
                faults.append(f"{path}: the portable core includes the Windows header <{name}>")
    return faults


def undeclared_rooms(trees):
    faults = []
    for tree_name, src, order in trees:
        declared = ranks(order)
        found = sorted({room(p.relative_to(src).as_posix()) for p in sources(src)})
        faults += [f"{tree_name}:{name} is not in the declared order of rooms" for name in found if name not in declared]
    return faults


def include_faults(trees):
    """Each quoted include that reaches a header of a higher room, of a room beside its own, or
    from the core into the Windows program."""
    faults = []
    for index, (tree_name, src, order) in enumerate(trees):
        rank = ranks(order)
        for path in sources(src):
            here = room(path.relative_to(src).as_posix())
            for kind, name in includes(path):
                if kind != '"':
                    continue
                target = next(((i, t) for i, t in enumerate(trees) if (t[1] / name).is_file()), None)
                if target is None:
                    continue
                target_index, (target_tree, _, _) = target
                there = room(name)
                where = f"{path}: includes {name}"
                if target_index != index:
                    if tree_name == "core":
                        faults.append(f"{where}: the portable core includes the Windows program")
                    continue
                if there == here or here not in rank or there not in rank:
                    continue
                if rank[there] > rank[here]:
                    faults.append(f"{where}: {tree_name}:{here} is below {there} in the declared order")
                elif rank[there] == rank[here]:
                    faults.append(f"{where}: {tree_name}:{here} and {there} are peers in the declared order")
    return faults


def shadowed_headers(trees):
    seen = {}
    for tree_name, src, _ in trees:
        for path in sources(src):
            if path.suffix in {".hpp", ".h", ".inl"}:
                seen.setdefault(path.relative_to(src).as_posix(), []).append(tree_name)
    return [f"header {name} exists in both trees ({', '.join(names)})" for name, names in sorted(seen.items())
            if len(names) > 1]


def check(core_src, windows_src, core_order=CORE_ORDER, windows_order=WINDOWS_ORDER):
    trees = [("core", core_src, core_order), ("windows", windows_src, windows_order)]
    return windows_headers_in(core_src) + undeclared_rooms(trees) + include_faults(trees) + shadowed_headers(trees)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check(root / "korvida-capture" / "src", root / "korvida-capture-windows" / "src")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("layering: every include follows the declared order of rooms; no Windows header in the core, "
          "no shadowed header")
    return 0


if __name__ == "__main__":
    sys.exit(main())
