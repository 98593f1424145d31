#!/usr/bin/env python3
"""scripts/format --check fails on a misformatted file, names it and the fix, and passes once
scripts/format has rewritten it; a file already in layout is left as it was."""

import pathlib
import shutil
import subprocess
import tempfile
import unittest

SCRIPTS = pathlib.Path(__file__).resolve().parent
FORMAT = SCRIPTS / "format"

TIDY = "namespace demo {\n\nint twice(int x) { return 2 * x; }\n\n}  // namespace demo\n"
UNTIDY = "namespace demo {\nint   half( int x ){\n  return x/2;}\n}\n"


class FormatCheck(unittest.TestCase):
    def setUp(self):
        self.root = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        shutil.copy(SCRIPTS.parent / ".clang-format", self.root / ".clang-format")
        (self.root / "korvida-capture" / "src").mkdir(parents=True)
        (self.root / "korvida-capture-windows" / "src").mkdir(parents=True)
        self.tidy = self.root / "korvida-capture" / "src" / "tidy.cpp"
        self.untidy = self.root / "korvida-capture-windows" / "src" / "untidy.hpp"
        self.tidy.write_text(TIDY)
        self.untidy.write_text(UNTIDY)

    def run_format(self, *args):
        return subprocess.run([str(FORMAT), *args, str(self.root)], capture_output=True, text=True)

    def test_check_fails_on_a_misformatted_file_and_names_the_fix(self):
        result = self.run_format("--check")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("korvida-capture-windows/src/untidy.hpp", result.stdout)
        self.assertNotIn("tidy.cpp", result.stdout.replace("untidy", ""))
        self.assertIn("run scripts/format", result.stdout)
        self.assertEqual(self.untidy.read_text(), UNTIDY, "the check changes nothing")

    def test_format_rewrites_in_place_and_the_check_then_passes(self):
        self.assertEqual(self.run_format().returncode, 0)
        self.assertNotEqual(self.untidy.read_text(), UNTIDY)
        self.assertEqual(self.tidy.read_text(), TIDY)
        result = self.run_format("--check")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
