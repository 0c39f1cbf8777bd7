#!/usr/bin/env bash
# Runs a benchmark several times and prints the minimum and the median of each figure it reports,
# so that one run slowed down by the rest of the machine decides nothing.
#
#   tools/bench-runs.sh [-n RUNS] COMMAND [ARGUMENT]...
#
# RUNS defaults to 5. Figures are read from the headless runner's "bench:" line (every
# name=number but the frame count, a trailing "x" allowed) and from Google Benchmark's table (each row's CPU time, in
# ns). For example:
#   tools/bench-runs.sh build/release/tools/farrowdell-headless/farrowdell-headless --bench --frames 3600
#   tools/bench-runs.sh -n 3 build/release/tests/vdp/vdp_benchmark
set -euo pipefail

runs=5
if [ "${1:-}" = "-n" ]; then
  runs=${2:?"-n needs a number of runs"}
  shift 2
fi
case $runs in
  '' | *[!0-9]* | 0) echo "bench-runs: the number of runs must be a whole number of at least 1, not '$runs'" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || { echo "usage: tools/bench-runs.sh [-n RUNS] COMMAND [ARGUMENT]..." >&2; exit 2; }

figures=$(mktemp)
output=$(mktemp)
trap 'rm -f "$figures" "$output"' EXIT

for ((run = 1; run <= runs; ++run)); do
  if ! "$@" >"$output"; then
    echo "bench-runs: run $run of '$*' failed" >&2
    exit 1
  fi
  awk '
    $1 == "bench:" {
      for (i = 2; i <= NF; ++i) {
        split($i, pair, "=")
        value = pair[2]
        sub(/x$/, "", value)
        if (pair[1] != "frames" && value ~ /^[0-9.]+$/) print pair[1], value
      }
    }
    # Google Benchmark: NAME TIME UNIT CPU UNIT ITERATIONS ...
    NF >= 6 && $2 ~ /^[0-9.]+$/ && $4 ~ /^[0-9.]+$/ && $6 ~ /^[0-9]+$/ {
      scale["ns"] = 1; scale["us"] = 1e3; scale["ms"] = 1e6; scale["s"] = 1e9
      if ($5 in scale) printf "%s_cpu_ns %.6g\n", $1, $4 * scale[$5]
    }
  ' "$output" >>"$figures"
done
[ -s "$figures" ] || { echo "bench-runs: '$*' reported no figures" >&2; exit 1; }

echo "$runs runs of: $*"
awk -v runs="$runs" '
  !($1 in count) { order[++names] = $1 }
  { values[$1, ++count[$1]] = $2 }
  END {
    printf "%-40s %12s %12s   %s\n", "figure", "minimum", "median", "all runs"
    for (n = 1; n <= names; ++n) {
      name = order[n]
      k = count[name]
      list = ""
      for (i = 1; i <= k; ++i) { sorted[i] = values[name, i] + 0; list = list " " values[name, i] }
      # Insertion sort: a handful of values.
      for (i = 2; i <= k; ++i) {
        v = sorted[i]
        for (j = i - 1; j >= 1 && sorted[j] > v; --j) sorted[j + 1] = sorted[j]
        sorted[j + 1] = v
      }
      median = k % 2 ? sorted[(k + 1) / 2] : (sorted[k / 2] + sorted[k / 2 + 1]) / 2
      printf "%-40s %12.6g %12.6g  %s\n", name, sorted[1], median, list
    }
  }
' "$figures"
