#!/usr/bin/env bash
# What the scan switches, the export and the import cost, each side by side
# with a peer in one run, on the bench tree (400,000 files), all cores:
#   - hoardix with --disk-usage, -x, --no-follow, one --exclude / plain hoardix;
#   - hoardix --export / gdu -o, and / ncdu -o, and the peak memory of each;
#   - hoardix --import of that export / ncdu -f FILE -o /dev/null, / gdu -f FILE -n.
# Each time ratio is the median over RUNS pairs, the two programs alternating.
#   bench/sizes_bench.sh [RUNS]
# Environment: BENCH_TREE (default build/bench-tree; made when missing).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
. "$top/bench/ratio_lib.sh"
release_build
bench_tree
out=$(mktemp -d "${TMPDIR:-/tmp}/hoardix-sizes-bench-XXXXXX")
trap 'rm -rf "$out"' EXIT

hx=("$build/hoardix" --logic run "$tree")
echo "tree: $("${hx[@]}" -n 0 | head -n 1)"
# The exclude matches nothing: its pattern is tried on every entry.
for sw in --disk-usage -x --no-follow "--exclude *.tmp"; do
  read -r -a words <<<"$sw"
  A=("${hx[@]}" "${words[@]}"); B=("${hx[@]}")
  echo "hoardix $sw / plain time ratio ($cores cores, median of $runs pairs): $(pair_ratio)"
done

A=("${hx[@]}" --export "$out/h.json"); B=(gdu -n -p -o "$out/g.json" "$tree")
echo "hoardix --export / gdu -o time ratio ($cores cores each, median of $runs pairs): $(pair_ratio)"
A=("${hx[@]}" --export "$out/h.json"); B=(ncdu -0 -o "$out/n.json" "$tree")
echo "hoardix --export / ncdu -o time ratio (median of $runs pairs): $(pair_ratio)"
h=$(peak_kb "${hx[@]}" --export "$out/h.json"); g=$(peak_kb gdu -n -p -o "$out/g.json" "$tree")
n=$(peak_kb ncdu -0 -o "$out/n.json" "$tree")
awk -v h="$h" -v g="$g" -v n="$n" 'BEGIN {printf "peak RSS hoardix --export / gdu -o: %.3f (%d KB / %d KB); ncdu -o: %d KB\n", h / g, h, g, n}'
echo "export sizes: hoardix $(stat -c %s "$out/h.json") bytes, ncdu $(stat -c %s "$out/n.json"), gdu $(stat -c %s "$out/g.json")"

A=("$build/hoardix" --logic run --import "$out/h.json"); B=(ncdu -0 -f "$out/h.json" -o /dev/null)
echo "hoardix --import / ncdu -f time ratio (median of $runs pairs): $(pair_ratio)"
A=("$build/hoardix" --logic run --import "$out/h.json"); B=(gdu -n -p -f "$out/h.json")
echo "hoardix --import / gdu -f -n time ratio (median of $runs pairs): $(pair_ratio)"
