// ornixcfg: the window's dialogues on the command line.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "cli/context.h"
#include "cli/file_commands.h"
#include "cli/gprs_commands.h"
#include "cli/link_commands.h"

int main(int argc, char** argv) {
    using namespace ornix::cli;
    Context context(argc, argv);
    CLI::App app("ornixcfg: configuration tool for the ORNIX APRS tracker", "ornixcfg");
    app.require_subcommand(1);
    app.add_option("--settings-dir", context.settings_dir,
                   "folder of VURComm.ini (default: $ORNIX_SETTINGS_DIR, else the user's "
                   "configuration folder)");
    register_link_commands(app, context);
    register_file_commands(app, context);
    register_gprs_commands(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? kExitDone : kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << "ornixcfg: " << error.what() << '\n';
        return kExitFailed;
    }
    return context.exit_code;
}
