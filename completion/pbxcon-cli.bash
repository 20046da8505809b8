# Bash completion for pbxcon-cli: its commands, each command's options, file
# names where an option or operand takes a file, and serial devices for --port.
# It needs nothing from the bash-completion package.

# The serial devices an exchange may hang on: stable USB names first, then the
# serial ttys (not the virtual consoles tty0..tty63).
_pbxcon_cli_devices() {
  local device
  for device in /dev/serial/by-id/* /dev/tty[A-Z]*; do
    [[ -e $device ]] && printf '%s\n' "$device"
  done
}

# Adds to COMPREPLY the names that complete $1 from the lines of $2.
_pbxcon_cli_words() {
  local IFS=$'\n'
  COMPREPLY+=($(compgen -W "$2" -- "$1"))
}

# Adds file names that complete $1; with $2, only those matching it and
# directories.
_pbxcon_cli_files() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  if [[ -n $2 ]]; then
    COMPREPLY+=($(compgen -d -- "$1") $(compgen -f -X "!$2" -- "$1"))
  else
    COMPREPLY+=($(compgen -f -- "$1"))
  fi
}

# Whether option $1 takes a value.
_pbxcon_cli_takesValue() {
  case $1 in
    -o | --counters | --port | --password-file | --line | --cost | --currency | --heading) return 0 ;;
    --ledger | --exchange | --from | --to | --by | --history | --since | --from-history) return 0 ;;
  esac
  return 1
}

_pbxcon_cli() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  # Bash splits --option=value at the equals sign into three words.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  # The command (and counters' subcommand) and whether -- was given; the
  # values of options are no operands.
  local command= sub= endOfOptions=0 i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((endOfOptions)); then
      continue
    elif [[ $word == -- ]]; then
      endOfOptions=1
    elif [[ $word == = ]]; then
      ((i++))
    elif [[ $word == -* ]]; then
      [[ ${COMP_WORDS[i + 1]} != = ]] && _pbxcon_cli_takesValue "$word" && ((i++))
    elif [[ -z $command ]]; then
      command=$word
    elif [[ ($command == counters || $command == ledger) && -z $sub ]]; then
      sub=$word
    fi
  done

  # The value of an option: files, devices or nothing to offer.
  if ((!endOfOptions)) && [[ -n $command ]] && _pbxcon_cli_takesValue "$prev"; then
    case $prev in
      --port)
        _pbxcon_cli_words "$cur" "$(_pbxcon_cli_devices)"
        ((${#COMPREPLY[@]})) || _pbxcon_cli_files "$cur"
        return
        ;;
      -o)
        [[ $cur == "" || $cur == - ]] && COMPREPLY+=(-)
        if [[ $command == fetch ]]; then
          _pbxcon_cli_files "$cur" '*.[Ii][Cc]'
        else
          _pbxcon_cli_files "$cur"
        fi
        return
        ;;
      --counters | --password-file | --ledger)
        _pbxcon_cli_files "$cur"
        return
        ;;
      --history)
        local IFS=$'\n'
        compopt -o filenames 2>/dev/null
        COMPREPLY+=($(compgen -d -- "$cur"))
        return
        ;;
      --by)
        _pbxcon_cli_words "$cur" $'day\nmonth'
        return
        ;;
      --line | --cost | --currency | --heading | --exchange | --from | --to | --since | --from-history)
        return
        ;;
    esac
  fi

  if [[ -z $command ]]; then
    _pbxcon_cli_words "$cur" $'fetch\nsend\nreport\ncounters\nshow\ndiff\nledger\nbackup\nhistory\nhelp\n--help\n--version'
    return
  fi

  local options
  case $command in
    fetch) options='-o --counters --port --ledger --exchange' ;;
    send) options='--port --password-file --dry-run --force --from-history --history --exchange' ;;
    report) options='--port --counters --line --cost --currency --heading --csv -o --reset --password-file --ledger --exchange' ;;
    counters)
      if [[ -z $sub ]]; then
        _pbxcon_cli_words "$cur" reset
        return
      fi
      options='--line --port --password-file --ledger --exchange'
      ;;
    ledger)
      case $sub in
        '')
          _pbxcon_cli_words "$cur" $'report\nimport\nexchanges'
          return
          ;;
        report) options='--ledger --exchange --from --to --by --csv --json --html -o' ;;
        import) options='--ledger --exchange --cost --currency --heading' ;;
        exchanges) options='--ledger --json' ;;
        *) return ;;
      esac
      ;;
    backup) options='--history --exchange --port --history-adopt' ;;
    history) options='--history --since' ;;
    show) options='--json --port --textconv' ;;
    diff) options='--json --port --live' ;;
    help)
      _pbxcon_cli_words "$cur" $'fetch\nsend\nreport\ncounters\nshow\ndiff\nledger\nbackup\nhistory'
      return
      ;;
    *) return ;;
  esac

  if ((!endOfOptions)) && [[ $cur == -* ]]; then
    _pbxcon_cli_words "$cur" "$(printf '%s\n' $options -h --help --)"
    return
  fi
  # Operands: the configuration files of send, show and diff.
  case $command in
    send | show | diff) _pbxcon_cli_files "$cur" '*.[Ii][Cc]' ;;
    ledger) [[ $sub == import ]] && _pbxcon_cli_files "$cur" ;;
  esac
}

complete -F _pbxcon_cli pbxcon-cli
