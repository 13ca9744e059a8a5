#!/usr/bin/env bash
# The README's pictures of the window, taken by the program's own capture
# (--screenshot) on a private Xvfb. Rerun after a change to the look:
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

shoot() {  # NAME [ENV=VALUE...] -- [hoardix options...]
  local name=$1; shift
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  env "${envs[@]}" "$top/build/release/hoardix" --quiet --screenshot "$out/$name.png" "$@" >/dev/null
}

if [ -z "$all" ]; then
  shoot window-dark -- --theme github-dark
  shoot window-light -- --theme github-light
else
  for theme in $("$top/build/release/hoardix" --theme | awk 'NR > 1 && NF { print $1 }'); do
    shoot "window-$theme" -- --theme "$theme"
  done
  shoot window-plain QUILLET_ROUNDED=off -- --theme github-dark
fi
echo "pictures in $out"
