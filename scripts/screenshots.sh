#!/usr/bin/env bash
# The pictures of the window in docs/window.md and of its treemap in
# docs/treemap.md, taken by the program's own capture (--screenshot) on a
# private Xvfb. Rerun after a change to the look:
#   scripts/screenshots.sh            # into docs/
#   scripts/screenshots.sh DIR        # into DIR, every theme and the plain look
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/docs}
all=${1:+yes}
"$top/scripts/install-deps.sh"
cmake -S "$top" --preset release >/dev/null
cmake --build "$top/build/release" --target hoardix >/dev/null
mkdir -p "$out"

# A display number nobody uses; -displayfd tells which one Xvfb took.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
read -r number <&3
export DISPLAY=":$number"

# A small tree to explore, of sparse files: the same names and sizes every
# run, so the pictures change only when the look does.
data=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$data"' EXIT
while read -r size path; do
  mkdir -p "$data/data/$(dirname "$path")"
  truncate -s "$size" "$data/data/$path"
done <<'TREE'
9100M photos/2023/raw.tar
5200M photos/2024/raw.tar
2400M photos/2024/edited/set.tar
1300M photos/phone/camera.tar
3600M photos/archive.zip
 700M photos/slides.pdf
  45M photos/index.html
6800M videos/holiday.mkv
3100M code/build/cache.bin
 900M code/src/tree.tar
1700M music/albums.tar
 400M documents/papers.tar
  60M documents/letters/all.tar
TREE

# The window on a tree of $data, driven by real input before the capture
# (2 s after start): Directory has the keys at launch, so DIR and Return scan
# the tree; then THEN acts on the window.
capture() {  # NAME DIR THEN [ENV=VALUE...] -- [hoardix options...]
  local name=$1 dir=$2 then=$3; shift 3
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  (cd "$data" && exec env "${envs[@]}" "$top/build/release/hoardix" --quiet --screenshot "$out/$name.png" "$@" \
    >/dev/null) &
  local app=$!
  local win
  win=$(xdotool search --sync --name '^hoardix - util_formdeck$' | head -n 1)
  sleep 0.3
  xdotool type --window "$win" --delay 10 "$dir"
  xdotool key --window "$win" Return
  sleep 0.4
  "$then" "$win"
  wait "$app"
}

# The window as launched on data: a double click on the largest directory's
# row (the fourth line) opens its listing from memory, directories and
# files, largest first.
open_largest() { xdotool mousemove --window "$1" 300 386 click --repeat 2 --delay 60 1; }
shoot() {  # NAME [ENV=VALUE...] -- [hoardix options...]
  local name=$1; shift
  capture "$name" data open_largest "$@"
}

# A home directory to see the treemap of: photos by the hundred, a few
# large videos, a source tree of many small files and its build, music,
# downloads. Each line: how many files, their size in KiB (each a little
# off it, the same every run), their extension, where, a name for them.
while read -r count kib ext dir name; do
  mkdir -p "$data/home/$dir"
  for i in $(seq 1 "$count"); do
    truncate -s $((kib * 1024 * (60 + (i * 37) % 80) / 100)) "$data/home/$dir/$name$i.$ext"
  done
done <<'HOME'
  1 4200000 mkv videos       holiday
  2 1900000 mp4 videos/phone clip
  3  700000 MOV videos/phone VID_
180    4800 jpg photos/2023  IMG_
140    5200 JPG photos/2024  DSC
 40   25000 raw photos/2024  DSC
 60     900 png photos/edits edit
  1 2100000 iso downloads    debian-12-amd64-
  4  300000 zip downloads    backup-
  6   40000 pdf downloads    manual-
 30    9000 flac music/album track
120    4000 mp3 music/mix    song
300      12 c   code/src     module
200       4 h   code/src     module
300      60 o   code/build   module
  2  380000 a   code/build   libhoardix
 20     200 txt documents    notes
 15    1200 pdf documents    paper
HOME

# The treemap of that home directory: scanned, then Ctrl+T, the pointer on
# the largest video so that the status line says what it is.
show_treemap() {
  xdotool key --window "$1" ctrl+t
  sleep 0.2
  xdotool mousemove --window "$1" 180 420
}
shoot_treemap() {  # NAME [hoardix options...]
  local name=$1; shift
  capture "$name" home show_treemap -- --geometry 1000x720 "$@"
}

if [ -z "$all" ]; then
  shoot window-dark -- --theme github-dark
  shoot window-light -- --theme github-light
  shoot_treemap treemap-dark --theme github-dark
  shoot_treemap treemap-light --theme github-light
else
  for theme in $("$top/build/release/hoardix" --theme | awk 'NR > 1 && NF { print $1 }'); do
    shoot "window-$theme" -- --theme "$theme"
    shoot_treemap "treemap-$theme" --theme "$theme"
  done
  shoot window-plain QUILLET_ROUNDED=off -- --theme github-dark
fi
echo "pictures in $out"
