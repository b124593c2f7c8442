#!/usr/bin/env bash
# `make install` with DESTDIR puts the program and its manual page in place,
# and the manual page renders without warnings.
set -euo pipefail
build_dir=$1
source_dir=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build_dir" --prefix /usr/local > /dev/null
test -x "$dest/usr/local/bin/customizer"
test -f "$dest/usr/local/share/man/man1/customizer.1"
"$dest/usr/local/bin/customizer" --version | grep -q '^customizer '
warnings=$(groff -ww -man -z "$source_dir/customizer.1" 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
echo "installed and rendered"
