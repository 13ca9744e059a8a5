# Shared by the benchmark scripts: time a command, take medians, and time two
# commands against each other side by side. Source it; set runs first.
now() { date +%s%N; }
run_time() {  # prints nanoseconds of one run of "$@"
  local t0 t1
  t0=$(now); "$@" >/dev/null 2>&1 || true; t1=$(now)  # du -L / meets unreadable entries
  echo $((t1 - t0))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Median of time(A) / time(B) over the runs, from the arrays A and B.
pair_ratio() {
  local a b
  "${A[@]}" >/dev/null 2>&1 || true; "${B[@]}" >/dev/null 2>&1 || true  # warm the cache
  for _ in $(seq "$runs"); do
    a=$(run_time "${A[@]}"); b=$(run_time "${B[@]}")
    awk -v a="$a" -v b="$b" 'BEGIN {printf "%.4f\n", a / b}'
  done | median
}

peak_kb() {  # median peak resident size in KB of "$@"
  for _ in 1 2 3; do
    /usr/bin/time -f %M -o /dev/stdout "$@" 2>/dev/null | tail -n 1
  done | median
}

# Where every script starts: the release build (sets build) and the bench
# tree (sets tree, BENCH_TREE or build/bench-tree, made when missing, and
# cores, the cores this process may run on, as hoardix and gdu count them).
# Both need top set first.
release_build() {
  build="$top/build/release"
  cmake -S "$top" --preset release >/dev/null
  cmake --build "$build" >/dev/null
}
bench_tree() {
  tree=${BENCH_TREE:-$top/build/bench-tree}
  [ -d "$tree" ] || "$build/bench/make_bench_tree" "$tree"
  cores=$(nproc)
}
