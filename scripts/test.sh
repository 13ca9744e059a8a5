#!/usr/bin/env bash
# Installs what the tests need, builds every configuration and runs every test:
# Linux under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows
# build under wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$top/scripts/install-deps.sh"

cmake -S "$top" -B "$top/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOARDIX_SANITIZE=ON >/dev/null
cmake --build "$top/build/asan" -j "$jobs"
(cd "$top/build/asan" && ctest --output-on-failure -j "$jobs" --timeout 600)

# The archive header reader under libFuzzer, for a bounded time, in its own clang build.
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOARDIX_FUZZ=ON >/dev/null
cmake --build "$top/build/fuzz" -j "$jobs"
(cd "$top/build/fuzz" && ctest --output-on-failure)

# The whole suite again under ThreadSanitizer, for the parallel scan.
cmake -S "$top" -B "$top/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOARDIX_TSAN=ON >/dev/null
cmake --build "$top/build/tsan" -j "$jobs"
(cd "$top/build/tsan" && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$jobs" --timeout 600)

# Windows: cross-built with mingw-w64; ctest runs every .exe under wine
# (scripts/wine-run.sh, with its own prefix and display inside build/win).
trap '"$top/scripts/wine-run.sh" --stop "$top/build/win"' EXIT
cmake -S "$top" -B "$top/build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$top/build/win" -j "$jobs"
(cd "$top/build/win" && ctest --output-on-failure -j "$jobs" --timeout 600)
