#!/usr/bin/env bash
# `make install` with DESTDIR puts the stripped program, its manual page, its
# changelog and licence and the completions in place, the manual page renders
# without warnings, and `make uninstall` removes all of it and nothing else.
set -euo pipefail
build_dir=$1
source_dir=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
prefix=$dest/usr/local
# The commands of make install and make uninstall.
DESTDIR=$dest cmake --install "$build_dir" --prefix /usr/local --strip > /dev/null

test -x "$prefix/bin/customizer"
if readelf -S "$prefix/bin/customizer" | grep -q -E '\.symtab|\.debug_'; then
  echo "the installed program is not stripped"
  exit 1
fi
"$prefix/bin/customizer" --version | grep -q '^customizer '
for file in share/man/man1/customizer.1.gz share/doc/customizer/copyright \
  share/doc/customizer/changelog.gz share/bash-completion/completions/customizer \
  share/zsh/site-functions/_customizer share/fish/vendor_completions.d/customizer.fish; do
  test -f "$prefix/$file"
done
warnings=$(zcat "$prefix/share/man/man1/customizer.1.gz" | groff -ww -man -z 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
# shellcheck disable=SC2016
completed=$(bash -c 'source "$1"; COMP_WORDS=(customizer --ch); COMP_CWORD=1; _customizer
  echo "${COMPREPLY[@]}"' bash "$prefix/share/bash-completion/completions/customizer")
[ "$completed" = --check ]

# A file of another program beside ours stays.
touch "$prefix/bin/other"
DESTDIR=$dest "$source_dir/tools/uninstall" "$build_dir" /usr/local > /dev/null
left=$(find "$dest" ! -type d)
if [ "$left" != "$prefix/bin/other" ] || [ -e "$prefix/share/doc/customizer" ]; then
  echo "make uninstall left or removed:"
  find "$dest"
  exit 1
fi
echo "installed, rendered and uninstalled"
