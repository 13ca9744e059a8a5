#!/usr/bin/env bash
# What a long --exclude-from list costs on the bench tree (400,000 files),
# side by side in one run:
#   - 10,000 literal names (none of them in the tree, so each entry is looked
#     up and kept) / the plain scan (goal: at most 2);
#   - the same list, with 10,000 literal paths added / the plain scan;
#   - hoardix / du -sb --exclude-from, the same 10,000 names.
# Each time ratio is the median over RUNS pairs, the two programs alternating.
#   bench/exclude_bench.sh [RUNS]
# Environment: BENCH_TREE (default build/bench-tree; made when missing).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
. "$top/bench/ratio_lib.sh"
release_build
bench_tree
out=$(mktemp -d "${TMPDIR:-/tmp}/hoardix-exclude-bench-XXXXXX")
trap 'rm -rf "$out"' EXIT

# Names shaped like the tree's own, so that a lookup compares as it would on a hit.
for i in $(seq 10000); do echo "file$i.tmp"; done >"$out/names"
{ cat "$out/names"; for i in $(seq 10000); do echo "$tree/d$((i % 10))/gone$i"; done; } >"$out/names+paths"

hx=("$build/hoardix" --logic run "$tree")
echo "tree: $("${hx[@]}" -n 0 | head -n 1)"
same=$(cmp -s <("${hx[@]}") <("${hx[@]}" --exclude-from "$out/names+paths") && echo same || echo DIFFERENT)
echo "report with the lists: $same as without"

A=("${hx[@]}" --exclude-from "$out/names"); B=("${hx[@]}")
echo "hoardix --exclude-from (10,000 names) / plain time ratio ($cores cores, median of $runs pairs): $(pair_ratio)"
A=("${hx[@]}" --exclude-from "$out/names+paths"); B=("${hx[@]}")
echo "hoardix --exclude-from (10,000 names, 10,000 paths) / plain time ratio (median of $runs pairs): $(pair_ratio)"
A=("${hx[@]}" --exclude-from "$out/names"); B=(du -sb --exclude-from "$out/names" "$tree")
echo "hoardix / du -sb --exclude-from time ratio (10,000 names, median of $runs pairs): $(pair_ratio)"
