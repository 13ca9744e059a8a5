#!/usr/bin/env bash
# Times hoardix against `du -sb` on one large tree, side by side in one run,
# and prints the ratio of the medians (and of each pair's times).
#   bench/scan_vs_du.sh [RUNS]
# Environment: BENCH_TREE (default build/bench-tree), HOARDIX_THREADS for the walk.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build="$top/build/release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOARDIX_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null
tree=${BENCH_TREE:-$top/build/bench-tree}
[ -d "$tree" ] || "$build/bench/make_bench_tree" "$tree"

now() { date +%s%N; }
run_time() {  # prints nanoseconds of one run of "$@"
  local t0 t1
  t0=$(now); "$@" >/dev/null; t1=$(now)
  echo $((t1 - t0))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

hx=("$build/hoardix" --logic run "$tree")
du=(du -sb "$tree")
"${hx[@]}" >/dev/null; "${du[@]}" >/dev/null  # warm the cache
: >"$build/bench-hx.txt"; : >"$build/bench-du.txt"; : >"$build/bench-ratio.txt"
for _ in $(seq "$runs"); do
  a=$(run_time "${hx[@]}"); b=$(run_time "${du[@]}")
  echo "$a" >>"$build/bench-hx.txt"; echo "$b" >>"$build/bench-du.txt"
  awk -v a="$a" -v b="$b" 'BEGIN {printf "%.4f\n", a / b}' >>"$build/bench-ratio.txt"
done
hxm=$(median <"$build/bench-hx.txt"); dum=$(median <"$build/bench-du.txt")
rm=$(median <"$build/bench-ratio.txt")
echo "tree: $("$build/hoardix" --logic run "$tree" -n 0 | head -n 1)"
awk -v a="$hxm" -v b="$dum" 'BEGIN {printf "hoardix median %.3f s, du -sb median %.3f s\n", a / 1e9, b / 1e9}'
echo "hoardix/du-sb time ratio (median of $runs pairs): $rm"
