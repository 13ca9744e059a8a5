#!/usr/bin/env bash
# Installs everything the build, the tests and the benchmarks need, from Debian.
# "--build-only" installs just what building and running the program takes.
set -euo pipefail

build_pkgs=(cmake ninja-build g++ make pkg-config libx11-dev zlib1g-dev libncurses-dev)
test_pkgs=(
  googletest libgtest-dev
  xvfb xfonts-base xdotool x11-utils libxtst-dev xclip xsel
  g++-mingw-w64-x86-64 libz-mingw-w64-dev wine64
  clang libclang-rt-dev  # the fuzzer runtime of the default clang, whatever its version
  tar gzip zip unzip
  gdu ncdu time
  tmux  # the terminal browser driven and read back
  trash-cli  # the trash read back and restored as the desktop does
  groff-base man-db  # the manual page rendered and read back
  python3
)

pkgs=("${build_pkgs[@]}")
[ "${1:-}" = "--build-only" ] || pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
