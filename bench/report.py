#!/usr/bin/env python3
"""Runs the benchmark executables named in rows.tsv, pairs each figure with its floor measured in the same
run, and prints one table: figure, floor, ratio, bound, ok or over. Exits 1 when any row is over."""
import json
import os
import subprocess
import sys
import tempfile


def read_rows(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            # An optional sixth field is the largest figure that passes, in the figure's unit.
            label, exe, figure, floor, bound, *target = line.split("\t")
            rows.append((label, exe, figure, floor, float(bound), float(target[0]) if target else None))
    return rows


def name_filter(names):
    """A --benchmark_filter that runs just these benchmarks (and not the others an executable holds)."""
    def escape(name):
        return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in name)
    return "^(" + "|".join(escape(n) for n in sorted(names)) + ")(/|$)"


def run_benchmarks(bench_dir, exe, names):
    """Real time in milliseconds of the named benchmarks of one executable."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        out_path = out.name
    try:
        subprocess.run([os.path.join(bench_dir, exe), "--benchmark_filter=" + name_filter(names),
                        "--benchmark_out=" + out_path, "--benchmark_out_format=json"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out_path, encoding="utf-8") as f:
            data = json.load(f)
    finally:
        os.unlink(out_path)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    times = {}
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = b.get("run_name", b["name"]).split("/iterations:")[0].split("/min_time:")[0]
        times[name] = b["real_time"] * scale[b.get("time_unit", "ns")]
    return times


def peak_rss_kb(bench_dir, exe, mode):
    result = subprocess.run([os.path.join(bench_dir, exe), mode], check=True, capture_output=True, text=True)
    for line in result.stdout.splitlines():
        if line.startswith("peak_rss_kb:"):
            return float(line.split(":")[1])
    raise RuntimeError(f"{exe} {mode} printed no peak_rss_kb")


def main():
    bench_dir, rows_path, results_path = sys.argv[1:4]
    rows = read_rows(rows_path)
    timings = {}
    table = []
    over = False
    for label, exe, figure, floor, bound, target in rows:
        try:
            if figure.startswith("rss:"):
                unit = "MB"
                fig = peak_rss_kb(bench_dir, exe, figure[4:]) / 1024
                flo = peak_rss_kb(bench_dir, exe, floor[4:]) / 1024
            else:
                unit = "ms"
                if exe not in timings:
                    names = {n for _, e, f, fl, _, _ in rows if e == exe for n in (f, fl)}
                    timings[exe] = run_benchmarks(bench_dir, exe, names)
                fig, flo = timings[exe][figure], timings[exe][floor]
            ratio = fig / flo if flo > 0 else float("inf")
            verdict = "ok" if ratio <= bound and (target is None or fig <= target) else "over"
            table.append((label, f"{fig:.2f} {unit}", f"{flo:.2f} {unit}", f"{ratio:.2f}", f"{bound:.1f}",
                          "-" if target is None else f"{target:g} {unit}", verdict))
        except (OSError, KeyError, RuntimeError, subprocess.CalledProcessError) as error:
            table.append((label, "-", "-", "-", f"{bound:.1f}", "-", f"over ({type(error).__name__}: {error})"))
            verdict = "over"
        over |= verdict != "ok"

    header = ("figure", "measured", "floor", "ratio", "bound", "target", "verdict")
    widths = [max(len(str(r[i])) for r in table + [header]) for i in range(len(header))]
    lines = ["| " + " | ".join(str(c).ljust(w) for c, w in zip(header, widths)) + " |",
             "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
    lines += ["| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |" for r in table]
    print("\n".join(lines))
    with open(results_path, "w", encoding="utf-8") as f:
        f.write("# Benchmark results\n\n")
        f.write(f"Last `make bench` on a machine with {os.cpu_count()} cores "
                "(offscreen, Release build). Each figure is measured in the same run as its floor.\n\n")
        f.write("\n".join(lines) + "\n")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
