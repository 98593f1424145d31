#!/usr/bin/env bash
# Our PNG encoder natively beside libpng's defaults and a memcpy, on the rendered screenshots of
# png_corpus.py (kept in build/png-corpus-<seed>): Google Benchmark medians of 5 repetitions, then
# per screen and per size the time and size ratios. Usage: png_bench.sh [seed]
# KORVIDA_BENCH_BUILD picks another build folder configured like the bench preset.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seed=${1:-1}
corpus="$root/build/png-corpus-$seed"
build="${KORVIDA_BENCH_BUILD:-$root/build/bench}"
cd "$root"
if [ -z "${KORVIDA_BENCH_BUILD:-}" ]; then cmake --preset bench >/dev/null; fi
cmake --build "$build" -j2 --target png_bench >/dev/null
if [ ! -f "$corpus/photo-3840x2160.rgba" ]; then
  echo "rendering the screenshots into $corpus"
  /usr/bin/python3 korvida-capture/bench/png_corpus.py "$corpus" "$seed"
fi
KORVIDA_PNG_CORPUS="$corpus" "$build/korvida-capture/bench/png_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$corpus/native.json" --benchmark_out_format=json

/usr/bin/python3 - "$corpus/native.json" <<'EOF'
import json
import sys
from collections import defaultdict

rows = defaultdict(dict)
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    coder, screen = b["run_name"].split("/", 1)
    rows[screen][coder] = (b["cpu_time"], b.get("bytes", 0))
print(f"\n{'screen':20} {'ours ms':>8} {'libpng ms':>9} {'x':>6} {'ours B':>10} {'libpng B':>10} {'x':>6} {'ours/memcpy':>11}")
sets = defaultdict(lambda: [0.0, 0.0, 0.0, 0.0])
for screen in sorted(rows, key=lambda s: (int(s.split("-")[1].split("x")[0]), s)):
    (ours, ours_b), (lib, lib_b), (cpy, _) = rows[screen]["ours"], rows[screen]["libpng"], rows[screen]["memcpy"]
    print(f"{screen:20} {ours:8.1f} {lib:9.1f} {ours / lib:6.3f} {ours_b:10.0f} {lib_b:10.0f} {ours_b / lib_b:6.3f} {ours / cpy:11.0f}")
    totals = sets[screen.split("-")[1]]
    for i, v in enumerate((ours, lib, ours_b, lib_b)):
        totals[i] += v
for size, (ours, lib, ours_b, lib_b) in sets.items():
    print(f"{'  set ' + size:20} {ours:8.1f} {lib:9.1f} {ours / lib:6.3f} {ours_b:10.0f} {lib_b:10.0f} {ours_b / lib_b:6.3f}")
EOF
