#!/bin/sh
# cmake --install puts the program, and its manual page when one is named,
# and nothing of the tests, under the prefix.
#   install_layout.sh BUILD EXE [MANUAL_PAGE]
set -eu
build=$1
exe=$2
page=${3:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
got=$(cd "$prefix" && find . -type f | sort)
want="./bin/$exe"
[ -z "$page" ] || want=$(printf '%s\n%s\n' "./bin/$exe" "./share/man/man1/$page" | sort)
if [ "$got" != "$want" ]; then
  echo "installed files: $got (want $want)" >&2
  exit 1
fi
[ -x "$prefix/bin/$exe" ]
[ -n "$page" ] || exit 0

# The installed page is one man reads: by its path, and by its name under
# the prefix's manual tree, without a warning.
name=${page%.*}
shown=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page" 2>"$prefix/warnings")
if [ -s "$prefix/warnings" ]; then
  echo "man -l $page warns:" >&2
  cat "$prefix/warnings" >&2
  exit 1
fi
case $shown in
  *NAME*"$name"*SYNOPSIS*) ;;
  *) echo "man -l $page shows no NAME and SYNOPSIS of $name: $shown" >&2; exit 1 ;;
esac
by_name=$(MANWIDTH=80 man -M "$prefix/share/man" 1 "$name" 2>&1) || {
  echo "man -M PREFIX/share/man 1 $name: $by_name" >&2
  exit 1
}
[ "$by_name" = "$shown" ] || { echo "man 1 $name under the prefix shows another page" >&2; exit 1; }
