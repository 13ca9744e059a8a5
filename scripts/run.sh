#!/usr/bin/env bash
# Builds hoardix (release) and runs it: scripts/run.sh [PATH] [options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" --build-only >&2
cmake -S "$top" --preset release >/dev/null
cmake --build "$top/build/release" >/dev/null
exec "$top/build/release/hoardix" "${@:-.}"
