# Prints the matches that zsh's completion offers for the command line $2, one a
# line, with the completion functions of folder $1: an interactive zsh on a
# pseudo-terminal is sent the line and a TAB, and reports what each compadd adds.
zmodload zsh/zpty
zpty shell zsh -f -i
zpty -w shell "fpath=(${(q)1} \$fpath); autoload -U compinit; compinit -u -D"
zpty -w shell 'bindkey "^I" complete-word; comppostfuncs=(exit)'
# The mark is made when it runs, so that the echo of this line holds none; the
# matches are shown unquoted.
zpty -w shell 'compadd() { local -a hits; builtin compadd -A hits "$@";
  (( $#hits )) && print -rl -- ${(U):-match:}${(Q)^hits}; builtin compadd "$@"; }'
zpty -w -n shell "$2"$'\t'
local line
while zpty -r shell line; do
  [[ $line == *MATCH:* ]] && print -r -- ${${line##*MATCH:}%%$'\r'*}
done
zpty -d shell
