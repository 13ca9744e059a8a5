#!/usr/bin/env bash
# Installs what the tests need, builds and runs the tests of one stage or all
# of them, each in its own build directory (the presets in CMakePresets.json):
#   scripts/test.sh [all|linux|asan|tsan|fuzz|windows]
#     asan     Linux under AddressSanitizer and UndefinedBehaviorSanitizer (build/asan)
#     fuzz     the archive header and saved-scan readers under libFuzzer, bounded in time (build/fuzz)
#     tsan     the whole suite again under ThreadSanitizer, for the parallel scan (build/tsan)
#     windows  the mingw-w64 cross build, every .exe run under wine (build/win)
#     linux    asan, fuzz and tsan; all (the default, as CI runs it) those and windows
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
stage=${1:-all}
case $stage in
  all) stages=(asan fuzz tsan windows) ;;
  linux) stages=(asan fuzz tsan) ;;
  asan | tsan | fuzz | windows) stages=("$stage") ;;
  *)
    echo "usage: scripts/test.sh [all|linux|asan|tsan|fuzz|windows]" >&2
    exit 2
    ;;
esac
jobs=$(nproc)
"$top/scripts/install-deps.sh"
cd "$top"

for s in "${stages[@]}"; do
  if [ "$s" = windows ]; then
    # scripts/wine-run.sh keeps its prefix and display inside build/win.
    trap '"$top/scripts/wine-run.sh" --stop "$top/build/win"' EXIT
  fi
  cmake --preset "$s" >/dev/null
  cmake --build --preset "$s" -j "$jobs"
  if [ "$s" = fuzz ]; then
    ctest --preset "$s"  # one test that uses every core itself
  else
    ctest --preset "$s" -j "$jobs"
  fi
done
