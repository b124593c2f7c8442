#!/usr/bin/env bash
# The completions for bash, zsh and fish, each asked for the same command lines in
# a folder of edit files, data files, another file and folders.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
completions=$source_dir/completions
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p editor/sub plain spaced
touch editor/ED.ARY editor/other.ary editor/mine.DAT editor/notes.txt plain/notes.txt \
  "spaced/my ed.ary" spaced/notes.txt

# The folder, the command line typed up to the cursor, and the matches expected.
cases=(
  'editor|customizer --ch|--check'
  'editor|customizer --ke|--keep-keys'
  'editor|customizer --cl|--clear-keys'
  'editor|customizer --se|--set'
  'editor|customizer --ge|--get'
  'editor|customizer --set |'
  'editor|customizer --set tab |ED.ARY other.ary sub'
  'editor|customizer --get |'
  'editor|customizer --get tab |ED.ARY other.ary sub'
  'editor|customizer --diff --set tab |ED.ARY other.ary sub'
  'editor|customizer --check --j|--json'
  'editor|customizer --b|--backup'
  'editor|customizer --backup=|existing numbered'
  'editor|customizer --backup=n|numbered'
  'editor|customizer --cod|--codepage'
  'editor|customizer -C 86|860 863 865 866'
  'editor|customizer --codepage cp8|cp850 cp852 cp857 cp860 cp863 cp865 cp866'
  'editor|customizer -C sh|shift_jis'
  'editor|customizer -C 437 |ED.ARY other.ary sub'
  'editor|customizer --codepage 932 ED.ARY |mine.DAT sub'
  'editor|customizer ED.ARY -C 850 m|mine.DAT'
  'editor|customizer ed --qu|--quiet'
  'editor|customizer ed --verb|--verbose'
  'editor|customizer --outp|--output'
  'editor|customizer ed -o |ED.ARY other.ary sub'
  'editor|customizer --output out.ary ED.ARY |mine.DAT sub'
  'editor|customizer --check --col|--color'
  'editor|customizer -V --vers|--version'
  'editor|customizer |ED.ARY other.ary sub'
  'editor|customizer ed |mine.DAT sub'
  'editor|customizer --diff ED.ARY m|mine.DAT'
  'editor|customizer --check |mine.DAT sub'
  'editor|customizer --show |ED.ARY other.ary sub'
  'editor|customizer mine.DAT --show |ED.ARY other.ary sub'
  'editor|customizer -- ED.ARY |mine.DAT sub'
  'editor|customizer -- --|'
  'plain|customizer |notes.txt'
  'plain|customizer x.ary |notes.txt'
  'spaced|customizer |my ed.ary'
)

bash_matches() {
  # shellcheck disable=SC2016
  bash -c 'source "$1"; read -ra COMP_WORDS <<< "$2"; [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _customizer; printf "%s\n" "${COMPREPLY[@]}"' \
    bash "$completions/customizer.bash" "$1"
}
zsh_matches() { zsh -f "$source_dir/tests/complete.zsh" "$completions" "$1"; }
fish_matches() {
  # shellcheck disable=SC2016
  fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$completions/customizer.fish" "$1" |
    cut -f 1
}

failures=0
for shell in bash zsh fish; do
  for case in "${cases[@]}"; do
    IFS='|' read -r folder line expected <<< "$case"
    # Folders as bare names, and an option's value without the option before
    # its "=" (fish offers "--backup=" beside "--backup" too), whichever shell;
    # the matches sorted, a blank between.
    got=$(cd "$folder" && "${shell}_matches" "$line" |
      sed -e 's|/$||' -e '/^--[a-z-]*=$/d' -e 's|^--[a-z-]*=||' | sort -u | paste -sd ' ')
    if [ "$got" != "$expected" ]; then
      echo "$shell: \"$line\": expected \"$expected\", got \"$got\""
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ] && echo "bash, zsh and fish complete every case"
[ "$failures" -eq 0 ]
