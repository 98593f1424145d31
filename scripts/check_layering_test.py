#!/usr/bin/env python3
"""The layering check finds each fault it exists for, and nothing in a tree that keeps the order."""

import pathlib
import tempfile
import unittest

import check_layering

# A small order of its own, so that the cases read without the real tree's rooms.
CORE = [["image"], ["qr", "capture"], ["editor"]]
WINDOWS = [["native"], ["storage"], ["capture", "editor"], ["app"], ["."]]

CLEAN = {
    "core/image/image.hpp": "#include <vector>\n",
    "core/editor/doc.hpp": '#include "image/image.hpp"\n#include <cmath>\n',
    "core/capture/stitch.hpp": '#include "image/image.hpp"\n',
    "win/native/text.hpp": "#include <windows.h>\n",
    "win/storage/save.hpp": '#include "native/text.hpp"\n',
    "win/storage/save.cpp": '#include "storage/save.hpp"\n#include "image/image.hpp"\n#include "qr/read.hpp"\n',
    "win/capture/begin.hpp": '#include "storage/save.hpp"\n#include "capture/stitch.hpp"\n',
    "win/app/run.cpp": '#include "capture/begin.hpp"\n#include "native/text.hpp"\n',
    "win/app/parts/deep.hpp": '#include "app/run.hpp"\n',
    "win/app/run.hpp": "",
    "win/main.cpp": '#include "app/run.hpp"\n',
    "core/qr/read.hpp": "",
}


class LayeringCheck(unittest.TestCase):
    def tree(self, files):
        root = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return check_layering.check(root / "core", root / "win", CORE, WINDOWS)

    def test_a_tree_in_the_declared_order_passes(self):
        self.assertEqual(self.tree(CLEAN), [])

    def test_includes_against_the_order_fail(self):
        cases = {
            "upward in the program": ("win/native/text.hpp", '#include "storage/save.hpp"\n', "below storage"),
            "upward in the core": ("core/image/image.hpp", '#include "editor/doc.hpp"\n', "below editor"),
            "into the top from a lower room": ("win/storage/save.hpp", '#include "app/run.hpp"\n', "below app"),
            "between peers": ("win/capture/begin.hpp", '#include "editor/view.hpp"\n', "peers"),
            "from the core into the program": ("core/qr/read.hpp", '#include "native/text.hpp"\n',
                                               "the portable core includes the Windows program"),
        }
        for name, (path, text, expected) in cases.items():
            with self.subTest(name):
                files = dict(CLEAN, **{path: text, "win/editor/view.hpp": ""})
                faults = self.tree(files)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(path, faults[0])
                self.assertIn(expected, faults[0])

    def test_a_subfolder_belongs_to_its_top_folder(self):
        faults = self.tree(dict(CLEAN, **{"win/storage/engine/ocr.hpp": '#include "capture/begin.hpp"\n'}))
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("windows:storage is below capture", faults[0])

    def test_a_room_missing_from_the_order(self):
        faults = self.tree(dict(CLEAN, **{"win/tray/icon.hpp": '#include "native/text.hpp"\n'}))
        self.assertEqual(faults, ["windows:tray is not in the declared order of rooms"])

    def test_windows_header_in_the_core(self):
        for header in ["windows.h", "Windows.h", "wincodec.h", "objbase.h", "winrt/base.h"]:
            with self.subTest(header=header):
                faults = self.tree(dict(CLEAN, **{"core/qr/read.cpp": f"#include <{header}>\n"}))
                self.assertEqual(len(faults), 1)
                self.assertIn(header, faults[0])

    def test_header_in_both_trees(self):
        faults = self.tree(dict(CLEAN, **{"core/editor/layout.hpp": "", "win/editor/layout.hpp": ""}))
        self.assertEqual(len(faults), 1)
        self.assertIn("editor/layout.hpp", faults[0])

    def test_the_real_order_names_each_room_once(self):
        for order in (check_layering.CORE_ORDER, check_layering.WINDOWS_ORDER):
            names = [name for layer in order for name in layer]
            self.assertEqual(len(names), len(set(names)), names)


if __name__ == "__main__":
    unittest.main()
