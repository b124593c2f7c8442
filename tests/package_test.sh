#!/usr/bin/env bash
# The Debian package: no lintian error, exactly its files, a stripped program, and
# one version in the program, the control file, the changelog and the manual page. The Windows zip:
# the program, the README and the licence, both with CR LF line ends.
set -euo pipefail
deb=${1:?usage: package_test.sh DEB ZIP}
zip=${2:?}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

# Warnings are shown; only errors fail.
lintian --fail-on error --display-info "$deb" || fail "lintian reports an error on $deb"

dpkg-deb -x "$deb" "$scratch/root"
expected="usr/bin/customizer
usr/share/bash-completion/completions/customizer
usr/share/doc/customizer/changelog.gz
usr/share/doc/customizer/copyright
usr/share/fish/vendor_completions.d/customizer.fish
usr/share/lintian/overrides/customizer
usr/share/man/man1/customizer.1.gz
usr/share/zsh/vendor-completions/_customizer"
files=$(cd "$scratch/root" && find . ! -type d | sed 's|^\./||' | sort)
[ "$files" = "$expected" ] || fail "the package holds:"$'\n'"$files"
program=$scratch/root/usr/bin/customizer
if readelf -S "$program" | grep -q -E '\.symtab|\.debug_'; then
  fail "usr/bin/customizer is not stripped"
fi

version=$("$program" --version | sed -n 's/^customizer //p')
control_version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(zcat "$scratch/root/usr/share/doc/customizer/changelog.gz" |
  sed -n '1s/^customizer (\([^)]*\)).*/\1/p')
manual_version=$(zcat "$scratch/root/usr/share/man/man1/customizer.1.gz" |
  sed -n '/^\.TH /{s/^\.TH .*"customizer \([^"]*\)".*/\1/p;q}')
for other in "$control_version" "$changelog_version" "$manual_version"; do
  [ "$version" = "$other" ] || fail "versions: program $version, control $control_version," \
    "changelog $changelog_version, manual page $manual_version"
done
[ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "a static program depends on nothing"
for field in Section Priority Maintainer Description Installed-Size; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "no $field"
done

unzip -l "$zip"
listed=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||' | sort | paste -sd ' ')
[ "$listed" = "LICENSE.txt README.txt customizer.exe" ] || fail "the zip holds $listed"
for text in README.txt LICENSE.txt; do
  if unzip -p "$zip" "*/$text" | grep -q -v $'\r$'; then
    fail "$text has a line without CR LF"
  fi
done

[ "$failures" -eq 0 ] && echo "package and zip as they should be"
[ "$failures" -eq 0 ]
