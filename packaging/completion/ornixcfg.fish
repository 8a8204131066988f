# fish completion for ornixcfg: the commands, the options every command shares, the serial
# ports for --port, files elsewhere. Commands are read from the program's own --help.
function __ornixcfg_commands
    ornixcfg $argv --help 2>/dev/null | awk '/^Subcommands:$/ { inside = 1; next } /^$/ { inside = 0 } inside && /^  [^ ]/ { print $1 }'
end

complete -c ornixcfg -n __fish_use_subcommand -f -a '(__ornixcfg_commands)'
complete -c ornixcfg -n '__fish_seen_subcommand_from gprs; and not __fish_seen_subcommand_from read write' -f -a '(__ornixcfg_commands gprs)'
complete -c ornixcfg -n __fish_use_subcommand -l settings-dir -r -a '(__fish_complete_directories)'
complete -c ornixcfg -n __fish_use_subcommand -l trace -r -F
complete -c ornixcfg -n __fish_use_subcommand -l version
complete -c ornixcfg -s h -l help
complete -c ornixcfg -l port -r -f -a '(ornixcfg ports 2>/dev/null | cut -f2)'
complete -c ornixcfg -s o -l output -r -F
