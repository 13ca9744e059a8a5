#!/usr/bin/env bash
# The terminal browser against ncdu 1.18, both driven in tmux at 80x24 and
# warm, side by side in one run, on the bench tree:
#   - start to the first screen of entries, hoardix --tui / ncdu (goal: at most 0.25);
#   - the peak resident size of each while browsing the memory tree after
#     its own scan, both keeping every entry (goal: tui/ncdu at most 0.5);
# then tui_bench's keys in a directory of 100,000 entries (goal: each under 16 ms).
# Each time ratio is the median over RUNS pairs, the two programs alternating.
#   bench/tui_vs_ncdu.sh [RUNS]
# Environment: BENCH_TREE (default build/bench-tree; made when missing),
# WIDE_TREE (default build/bench-wide, 100,000 files in one directory; made when missing),
# MEMORY_TREE (default build/bench-tree-big, the 4,000,000-file tree, when it
# is there; the bench tree otherwise).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
. "$top/bench/ratio_lib.sh"
release_build
bench_tree
wide=${WIDE_TREE:-$top/build/bench-wide}
[ -d "$wide" ] || "$build/bench/make_bench_tree" "$wide" 1 1 1 100000
sock=$(mktemp -u /tmp/hoardix-bench-tmux-XXXXXX)
tm() { tmux -u -S "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null || true' EXIT
export LANG=C.UTF-8
tm -f /dev/null new-session -d -x 80 -y 24 "sleep 100000"
tm set-option -g remain-on-exit on

# Nanoseconds from starting "$2..." in the pane to a screen that shows $1,
# the pane's server already running; the program is then told to quit.
first_screen() {
  local shows=$1 t0 t1
  shift
  t0=$(now)
  tm respawn-pane -k -t 0 "$*"
  until tm capture-pane -p -t 0 | grep -q -- "$shows"; do :; done
  t1=$(now)
  tm send-keys -t 0 q
  echo $((t1 - t0))
}
hx_first() { first_screen "entries, by size" "$build/hoardix" --tui "$tree"; }
ncdu_first() { first_screen "Total disk usage:" ncdu "$tree"; }

echo "tree: $("$build/hoardix" --logic run "$tree" -n 0 | head -n 1)"
hx_first >/dev/null; ncdu_first >/dev/null  # warm the cache
for _ in $(seq "$runs"); do
  a=$(hx_first); b=$(ncdu_first)
  awk -v a="$a" -v b="$b" 'BEGIN {printf "%.4f %.1f %.1f\n", a / b, a / 1e6, b / 1e6}'
done | sort -n | awk '{r[NR]=$0} END {split(r[int((NR+1)/2)], m, " ");
  printf "start to the first screen of entries, hoardix --tui / ncdu (median of %d pairs): %s (%s ms / %s ms)\n", NR, m[1], m[2], m[3]}'

# Peak RSS: each browses the memory tree's first screen, its VmHWM read
# then, and quits.
memory_tree=${MEMORY_TREE:-$top/build/bench-tree-big}
[ -d "$memory_tree" ] || memory_tree=$tree
peak() {  # KB; $1 what the first screen shows
  local shows=$1 pid kb
  shift
  tm respawn-pane -k -t 0 "exec $*"
  pid=$(tm display -p -t 0 '#{pane_pid}')
  until tm capture-pane -p -t 0 | grep -q -- "$shows"; do sleep 0.05; done
  kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  tm send-keys -t 0 q
  echo "$kb"
}
h=$(peak "entries, by size" "$build/hoardix" --tui "$memory_tree"); n=$(peak "Total disk usage:" ncdu "$memory_tree")
awk -v h="$h" -v n="$n" -v t="$memory_tree" 'BEGIN {printf "peak RSS browsing %s: hoardix --tui %d KB, ncdu %d KB; tui/ncdu: %.3f (goal: at most 0.5)\n", t, h, n, h / n}'

"$build/bench/tui_bench" "$wide"
