#!/usr/bin/env python3
"""Checks the include structure of both source trees; exits 1 with one line per fault.

- The portable core includes no operating-system header: it must build anywhere.
- Folders include each other in one direction only (a subfolder counts as a folder of its own): an
  include cycle between folders (a -> b -> a, or longer) means two rooms that can no longer be understood, built or tested apart.
- No relative path names a header in both trees: both src/ folders are public include roots, so
  one would silently shadow the other.
"""

import pathlib
import re
import sys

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


def room(tree_name, relative):
    """The folder a file belongs to, named with its tree: 'core:editor', 'windows:app/shell'. A
    subfolder is a room of its own, so a room can keep a lower layer that the rooms below it use."""
    folder = pathlib.PurePosixPath(relative).parent.as_posix()
    return f"{tree_name}:{folder}"


def windows_headers_in(core_root):
    faults = []
    for path in sources(core_root):
        for kind, name in includes(path):
            if kind == "<" and WINDOWS_HEADER.search(name):
                faults.append(f"{path}: the portable core includes the Windows header <{name}>")
    return faults


def folder_graph(trees):
    """Edges between rooms from every quoted include that resolves inside one of the src roots."""
    graph = {}
    for tree_name, src in trees:
        for path in sources(src):
            here = room(tree_name, path.relative_to(src).as_posix())
            graph.setdefault(here, {})
            for kind, name in includes(path):
                if kind != '"':
                    continue
                for target_tree, target_src in trees:
                    if (target_src / name).is_file():
                        there = room(target_tree, name)
                        if there != here:
                            graph[here].setdefault(there, path)
                        break
    return graph


def cycles(graph):
    """Each strongly connected group of two or more rooms (Tarjan), as a sorted list."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in graph.get(node, {}):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def cycle_faults(graph):
    faults = []
    for group in cycles(graph):
        members = set(group)
        edges = [
            f"{a} -> {b} ({graph[a][b]})" for a in group for b in sorted(graph.get(a, {})) if b in members
        ]
        faults.append("folders include each other: " + "; ".join(edges))
    return faults


def shadowed_headers(trees):
    seen = {}
    for tree_name, src in trees:
        for path in sources(src):
            if path.suffix in {".hpp", ".h", ".inl"}:
                seen.setdefault(path.relative_to(src).as_posix(), []).append(tree_name)
    return [f"header {name} exists in both trees ({', '.join(names)})" for name, names in sorted(seen.items())
            if len(names) > 1]


def check(core_src, windows_src):
    trees = [("core", core_src), ("windows", windows_src)]
    return windows_headers_in(core_src) + cycle_faults(folder_graph(trees)) + shadowed_headers(trees)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check(root / "korvida-capture" / "src", root / "korvida-capture-windows" / "src")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("layering: no Windows header in the core, no folder include cycle, no shadowed header")
    return 0


if __name__ == "__main__":
    sys.exit(main())
