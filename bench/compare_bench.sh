#!/usr/bin/env bash
# What --compare costs, on the bench tree set against an export made of it
# before a few thousand of its files changed:
#   - hoardix --compare OLD PATH / the plain scan of PATH then --import OLD,
#     one after the other (the two steps the comparison saves a user);
#   - the peak memory of --compare OLD PATH / that of --import OLD alone.
# The time ratio is the median over RUNS pairs, the two alternating.
#   bench/compare_bench.sh [RUNS]
# Environment: BENCH_TREE (default build/bench-tree; made when missing). The
# changed tree is a copy of it under build/ made of hard links, CHANGED files
# (default 3000) then rewritten with other sizes and a few directories added;
# it is kept for the next run (BENCH_KEEP_COPY=0 removes it at the end).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
. "$top/bench/ratio_lib.sh"
release_build
bench_tree
changed=${CHANGED:-3000}
copy="$top/build/compare-bench-tree"
out=$(mktemp -d "${TMPDIR:-/tmp}/hoardix-compare-bench-XXXXXX")
trap 'rm -rf "$out"; [ "${BENCH_KEEP_COPY:-1}" = 1 ] || rm -rf "$copy"' EXIT

hx="$build/hoardix"
"$hx" --logic run "$tree" --export "$out/old.json" -n 0 >/dev/null
if [ ! -d "$copy" ]; then
  cp -al "$tree" "$copy"
  # Every changed file a new one (a hard link would change the original too).
  find "$copy" -type f | awk -v n="$changed" 'NR % 1000 == 1 && k++ < n' | while read -r f; do
    rm -f "$f"; head -c $((RANDOM * 4)) /dev/zero >"$f"
  done
  for d in $(seq 10); do mkdir -p "$copy/added$d"; head -c 100000 /dev/zero >"$copy/added$d/f"; done
fi
echo "old: $("$hx" --logic run --import "$out/old.json" -n 0 | head -n 1)"
echo "now: $("$hx" --logic run "$copy" -n 0 | head -n 1)"
"$hx" --logic run "$copy" --compare "$out/old.json" -n 3 | tail -n 3

A=("$hx" --logic run "$copy" --compare "$out/old.json")
B=(sh -c '"$0" --logic run "$1" >/dev/null && "$0" --logic run --import "$2" >/dev/null' "$hx" "$copy" "$out/old.json")
echo "hoardix --compare OLD PATH / (scan PATH; --import OLD) time ratio ($cores cores, median of $runs pairs): $(pair_ratio)"
c=$(peak_kb "${A[@]}"); i=$(peak_kb "$hx" --logic run --import "$out/old.json")
awk -v c="$c" -v i="$i" 'BEGIN {printf "peak RSS hoardix --compare OLD PATH / --import OLD: %.3f (%d KB / %d KB)\n", c / i, c, i}'
