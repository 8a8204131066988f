// ornixcfg: the window's dialogues on the command line.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "cli/context.h"
#include "cli/field_commands.h"
#include "cli/file_commands.h"
#include "cli/gprs_commands.h"
#include "cli/link_commands.h"

// Registers the commands, then lets the parser choose and run one; the command's callback leaves
// its result in context.exit_code.
int main(int argc, char** argv) {
    using namespace ornix::cli;
    Context context(argc, argv);
    CLI::App app("ornixcfg: configuration tool for the ORNIX APRS tracker", "ornixcfg");
    // Exactly one command: none at all is a parse error and ends as wrong usage.
    app.require_subcommand(1);
    app.add_option("--settings-dir", context.settings_dir,
                   "folder of the port settings file VURComm.ini (default: $ORNIX_SETTINGS_DIR, "
                   "else $XDG_CONFIG_HOME/ornix-config, else ~/.config/ornix-config)")
        ->type_name("DIR");
    app.footer(
        "Each command runs what the desktop program's buttons run, with the same bytes and pauses\n"
        "on the serial line; the status texts the window would show go to standard error.\n"
#ifdef _WIN32
        "PORT is a port name: COM1, COM2, ...\n"
#else
        "PORT is a device path (/dev/ttyUSB0, /dev/pts/3) or COMn (COM1 is /dev/ttyS0).\n"
#endif
#ifdef __linux__
        "A port that cannot be opened for lack of permission: add your user to the dialout\n"
        "group (sudo usermod -aG dialout $USER) and log in again.\n"
#endif
        "Exit status: 0 done, 1 the operation failed (the reason is on standard error),\n"
        "2 usage error. 'ornixcfg COMMAND --help' describes a command.");
    register_link_commands(app, context);
    register_file_commands(app, context);
    register_gprs_commands(app, context);
    register_field_commands(app, context);
    try {
        // The callbacks run inside this call, so exceptions thrown by a command arrive below as
        // well.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // A request for help is also thrown as a ParseError, with code 0, and counts as done; the
        // parser's various other codes become one usage status. This handler must come first, as
        // ParseError derives from std::exception.
        return app.exit(error) == 0 ? kExitDone : kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << "ornixcfg: " << error.what() << '\n';
        return kExitFailed;
    }
    return context.exit_code;
}
