#!/usr/bin/env bash
# Builds hoardix (release) and runs it: scripts/run.sh [PATH] [options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" --build-only >&2
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOARDIX_TESTS=OFF >/dev/null
cmake --build "$top/build/release" >/dev/null
exec "$top/build/release/hoardix" "${@:-.}"
