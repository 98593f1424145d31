#!/usr/bin/env python3
"""The layering check finds each fault it exists for, and nothing in a clean tree."""

import pathlib
import tempfile
import unittest

import check_layering


class LayeringCheck(unittest.TestCase):
    def tree(self, files):
        root = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return check_layering.check(root / "core", root / "win")

    def test_clean_tree_passes(self):
        faults = self.tree({
            "core/image.hpp": "#include <vector>\n",
            "core/editor/doc.hpp": '#include "image.hpp"\n#include <cmath>\n',
            "win/native/text.hpp": "#include <windows.h>\n",
            "win/storage/save.cpp": '#include "native/text.hpp"\n#include "image.hpp"\n#include "storage/save.hpp"\n',
            "win/storage/save.hpp": "",
        })
        self.assertEqual(faults, [])

    def test_windows_header_in_the_core(self):
        for header in ["windows.h", "Windows.h", "wincodec.h", "objbase.h", "winrt/base.h"]:
            with self.subTest(header=header):
                faults = self.tree({"core/qr/read.cpp": f"#include <{header}>\n"})
                self.assertEqual(len(faults), 1)
                self.assertIn(header, faults[0])

    def test_cycles_between_folders(self):
        cases = {
            "two folders": {
                "win/raster/export.cpp": '#include "storage/temp.hpp"\n',
                "win/storage/temp.hpp": "",
                "win/storage/save.cpp": '#include "raster/write.hpp"\n',
                "win/raster/write.hpp": "",
            },
            "three folders": {
                "win/a/x.hpp": '#include "b/y.hpp"\n',
                "win/b/y.hpp": '#include "c/z.hpp"\n',
                "win/c/z.hpp": '#include "a/w.hpp"\n',
                "win/a/w.hpp": "",
            },
        }
        for name, files in cases.items():
            with self.subTest(name):
                faults = self.tree(files)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn("folders include each other", faults[0])

    def test_one_way_includes_are_no_cycle(self):
        faults = self.tree({
            "win/app/run.cpp": '#include "native/a.hpp"\n#include "storage/b.hpp"\n',
            "win/storage/b.hpp": '#include "native/a.hpp"\n',
            "win/native/a.hpp": "",
        })
        self.assertEqual(faults, [])

    def test_a_subfolder_is_a_room_of_its_own(self):
        layered = {
            "win/app/window.cpp": '#include "capture/begin.hpp"\n#include "app/shell/queue.hpp"\n',
            "win/capture/begin.hpp": '#include "app/shell/queue.hpp"\n',
            "win/app/shell/queue.hpp": "",
        }
        self.assertEqual(self.tree(layered), [])
        upward = dict(layered, **{"win/app/shell/queue.hpp": '#include "capture/begin.hpp"\n'})
        faults = self.tree(upward)
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("windows:app/shell", faults[0])

    def test_header_in_both_trees(self):
        faults = self.tree({"core/editor/layout.hpp": "", "win/editor/layout.hpp": ""})
        self.assertEqual(len(faults), 1)
        self.assertIn("editor/layout.hpp", faults[0])


if __name__ == "__main__":
    unittest.main()
