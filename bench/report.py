#!/usr/bin/env python3
"""Runs the benchmarks named in rows.tsv, pairs each figure with its floor measured in the same run, and
prints one table: figure, floor, ratio, bound, target, verdict. Writes the table, with the machine's load, to
RESULTS.md, keeping its "## Notes" section. Exits 1 when any row with a verdict is over.

rows.tsv, one row a line, tab-separated: label, executable, figure, floor, bound[, target[, limit]].
  bound   the largest ratio of figure to floor that passes, or "info" for a row that is shown without a
          verdict (it measures no user action, or nothing a user can see).
  target  optional: the largest figure that passes, in the figure's unit (ms or MB); empty or "-" for none.
  limit   optional: "limit" for a floor that may take for ever (a Google Benchmark name whose timed loop
          keeps a benchmain::TimeLimit, bench/TimeLimit.h). Each of its repetitions runs in a process of its
          own, so that the figures of its executable are never lost, with the timed part stopped after
          BENCH_LIMIT_SECONDS (default 120) seconds; the whole process, set-up included, is stopped after
          three times as long. A floor stopped at its limit counts as a lower bound: "> N" (N the time spent
          over its iterations), its ratio as "< figure / N", and it is not run again. Such a row is "ok" when
          figure / N is already within the bound and the figure within its target, else "over". A process
          stopped before its timed part reached the limit gives no bound, and the row is "over".
Figures and floors are Google Benchmark names in the executable, or:
  rss:MODE          peak resident memory of a fresh `executable MODE`, which prints "peak_rss_kb: N";
  startup:PROGRAM   `executable PROGRAM` (the start-up probe) on a private X display: milliseconds from exec
                    to the first painted frame of PROGRAM's window. A floor's program also gets the size of
                    the figure's window as its argument. PROGRAM is relative to the benchmark folder.

The machine may be shared, so every figure is a median of interleaved runs: each benchmark executable runs
its rows' benchmarks BENCH_REPETITIONS times (default 3) in random order and the median counts; peak
memory takes the median of as many fresh processes, figure and floor in turn; start-up the median of
BENCH_STARTUP_RUNS (default 20) runs, figure and floor in turn. No benchmark process may run longer than
BENCH_PROCESS_SECONDS (default 3600): one that does is stopped and fails its rows, and the run goes on.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import textwrap
import time

REPETITIONS = int(os.environ.get("BENCH_REPETITIONS", "3"))
STARTUP_RUNS = int(os.environ.get("BENCH_STARTUP_RUNS", "20"))
LIMIT_SECONDS = float(os.environ.get("BENCH_LIMIT_SECONDS", "120"))
PROCESS_SECONDS = float(os.environ.get("BENCH_PROCESS_SECONDS", "3600"))
# What a measurement may end in: its row fails and the run goes on.
FAILURES = (OSError, KeyError, ValueError, RuntimeError, subprocess.SubprocessError)


class Row:
    def __init__(self, line):
        fields = line.split("\t")
        if len(fields) not in (5, 6, 7):
            raise ValueError(f"rows.tsv: a row needs 5 to 7 fields: {line!r}")
        fields += [""] * (7 - len(fields))
        self.label, self.exe, self.figure, self.floor, bound, target, limit = fields
        self.info = bound == "info"
        self.bound = None if self.info else float(bound)
        self.target = float(target) if target not in ("", "-") else None
        if limit not in ("", "limit"):
            raise ValueError(f"rows.tsv: the seventh field is \"limit\" or empty: {line!r}")
        self.limited = limit == "limit"
        if self.limited and self.kind != "benchmark":
            raise ValueError(f"rows.tsv: only a Google Benchmark floor takes a limit: {line!r}")

    @property
    def kind(self):
        return self.figure.split(":")[0] if ":" in self.figure else "benchmark"


def read_rows(path):
    with open(path, encoding="utf-8") as f:
        return [Row(line.rstrip("\n")) for line in f if line.strip() and not line.startswith("#")]


def name_filter(names):
    """A --benchmark_filter that runs just these benchmarks (and not the others an executable holds)."""
    def escape(name):
        return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in name)
    return "^(" + "|".join(escape(n) for n in sorted(names)) + ")(/|$)"


class Stopped(RuntimeError):
    """A benchmark process that ran past its time and was stopped."""


class Measured:
    """A figure in ms or MB; lower is True when it is only a lower bound (a floor stopped at its limit)."""

    def __init__(self, value, lower=False):
        self.value, self.lower = value, lower


def run_executable(bench_dir, exe, names, repetitions, limit=None, timeout=PROCESS_SECONDS):
    """Real times in milliseconds of the named benchmarks of one run of an executable, each a list over
    interleaved repetitions; or, when a benchmark passed the time limit, the milliseconds it had spent a
    step by then."""
    env = dict(os.environ)
    env.pop("BENCH_LIMIT_SECONDS", None)
    if limit is not None:
        env["BENCH_LIMIT_SECONDS"] = f"{limit:g}"
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        out_path = out.name
    try:
        try:
            result = subprocess.run([os.path.join(bench_dir, exe), "--benchmark_filter=" + name_filter(names),
                                     f"--benchmark_repetitions={repetitions}",
                                     "--benchmark_enable_random_interleaving=true",
                                     "--benchmark_out=" + out_path, "--benchmark_out_format=json"],
                                    check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                    env=env, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Stopped(f"{exe} was stopped after {timeout:g} s") from None
        for line in result.stdout.splitlines():
            if line.startswith("time_limit_passed_ms:"):
                return float(line.split(":", 1)[1])
        with open(out_path, encoding="utf-8") as f:
            data = json.load(f)
    finally:
        os.unlink(out_path)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"]).split("/iterations:")[0].split("/min_time:")[0]
        name = name.split("/repeats:")[0].split("/manual_time")[0]
        runs.setdefault(name, []).append(b["real_time"] * scale[b.get("time_unit", "ns")])
    return runs


def run_benchmarks(bench_dir, exe, names):
    """Median real time of the named benchmarks of one executable, over interleaved repetitions."""
    runs = run_executable(bench_dir, exe, names, REPETITIONS)
    if isinstance(runs, float):
        raise RuntimeError(f"{exe} stopped at a time limit it was not given")
    return {name: Measured(statistics.median(times)) for name, times in runs.items()}


def run_limited(bench_dir, exe, name):
    """Median real time of a floor that may take for ever, a process for each repetition, its timed part
    stopped at the limit."""
    samples = []
    for _ in range(REPETITIONS):
        try:
            runs = run_executable(bench_dir, exe, [name], 1, LIMIT_SECONDS, 3 * LIMIT_SECONDS)
        except Stopped:
            raise Stopped(f"{name} did not end within {3 * LIMIT_SECONDS:g} s, its set-up included, "
                          "before its timed part reached the limit") from None
        if isinstance(runs, float):
            samples.append(Measured(runs, lower=True))
            break
        samples.extend(Measured(t) for t in runs.get(name, []))
    return median_of(samples)


def median_of(samples):
    """The median of measurements some of which are lower bounds. Raising a sample never lowers the median,
    so the median of the bounds is a bound of the median; it is exact when every bound sorts above the
    middle."""
    if not samples:
        raise KeyError("no measurement")
    values = [s.value for s in samples]
    middle = statistics.median_high(values)
    return Measured(statistics.median(values), lower=any(s.lower and s.value <= middle for s in samples))


def peak_rss_mb(bench_dir, exe, mode):
    try:
        result = subprocess.run([os.path.join(bench_dir, exe), mode], check=True, capture_output=True,
                                text=True, timeout=PROCESS_SECONDS)
    except subprocess.TimeoutExpired:
        raise Stopped(f"{exe} {mode} was stopped after {PROCESS_SECONDS:g} s") from None
    for line in result.stdout.splitlines():
        if line.startswith("peak_rss_kb:"):
            return float(line.split(":")[1]) / 1024
    raise RuntimeError(f"{exe} {mode} printed no peak_rss_kb")


class PrivateDisplay:
    """An Xvfb server of the bench's own, without a window manager, so that windows map where and as they
    ask and nothing else draws."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp", "-br", "-noreset"], pass_fds=(write_end,),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.server.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()


def first_frame(bench_dir, probe, program, display, home, extra_args=()):
    """Milliseconds to the first painted frame of a first run of the program, and its window's size."""
    config = tempfile.mkdtemp(dir=home)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=home, XDG_CONFIG_HOME=config,
               XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
    try:
        command = [os.path.join(bench_dir, probe), os.path.join(bench_dir, program), *extra_args]
        result = subprocess.run(command, check=True, capture_output=True, text=True, env=env, timeout=60)
    finally:
        shutil.rmtree(config, ignore_errors=True)
    values = dict(line.split(": ", 1) for line in result.stdout.splitlines() if ": " in line)
    if "first_frame_ms" not in values:
        raise RuntimeError(f"{program} showed no painted window")
    return float(values["first_frame_ms"]), values.get("window", "")


def startup_ms(bench_dir, row):
    """Median start-up of figure and floor over interleaved runs on a private display."""
    figure_program, floor_program = row.figure.split(":", 1)[1], row.floor.split(":", 1)[1]
    figures, floors = [], []
    with PrivateDisplay() as display, tempfile.TemporaryDirectory() as home:
        os.mkdir(os.path.join(home, "runtime"), 0o700)
        for _ in range(STARTUP_RUNS):
            ms, window = first_frame(bench_dir, row.exe, figure_program, display.display, home)
            figures.append(ms)
            floors.append(first_frame(bench_dir, row.exe, floor_program, display.display, home,
                                      [window] if window else [])[0])
    return statistics.median(figures), statistics.median(floors)


def measure(bench_dir, rows, row, timings):
    if row.kind == "rss":
        figures, floors = [], []
        for _ in range(REPETITIONS):
            figures.append(peak_rss_mb(bench_dir, row.exe, row.figure[4:]))
            floors.append(peak_rss_mb(bench_dir, row.exe, row.floor[4:]))
        return "MB", Measured(statistics.median(figures)), Measured(statistics.median(floors))
    if row.kind == "startup":
        return ("ms", *map(Measured, startup_ms(bench_dir, row)))
    if row.exe not in timings:
        names = {n for r in rows if r.exe == row.exe for n in (r.figure, r.floor)}
        names -= limited_floors(rows, row.exe)
        timings[row.exe] = remembered(lambda: run_benchmarks(bench_dir, row.exe, names) if names else {})
    if isinstance(timings[row.exe], Exception):
        raise timings[row.exe]
    found = timings[row.exe]
    for name in {row.figure, row.floor} & limited_floors(rows, row.exe):
        if name not in found:
            found[name] = remembered(lambda: run_limited(bench_dir, row.exe, name))
        if isinstance(found[name], Exception):
            raise found[name]
    return "ms", found[row.figure], found[row.floor]


def remembered(measurement):
    """The measurement's result, or the error that ended it: the rows that share it fail without waiting
    for it again."""
    try:
        return measurement()
    except FAILURES as error:
        return error


def limited_floors(rows, exe):
    return {r.floor for r in rows if r.exe == exe and r.limited}


def shown(measured, unit):
    return ("> " if measured.lower else "") + f"{measured.value:.2f} {unit}"


def load():
    with open("/proc/loadavg", encoding="utf-8") as f:
        return " ".join(f.read().split()[:3])


def main():
    bench_dir, rows_path, results_path = sys.argv[1:4]
    rows = read_rows(rows_path)
    load_before, started = load(), time.monotonic()
    timings = {}
    table = []
    over = False
    for row in rows:
        row_started = time.monotonic()
        bound = "info" if row.info else f"{row.bound:.2f}"
        target = "-" if row.target is None else f"{row.target:g}"
        try:
            unit, fig, flo = measure(bench_dir, rows, row, timings)
            ratio = fig.value / flo.value if flo.value > 0 else float("inf")
            # A floor's lower bound makes the ratio an upper bound, and a figure's a lower one.
            ratio_text = "-" if fig.lower and flo.lower else \
                ("< " if flo.lower else "> " if fig.lower else "") + f"{ratio:.2f}"
            target_text = target if row.target is None else f"{target} {unit}"
            if row.info:
                verdict = "info"
            else:
                within = (not fig.lower and ratio <= row.bound
                          and (row.target is None or fig.value <= row.target))
                verdict = "ok" if within else "over"
            table.append((row.label, shown(fig, unit), shown(flo, unit), ratio_text, bound, target_text,
                          verdict))
        except FAILURES as error:
            verdict = "info" if row.info else "over"
            failure = f"{verdict} ({type(error).__name__}: {error})"
            table.append((row.label, "-", "-", "-", bound, target, failure))
        over |= verdict == "over"
        # Progress of a long run; a row's time includes its executable's run when it is the first to need it.
        print(f"{time.monotonic() - row_started:6.0f} s  {row.label}: {verdict}", file=sys.stderr, flush=True)
    load_after, minutes = load(), (time.monotonic() - started) / 60

    header = ("figure", "measured", "floor", "ratio", "bound", "target", "verdict")
    widths = [max(len(str(r[i])) for r in table + [header]) for i in range(len(header))]
    lines = ["| " + " | ".join(str(c).ljust(w) for c, w in zip(header, widths)) + " |",
             "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
    lines += ["| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |" for r in table]
    print("\n".join(lines))

    notes = ""
    if os.path.exists(results_path):
        with open(results_path, encoding="utf-8") as f:
            text = f.read()
        if "\n## Notes\n" in text:
            notes = text[text.index("\n## Notes\n"):]
    with open(results_path, "w", encoding="utf-8") as f:
        f.write("# Benchmark results\n\n")
        # A run pinned to some of the cores (taskset) says so.
        usable, total = len(os.sched_getaffinity(0)), os.cpu_count()
        cores = f"{total} cores" if usable == total else f"{usable} of {total} cores"
        intro = (f"Last `make bench`: {time.strftime('%Y-%m-%d')}, {cores}, load average "
                 f"{load_before} at the start and {load_after} at the end, {minutes:.0f} minutes; Release "
                 "build, offscreen but for start-up (Xvfb). Each figure is measured in the same run as its "
                 f"floor, as the median of interleaved runs ({REPETITIONS} repetitions of each benchmark in "
                 f"random order; start-up {STARTUP_RUNS} runs each, figure and floor in turn). A ratio is "
                 "figure / floor; a row passes when the ratio is within its bound and the figure within its "
                 "target. Rows marked info have no verdict.")
        if any(r.limited for r in rows):
            intro += (" Floors that may take for ever run a repetition a process, their timed part stopped "
                      f"after {LIMIT_SECONDS:g} s; a floor so stopped shows \"> N\", a lower bound, and its "
                      "ratio \"< R\".")
        f.write(textwrap.fill(intro, 110) + "\n\n")
        f.write("\n".join(lines) + "\n")
        f.write(notes)
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
