#!/usr/bin/env bash
# Times hoardix against its peers on one large tree, side by side in one run,
# and prints each figure on its own line:
#   - hoardix / du -sb, default threads (all cores this process may use);
#   - hoardix / gdu -n -p -a -s, both on the same cores;
#   - hoardix / du -sb, both held to two cores with taskset -c 0,1;
#   - peak resident size, parallel / sequential scan (HOARDIX_THREADS=1);
#   - hoardix / / du -sbL /, the whole machine, both following links;
#   - with --big, on a tree of 101,011 directories and 4,000,000 files:
#     hoardix / parallel_stat, a bare parallel read and stat of every entry.
# Each time ratio is the median over RUNS pairs, the two programs alternating.
#   bench/scan_vs_du.sh [RUNS] [--big]
# Environment: BENCH_TREE (default build/bench-tree), BENCH_BIG_TREE (default
# build/bench-tree-big; about 4 million inodes, made once, a minute or two).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=7
big=0
for arg in "$@"; do
  case $arg in
    --big) big=1 ;;
    *) runs=$arg ;;
  esac
done
. "$top/bench/ratio_lib.sh"
release_build
bench_tree

hx=("$build/hoardix" --logic run "$tree")
echo "tree: $("$build/hoardix" --logic run "$tree" -n 0 | head -n 1)"

A=("${hx[@]}"); B=(du -sb "$tree")
echo "hoardix/du-sb time ratio ($cores cores, median of $runs pairs): $(pair_ratio)"

A=(env HOARDIX_THREADS=1 "${hx[@]}"); B=(taskset -c 0 du -sb "$tree")
A=(taskset -c 0 "${A[@]}")
echo "hoardix/du-sb time ratio (sequential scan, 1 core each, median of $runs pairs): $(pair_ratio)"

A=(env GOMAXPROCS="$cores" "${hx[@]}"); B=(env GOMAXPROCS="$cores" gdu -n -p -a -s "$tree")
echo "hoardix/gdu time ratio ($cores cores each, median of $runs pairs): $(pair_ratio)"

A=(taskset -c 0,1 "${hx[@]}"); B=(taskset -c 0,1 du -sb "$tree")
echo "hoardix/du-sb time ratio (2 cores each, taskset -c 0,1, median of $runs pairs): $(pair_ratio)"

par=$(peak_kb "${hx[@]}"); seq=$(peak_kb env HOARDIX_THREADS=1 "${hx[@]}")
awk -v p="$par" -v s="$seq" -v c="$cores" \
  'BEGIN {printf "peak RSS parallel/sequential (%d cores): %.3f (%d KB / %d KB)\n", c, p / s, p, s}'

A=("$build/hoardix" --logic run /); B=(du -sbL /)
echo "hoardix-/du-sbL-/ time ratio (the whole machine, $cores cores, median of $runs pairs): $(pair_ratio)"

if [ "$big" = 1 ]; then
  big_tree=${BENCH_BIG_TREE:-$top/build/bench-tree-big}
  [ -d "$big_tree" ] || "$build/bench/make_bench_tree" "$big_tree" 10 100 100 40
  echo "big tree: $("$build/hoardix" --logic run "$big_tree" -n 0 | head -n 1)"
  A=("$build/hoardix" --logic run "$big_tree"); B=("$build/bench/parallel_stat" "$big_tree")
  echo "hoardix/parallel_stat time ratio (big tree, $cores cores, median of $runs pairs): $(pair_ratio)"
fi
