#!/usr/bin/env python3
"""The native tests' table of texts is made from the string table as the
resource compiler reads it: a // comment is left out, but a // inside a
string (a web address, a text that speaks of one) is the text's own."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "texts", "rc_texts.py")


class RcTexts(unittest.TestCase):
    def texts(self, rc, header, beside=None):
        with tempfile.TemporaryDirectory() as d:
            paths = [os.path.join(d, n) for n in ("t.rc", "t.h", "t.cpp")]
            open(paths[0], "w", encoding="utf-8").write(rc)
            open(paths[1], "w", encoding="utf-8").write(header)
            for name, text in (beside or {}).items():
                open(os.path.join(d, name), "w", encoding="utf-8").write(text)
            done = subprocess.run([sys.executable, SCRIPT, *paths], capture_output=True, text=True)
            if done.returncode != 0:
                return None
            return open(paths[2], encoding="utf-8").read()

    def test_the_ids_of_a_header_it_includes_count(self):
        rc = 'STRINGTABLE\nBEGIN\n  IDS_A "a"\n  IDS_B "Moving %1 of %2 files"\nEND\n'
        beside = {"more.h": "#define IDS_B 3860\n"}
        out = self.texts(rc, '#define IDS_A 1\n#include "more.h"\n', beside)
        self.assertIn('{3860, u"Moving %1 of %2 files"}', out)
        # An id there without a text is refused, as one of the header's own.
        self.assertIsNone(self.texts('STRINGTABLE\nBEGIN\n  IDS_A "a"\nEND\n', '#define IDS_A 1\n#include "more.h"\n',
                                     beside))

    def test_comments_go_and_strings_keep_their_slashes(self):
        out = self.texts(
            'STRINGTABLE\nBEGIN\n'
            '  // a comment with "quotes" and IDS_C "not a text"\n'
            '  IDS_A "see http://example.com" // after the text\n'
            '  IDS_B "a \\"quoted\\" // text"\n'
            'END\n',
            "#define IDS_A 1\n#define IDS_B 2\n")
        self.assertIn('{1, u"see http://example.com"}', out)
        self.assertIn('{2, u"a \\"quoted\\" // text"}', out)


if __name__ == "__main__":
    unittest.main()
