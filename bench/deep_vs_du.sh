#!/usr/bin/env bash
# A tree of one directory a level, LEVELS deep (default 70,000; far past
# PATH_MAX), against du -sb, side by side in one run:
#   - hoardix / du -sb time, the median of RUNS pairs, the two alternating;
#   - the same with HOARDIX_THREADS=1;
#   - the peak resident size of each, and hoardix's with --tree, with a path
#     pattern, with --export and with --import of that export.
#   bench/deep_vs_du.sh [RUNS] [LEVELS]
# Environment: DEEP_TREE (default build/bench-deep-LEVELS), made when missing
# and kept for the next run (bench/make_deep_tree --remove DIR removes it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
levels=${2:-70000}
. "$top/bench/ratio_lib.sh"
release_build
tree=${DEEP_TREE:-$top/build/bench-deep-$levels}
[ -d "$tree" ] || "$build/bench/make_deep_tree" "$tree" "$levels"

hx=("$build/hoardix" --logic run "$tree" -n 3)
echo "deep tree: $("${hx[@]}" -n 0 | head -n 1)"

A=("${hx[@]}"); B=(du -sb "$tree")
echo "hoardix/du-sb time ratio ($levels levels, median of $runs pairs): $(pair_ratio)"
A=(env HOARDIX_THREADS=1 "${hx[@]}")
echo "hoardix/du-sb time ratio ($levels levels, sequential scan, median of $runs pairs): $(pair_ratio)"

export_file=$(mktemp "${TMPDIR:-/tmp}/hoardix-deep-XXXXXX.json")
trap 'rm -f "$export_file"' EXIT
hx_kb=$(peak_kb "${hx[@]}"); du_kb=$(peak_kb du -sb "$tree")
awk -v h="$hx_kb" -v d="$du_kb" 'BEGIN {printf "peak RSS hoardix/du-sb: %.2f (%d KB / %d KB)\n", h / d, h, d}'
echo "peak RSS --tree: $(peak_kb "${hx[@]}" --tree) KB"
echo "peak RSS --exclude with /: $(peak_kb "${hx[@]}" --exclude "$tree/x") KB"
echo "peak RSS --export: $(peak_kb "${hx[@]}" --export "$export_file") KB"
echo "peak RSS --import: $(peak_kb "$build/hoardix" --logic run --import "$export_file" -n 3) KB"
