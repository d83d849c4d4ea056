#!/usr/bin/env python3
"""The layer check passes a tree that keeps the rules and fails each kind of
wrong-way include planted in it."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "layers", "check_layers.py")


def run(files):
    with tempfile.TemporaryDirectory() as src:
        for rel, text in files.items():
            path = os.path.join(src, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, src], capture_output=True, text=True)
        return done.returncode, done.stdout


GOOD = {
    "base/ascii.h": "#pragma once\n#include <string_view>\n",
    "kit/dialog_win.h": '#include <windows.h>\n#include "base/ascii.h"\n',
    "host/host_win.h": '#include <windows.h>\n#include "base/ascii.h"\n',
    "host/host_win.cpp": '#include "host/host_win.h"\n#include "kit/dialog_win.h"\n',
    "model/entry.h": '#include "base/ascii.h"\n#include "resources/resource_ids.h"\n',
    "browser/view_win.cpp": '#include "browser/view_win.h"\n#include "model/entry.h"\n#include "tree/nodes.h"\n',
    "app/plugin_win.h": '#include "browser/view_win.h"\n#include "dialogs/about_win.h"\n',
    "app/init_win.cpp": '#include "app/plugin_win.h"\n',
    "resources/resource_ids.h": "#define IDD_ABOUT 153\n",
    "resources/kestrune.rc": '#include <windows.h>\n#include "resource_ids.h"\n',
}


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        code, out = run(GOOD)
        self.assertEqual(code, 0, out)

    def test_each_broken_rule_fails(self):
        cases = {
            "an include from the layer above": ("model/sorting.h", '#include "browser/pane.h"\n'),
            "the window kit including the host": ("kit/dialog_win.cpp", '#include "host/host_win.h"\n'),
            "an include of a peer": ("fileops/delete_win.cpp", '#include "dialogs/options_page_win.h"\n'),
            "the plugin object outside app": ("browser/cells_win.cpp", '#include "app/plugin_win.h"\n'),
            "windows.h in a core file": ("model/status.cpp", "#include <windows.h>\n"),
            "a _win header in a core file": ("tree/drives.h", '#include "host/host_win.h"\n'),
            "a folder that is no layer": ("plugin/state_win.h", '#include "base/ascii.h"\n'),
            "an include from outside the layers": ("base/text_win.cpp", '#include "devhost/devhost.h"\n'),
        }
        for what, (rel, text) in cases.items():
            with self.subTest(what):
                files = dict(GOOD)
                files[rel] = files.get(rel, "") + text
                code, out = run(files)
                self.assertEqual(code, 1, what)
                self.assertIn(rel, out)


if __name__ == "__main__":
    unittest.main()
