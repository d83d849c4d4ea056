#!/usr/bin/env python3
"""The closing counts of `./dev test`: the dev script's ctest tally, run on a
small ctest project of its own, counts passed, failed and skipped tests apart
(a skip by return code, a skip that gtest reports and ctest maps, and a
disabled test are skipped, not passed), and a filter or a tree without tests
counts only what ran."""
import os
import subprocess
import tempfile
import textwrap
import unittest

DEV = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dev")

PROJECT = textwrap.dedent(r"""
    cmake_minimum_required(VERSION 3.20)
    project(tally NONE)
    enable_testing()
    add_test(NAME passes COMMAND true)
    add_test(NAME passes_too COMMAND true)
    add_test(NAME fails COMMAND false)
    add_test(NAME skips_by_code COMMAND sh -c "exit 77")
    set_tests_properties(skips_by_code PROPERTIES SKIP_RETURN_CODE 77)
    add_test(NAME skips_in_gtest COMMAND sh -c "echo '[  SKIPPED ] Suite.Case'")
    set_tests_properties(skips_in_gtest PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    add_test(NAME disabled COMMAND true)
    set_tests_properties(disabled PROPERTIES DISABLED TRUE)
""")


def tally(build, ctest_filter=""):
    """Runs the dev script's run_ctest on `build`; gives its three counts."""
    script = textwrap.dedent("""
        set -euo pipefail
        eval "$(sed -n '/^run_ctest() {/,/^}/p' "$DEV")"
        jobs=2 all_passed=0 all_failed=0 all_skipped=0
        run_ctest "$BUILD" env >/dev/null
        echo "$all_passed $all_failed $all_skipped"
    """)
    env = dict(os.environ, DEV=DEV, BUILD=build, CTEST_FILTER=ctest_filter)
    done = subprocess.run(["bash", "-c", script], capture_output=True, text=True, env=env, check=True)
    return tuple(int(n) for n in done.stdout.split())


class Tally(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        src = os.path.join(cls.dir.name, "src")
        cls.build = os.path.join(cls.dir.name, "build")
        os.makedirs(src)
        with open(os.path.join(src, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT)
        subprocess.run(["cmake", "-S", src, "-B", cls.build], capture_output=True, check=True)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_skipped_tests_are_counted_apart_from_passed_ones(self):
        self.assertEqual(tally(self.build), (2, 1, 3))

    def test_a_filter_counts_only_what_it_ran(self):
        cases = [("^passes", (2, 0, 0)), ("skips", (0, 0, 2)), ("^fails$", (0, 1, 0)), ("nothing_matches", (0, 0, 0))]
        for pattern, counts in cases:
            with self.subTest(pattern=pattern):
                self.assertEqual(tally(self.build, pattern), counts)

    def test_a_tree_without_tests_counts_nothing(self):
        empty = os.path.join(self.dir.name, "empty")
        os.makedirs(empty, exist_ok=True)
        self.assertEqual(tally(empty), (0, 0, 0))


if __name__ == "__main__":
    unittest.main()
