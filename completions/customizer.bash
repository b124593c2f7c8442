# bash completion for customizer: its options, and for a name the edit files
# (*.ARY) or the data files (*.DAT), in any case, with the folders; where the
# folder holds none of those, any file.

# The code pages that --codepage (-C) takes, by number and by name.
_customizer_code_pages='437 850 852 857 860 863 865 866 932 cp437 ibm437 cp850 ibm850
  cp852 ibm852 cp857 ibm857 cp860 ibm860 cp863 ibm863 cp865 ibm865 cp866 ibm866 cp932
  shift_jis sjis ms932 windows-31j list'

# The kind of name the word at COMP_CWORD is: "edit" or "data", as the program
# takes its names: --check names a data file, --show, --set and --get an edit
# file, and the first and second names of a run are the edit file and the data
# file; the output file (-o, --output) is named as an edit file. Prints "option"
# for an option, "codepage" for the value of --codepage or -C, "backup" for the
# value of --backup= (which bash may have split at the "="), "none" for the
# value of --color=, of --set, of --get and of --output=.
_customizer_word_kind() {
  local i word names=0 mode='' options=yes
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $options == no ]]; then
      ((names++))
    else
      case $word in
        --) options=no ;;
        --check) mode=check ;;
        --show) mode=show ;;
        # The code page is the next word, or follows an "=".
        -C) ((i++)) ;;
        --codepage) [[ ${COMP_WORDS[i + 1]} == = ]] || ((i++)) ;;
        # The output file's name is the next word, and no name of the run.
        -o | --output) ((i++)) ;;
        --set | --get)
          mode=show
          # The next word is the option's value, unless it follows "=".
          [[ ${COMP_WORDS[i + 1]} == = ]] || ((i++))
          ;;
        -?* | =) ;;
        *) [[ ${COMP_WORDS[i - 1]} == = ]] || ((names++)) ;;
      esac
    fi
  done
  local cur=${COMP_WORDS[COMP_CWORD]}
  local previous=${COMP_WORDS[COMP_CWORD - 1]} before=${COMP_WORDS[COMP_CWORD - 1]}
  [[ $before == = ]] && before=${COMP_WORDS[COMP_CWORD - 2]}
  if [[ $options == yes && ($before == -C || $before == --codepage) ]]; then
    echo codepage
  elif [[ $options == yes && ($previous == -o || $previous == --output) ]]; then
    echo edit
  elif [[ $options == yes && ($cur == --backup=* || ($before == --backup &&
    ($cur == = || $previous == =))) ]]; then
    echo backup
  elif [[ $cur == = || $previous == = || $previous == --set || $previous == --get ]]; then
    echo none
  elif [[ $options == yes && $cur == -* ]]; then
    echo option
  elif [[ $mode == check || ($mode != show && $names -eq 1) ]]; then
    echo data
  else
    echo edit
  fi
}

_customizer() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local kind
  kind=$(_customizer_word_kind)
  COMPREPLY=()
  case $kind in
    none) return ;;
    codepage)
      [[ $cur == = ]] && cur=''
      mapfile -t COMPREPLY < <(compgen -W "$_customizer_code_pages" -- "$cur")
      return
      ;;
    backup)
      # A suffix is the user's own; the two ways of numbering are offered.
      local prefix=''
      [[ $cur == = ]] && cur=''
      [[ $cur == --backup=* ]] && prefix=--backup= && cur=${cur#--backup=}
      mapfile -t COMPREPLY < <(compgen -P "$prefix" -W 'numbered existing' -- "$cur")
      return
      ;;
    option)
      mapfile -t COMPREPLY < <(compgen -W '--check --show --diff --backup --keep-keys
        --clear-keys --set --get --json --codepage -C --quiet -q --verbose -v --output -o
        --color --help -h --version -V --' -- "$cur")
      return
      ;;
  esac
  local extension=.ary
  [[ $kind == data ]] && extension=.dat
  local name files wanted=() folders=()
  mapfile -t files < <(compgen -f -- "$cur")
  for name in "${files[@]}"; do
    if [[ -d $name ]]; then
      folders+=("$name")
    elif [[ ${name,,} == *"$extension" ]]; then
      wanted+=("$name")
    fi
  done
  if ((${#wanted[@]})); then
    COMPREPLY=("${wanted[@]}" "${folders[@]}")
  else
    COMPREPLY=("${files[@]}")
  fi
}

complete -o filenames -F _customizer customizer
