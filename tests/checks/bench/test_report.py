#!/usr/bin/env python3
"""The benchmark runner against benchmarks of known times (time_limit_check): what a floor stopped at its
limit reports, that its paused set-up does not count, that a set-up that never ends fails its row without
stopping the run, and that the figures of the same executable survive."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPORT = os.environ["BENCH_REPORT"]
CHECK = os.environ["TIME_LIMIT_CHECK"]

ROWS = [
    # label, figure, floor, bound, target, limit
    ("endless floor", "sleepFor/2", "endless", "1.0", "", "limit"),
    ("endless floor, bound not shown", "sleepFor/400", "endless", "1.0", "", "limit"),
    ("endless floor, target missed", "sleepFor/400", "endless", "10", "100", "limit"),
    ("paused floor", "sleepFor/2", "mostlyPaused", "1.0", "", "limit"),
    ("endless set-up", "sleepFor/2", "endlessSetUp", "1.0", "-", "limit"),
    ("unlimited floor", "sleepFor/2", "sleepFor/1500", "1.0"),
]


class LimitedFloors(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        shutil.copy(CHECK, os.path.join(cls.folder, "check"))
        rows = os.path.join(cls.folder, "rows.tsv")
        with open(rows, "w", encoding="utf-8") as f:
            f.write("# a comment\n")
            for label, *rest in ROWS:
                f.write("\t".join([label, "check", *rest]) + "\n")
        cls.results = os.path.join(cls.folder, "RESULTS.md")
        with open(cls.results, "w", encoding="utf-8") as f:
            f.write("# old table\n\n## Notes\n\nkept note\n")
        env = dict(os.environ, BENCH_LIMIT_SECONDS="1", BENCH_REPETITIONS="2")
        cls.result = subprocess.run([sys.executable, REPORT, cls.folder, rows, cls.results], env=env,
                                 capture_output=True, text=True, timeout=240)
        cls.rows = {}
        for line in cls.result.stdout.splitlines()[2:]:
            cells = [c.strip() for c in line.strip("|").split("|")]
            cls.rows[cells[0]] = dict(zip(("measured", "floor", "ratio", "bound", "target", "verdict"),
                                          cells[1:]))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_a_stopped_floor_is_a_lower_bound_over_its_iterations(self):
        row = self.rows["endless floor"]
        self.assertTrue(row["floor"].startswith("> "), row)
        # At least the one second of the limit, over four iterations; a busy machine may stop it late.
        self.assertGreaterEqual(float(row["floor"].split()[1]), 250)
        self.assertLess(float(row["floor"].split()[1]), 1000)
        self.assertTrue(row["ratio"].startswith("< "), row)
        self.assertEqual(row["verdict"], "ok")

    def test_a_lower_bound_passes_only_when_it_shows_the_bound_and_the_target(self):
        self.assertTrue(self.rows["endless floor, bound not shown"]["ratio"].startswith("< "))
        self.assertEqual(self.rows["endless floor, bound not shown"]["verdict"], "over")
        self.assertEqual(self.rows["endless floor, target missed"]["verdict"], "over")

    def test_time_outside_the_timed_part_does_not_count(self):
        row = self.rows["paused floor"]
        # Four steps of 20 ms, each after a pause of 400 ms: the pauses would pass the limit of one second.
        self.assertNotIn(">", row["floor"], row)
        self.assertGreaterEqual(float(row["floor"].split()[0]), 20)
        self.assertLess(float(row["floor"].split()[0]), 250)
        self.assertEqual(row["verdict"], "ok")

    def test_a_set_up_that_never_ends_fails_its_row_and_the_run_goes_on(self):
        row = self.rows["endless set-up"]
        self.assertTrue(row["verdict"].startswith("over (Stopped: endlessSetUp did not end within 3 s"), row)
        self.assertEqual(row["measured"], "-")

    def test_other_benchmarks_run_without_the_limit(self):
        row = self.rows["unlimited floor"]
        self.assertGreaterEqual(float(row["floor"].split()[0]), 1500)
        self.assertLess(float(row["floor"].split()[0]), 5000)
        self.assertEqual(row["verdict"], "ok")

    def test_every_row_is_reported_and_an_over_row_fails_the_run(self):
        self.assertEqual(set(self.rows), {r[0] for r in ROWS})
        self.assertEqual(self.result.returncode, 1, self.result.stderr)

    def test_the_results_keep_their_notes(self):
        with open(self.results, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("| endless floor ", text)
        self.assertIn('a floor so stopped shows "> N"', text.replace("\n", " "))
        self.assertTrue(text.endswith("## Notes\n\nkept note\n"), text)


class RowFile(unittest.TestCase):
    def test_a_limit_is_the_word_limit_and_only_on_a_benchmark_floor(self):
        sys.path.insert(0, os.path.dirname(REPORT))
        import report

        self.assertTrue(report.Row("a\tx\tf\tg\t1.0\t\tlimit").limited)
        self.assertFalse(report.Row("a\tx\tf\tg\t1.0\t5").limited)
        for line in ("a\tx\tf\tg\t1.0\t\t120", "a\tx\trss:a\trss:b\t1.0\t\tlimit", "a\tx\tf\tg"):
            with self.assertRaises(ValueError, msg=line):
                report.Row(line)


if __name__ == "__main__":
    unittest.main()
