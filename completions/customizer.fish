# fish completion for customizer: its options, and for a name the edit files
# (*.ARY) or the data files (*.DAT), in any case, with the folders; where the
# folder holds none of those, any file.

# "edit" or "data": the kind of name being typed, as the program takes its names.
# --check names a data file, --show, --set and --get an edit file, and the first
# and second names of a run are the edit file and the data file; "value" for the
# word after --set or --get; the word after -o or --output is named as an edit
# file.
function __customizer_name_kind
    set -l names 0
    set -l mode
    set -l options yes
    set -l value_next
    set -l value no
    set -l output_next
    for word in (commandline -opc)[2..-1]
        if test $value = yes
            set value no
            continue
        end
        if test $options = no
            set names (math $names + 1)
            continue
        end
        if set -q value_next[1]
            set -e value_next
            continue
        end
        if set -q output_next[1]
            set -e output_next
            continue
        end
        switch $word
            case --
                set options no
            case --check
                set mode check
            case --show --set=\* --get=\*
                set mode show
            case -C --codepage
                # The code page is the next word.
                set value_next yes
            case --set --get
                set mode show
                set value yes
            case -o --output
                set output_next yes
            case '-?*'
            case '*'
                set names (math $names + 1)
        end
    end
    if test $value = yes
        echo value
    else if set -q output_next[1]
        echo edit
    else if test "$mode" = check; or test "$mode" != show -a $names -eq 1
        echo data
    else
        echo edit
    end
end

function __customizer_names
    test (__customizer_name_kind) = value; and return
    set -l suffix '\.ary$'
    test (__customizer_name_kind) = data; and set suffix '\.dat$'
    set -l files (complete -C "__fish_command_without_completions "(commandline -ct))
    set -l wanted (string match -rie -- $suffix $files)
    if set -q wanted[1]
        printf '%s\n' $wanted (string match -re -- '/$' $files)
    else
        printf '%s\n' $files
    end
end

# Whether the word being typed is the code page after -C or --codepage.
function __customizer_after_codepage
    set -l words (commandline -opc)
    contains -- $words[-1] -C --codepage
end

complete -c customizer -f
complete -c customizer -n 'not string match -q -- "-*" (commandline -ct)
        and not __customizer_after_codepage' \
    -a '(__customizer_names)'
complete -c customizer -l check -d 'check a data file; write nothing'
complete -c customizer -l show -d "print an edit file's settings as a data file"
complete -c customizer -l diff -d 'show what the run changes'
complete -c customizer -l backup -a 'numbered existing' \
    -d 'keep the old edit file, its name ending in SUFFIX or a number (numbered, existing)'
complete -c customizer -l keep-keys -d 'keep the keys that the data file does not name'
complete -c customizer -l clear-keys -d 'empty the keys that the data file does not name'
complete -c customizer -l set -d 'apply a setting line given here (--set LINE)'
complete -c customizer -l get -d 'print one setting (--get KEYWORD)'
complete -c customizer -s C -l codepage -x -d 'read and write key text in UTF-8, stored in code page CP' \
    -a '437 850 852 857 860 863 865 866 932 cp437 ibm437 cp850 ibm850 cp852 ibm852 cp857 ibm857
        cp860 ibm860 cp863 ibm863 cp865 ibm865 cp866 ibm866 cp932 shift_jis sjis ms932
        windows-31j list'
complete -c customizer -l json -d 'with --check, each setting line as a JSON object'
complete -c customizer -s q -l quiet -d 'print nothing on success'
complete -c customizer -s v -l verbose -d 'name the files opened and what was written'
complete -c customizer -s o -l output -d 'write the customised edit file to FILE, - for standard output'
complete -c customizer -l color -d 'colour the diagnostics and the diff: always, never or auto'
complete -c customizer -s h -l help -d 'print a short usage text'
complete -c customizer -s V -l version -d 'print the version'
complete -c customizer -n 'string match -q -- "-*" (commandline -ct)
        and not contains -- -- (commandline -opc)' -a -- \
    -d 'end the options: what follows are names'
