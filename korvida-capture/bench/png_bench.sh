#!/usr/bin/env bash
# Our PNG encoder natively (on two threads, and on one) beside libpng at zlib levels 6 (its
# default) and 1 and a memcpy, on the rendered screenshots of png_corpus.py (kept in
# build/png-corpus-<seed>): Google Benchmark medians of 5 repetitions of the wall time, then per
# screen and per size the time and size ratios. Usage: png_bench.sh [seed]
# KORVIDA_BENCH_BUILD picks another build folder configured like the bench preset;
# KORVIDA_BENCH_CPUS (such as 2,3) pins the run to those processors with taskset.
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
pin=()
if [ -n "${KORVIDA_BENCH_CPUS:-}" ]; then pin=(taskset -c "$KORVIDA_BENCH_CPUS"); fi
KORVIDA_PNG_CORPUS="$corpus" "${pin[@]}" "$build/korvida-capture/bench/png_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$corpus/native.json" --benchmark_out_format=json

/usr/bin/python3 - "$corpus/native.json" "$corpus/figure.txt" <<'EOF'
import json
import sys
from collections import defaultdict

rows = defaultdict(dict)
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    coder, screen = b["run_name"].removesuffix("/real_time").split("/", 1)
    rows[screen][coder] = (b["real_time"], b.get("bytes", 0))
coders = ("ours", "ours1", "libpng", "libpng1")
print(f"\n{'screen':20} {'ours ms':>8} {'1 thread':>8} {'libpng':>8} {'level 1':>8} {'ours KB':>8} {'libpng':>8} {'level 1':>8}"
      f" {'t/lib':>6} {'t/lib1':>6} {'B/lib':>6} {'B/lib1':>6} {'/memcpy':>7}")
sets = defaultdict(lambda: defaultdict(float))
for screen in sorted(rows, key=lambda s: (int(s.split("-")[1].split("x")[0]), s)):
    r = rows[screen]
    t = {c: r[c][0] for c in coders}
    kb = {c: r[c][1] / 1000 for c in ("ours", "libpng", "libpng1")}
    print(f"{screen:20} {t['ours']:8.1f} {t['ours1']:8.1f} {t['libpng']:8.1f} {t['libpng1']:8.1f}"
          f" {kb['ours']:8.0f} {kb['libpng']:8.0f} {kb['libpng1']:8.0f}"
          f" {t['ours'] / t['libpng']:6.3f} {t['ours'] / t['libpng1']:6.3f} {kb['ours'] / kb['libpng']:6.3f}"
          f" {kb['ours'] / kb['libpng1']:6.3f} {t['ours'] / r['memcpy'][0]:7.0f}")
    totals = sets[screen.split("-")[1]]
    for c in coders:
        totals[c] += t[c]
    for c in kb:
        totals[c + " KB"] += kb[c]
for size, s in sets.items():
    print(f"{'  set ' + size:20} {s['ours']:8.1f} {s['ours1']:8.1f} {s['libpng']:8.1f} {s['libpng1']:8.1f}"
          f" {s['ours KB']:8.0f} {s['libpng KB']:8.0f} {s['libpng1 KB']:8.0f}"
          f" {s['ours'] / s['libpng']:6.3f} {s['ours'] / s['libpng1']:6.3f} {s['ours KB'] / s['libpng KB']:6.3f}"
          f" {s['ours KB'] / s['libpng1 KB']:6.3f}")
# The figure for docs/measurements.md: per set, then per screen, ours on two threads against libpng
# at its default level (and at level 1), time and bytes.
def ratios(t, kb, lib):
    return f"{t['ours'] / t[lib]:.3f} x the time for {kb['ours'] / kb[lib]:.3f} x the bytes"
figure = []
for size, s in sets.items():
    t = {c: s[c] for c in coders}
    kb = {c: s[c + " KB"] for c in ("ours", "libpng", "libpng1")}
    screens = [screen for screen in rows if screen.endswith(size)]
    per_screen = ", ".join(
        f"{screen.split('-')[0]} {rows[screen]['ours'][0]:.1f} ms, {rows[screen]['ours'][1] / 1000:.0f} KB"
        f" ({rows[screen]['ours'][0] / rows[screen]['libpng'][0]:.3f} / {rows[screen]['ours'][1] / rows[screen]['libpng'][1]:.2f};"
        f" level 1 {rows[screen]['ours'][0] / rows[screen]['libpng1'][0]:.3f} / {rows[screen]['ours'][1] / rows[screen]['libpng1'][1]:.2f})"
        for screen in sorted(screens))
    figure.append(f"{size}: ours {t['ours']:.1f} ms for {kb['ours']:.0f} KB, {ratios(t, kb, 'libpng')} of libpng's"
                  f" default level, {ratios(t, kb, 'libpng1')} of its level 1; per screen (time / bytes against"
                  f" libpng, then its level 1): {per_screen}")
with open(sys.argv[2], "w") as out:
    out.write("; ".join(figure))
EOF
"$root/scripts/result_line" "$(cat "$corpus/figure.txt")" "korvida-capture/bench/png_bench.sh $seed"
