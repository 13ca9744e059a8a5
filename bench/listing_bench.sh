#!/usr/bin/env bash
# What the listings cost against the plain table of the same tree, side by
# side in one run, on the bench tree (400,000 files), all cores and one:
#   - hoardix --list PATH / hoardix PATH (goal: at most 1.10);
#   - hoardix --files PATH / hoardix PATH (goal: at most 1.10);
#   - hoardix --types PATH / hoardix PATH (goal: at most 1.10);
#   - the peak memory of each, the plain table's first (it keeps no entries).
# Each time ratio is the median over RUNS pairs, the two programs alternating.
#   bench/listing_bench.sh [RUNS]
# Environment: BENCH_TREE (default build/bench-tree; made when missing).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build="$top/build/release"
cmake -S "$top" --preset release >/dev/null
cmake --build "$build" >/dev/null
tree=${BENCH_TREE:-$top/build/bench-tree}
[ -d "$tree" ] || "$build/bench/make_bench_tree" "$tree"
cores=$(nproc)
. "$top/bench/ratio_lib.sh"

hx=("$build/hoardix" --logic run "$tree")
echo "tree: $("${hx[@]}" -n 0 | head -n 1)"
for report in --list --files --types; do
  A=("${hx[@]}" "$report"); B=("${hx[@]}")
  echo "hoardix $report / plain table time ratio ($cores cores, median of $runs pairs): $(pair_ratio)"
  A=(env HOARDIX_THREADS=1 "${hx[@]}" "$report"); B=(env HOARDIX_THREADS=1 "${hx[@]}")
  echo "hoardix $report / plain table time ratio (sequential scan, median of $runs pairs): $(pair_ratio)"
done
plain=$(peak_kb "${hx[@]}"); list=$(peak_kb "${hx[@]}" --list); files=$(peak_kb "${hx[@]}" --files)
types=$(peak_kb "${hx[@]}" --types)
awk -v p="$plain" -v l="$list" -v f="$files" -v t="$types" \
  'BEGIN {printf "peak RSS: plain table %d KB, --list %d KB (%.2fx), --files %d KB (%.2fx), --types %d KB (%.2fx)\n",
          p, l, l / p, f, f / p, t, t / p}'
