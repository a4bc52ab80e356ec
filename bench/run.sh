#!/usr/bin/env bash
# Runs every benchmark of a Release build and prints one table of figures against their floors.
# Usage: bench/run.sh BUILD_DIR    (make bench builds build-bench and calls this)
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec python3 "$here/report.py" "$build/bench" "$here/rows.tsv" "$here/RESULTS.md"
