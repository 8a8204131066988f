// ornixcfg: the window's dialogues on the command line.
#include <CLI/CLI.hpp>

#include <QtGlobal>

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/platform/text.h"
#include "programs/ornixcfg/context.h"
#include "programs/ornixcfg/field_commands.h"
#include "programs/ornixcfg/file_commands.h"
#include "programs/ornixcfg/gprs_commands.h"
#include "programs/ornixcfg/link_commands.h"

namespace {

// For a command line whose command (or gprs's subcommand) is not one: the message naming what
// was typed and the nearest command, or nothing when the error is another.
std::optional<std::string> unknown_command(const CLI::App& app) {
    // With no argument, get_subcommands() gives the commands met while parsing, so this goes down
    // to the deepest one reached: for "gprs foo" that is gprs, and foo is what it could not match.
    const CLI::App* level = &app;
    while (!level->get_subcommands().empty()) level = level->get_subcommands().front();
    // Option groups are nameless subcommands.
    const std::vector<const CLI::App*> commands =
        level->get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); });
    const std::vector<std::string> left = level->remaining();
    // Returning nothing leaves the report to CLI11: there is no command to suggest here, no word
    // was left over, or the first word left over is an option.
    if (commands.empty() || left.empty() || left.front().starts_with("-")) return std::nullopt;
    const std::string& typed = left.front();
    const std::string message = "unknown command '" + typed + "'";
    std::vector<std::string> names;
    for (const CLI::App* command : commands) names.push_back(command->get_name());
    if (const auto nearest = ornix::base::nearest_name(typed, names)) {
        return message + "; did you mean '" + *nearest + "'?";
    }
    // The hint names the level where the word failed: "ornixcfg gprs foo" points to 'ornixcfg gprs
    // --help', a wrong first word to 'ornixcfg --help'.
    const std::string help = level == &app ? "ornixcfg" : "ornixcfg " + level->get_name();
    return message + "; '" + help + " --help' lists the commands";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ornix::programs;
    // Options below are bound by reference to its fields, so it must outlive app; declared first,
    // it is destroyed last.
    Context context(argc, argv);
    CLI::App app("ornixcfg: configuration tool for the ORNIX APRS tracker", "ornixcfg");
    // Exactly one command is needed: a bare "ornixcfg" is a parse error and ends in kExitUsage.
    app.require_subcommand(1);
    app.add_option("--settings-dir", context.settings_dir,
                   "folder of the port settings file VURComm.ini (default: $ORNIX_SETTINGS_DIR, "
                   "else $XDG_CONFIG_HOME/ornix-config, else ~/.config/ornix-config)")
        ->type_name("DIR");
    app.add_option("--trace", context.trace_file,
                   "record every chunk that goes over the serial line in FILE: time in ms, "
                   "direction, baud rate, hex and text (the APN password masked)")
        ->type_name("FILE");
    app.set_version_flag("--version", [] {
        return std::string("ornixcfg " ORNIX_VERSION " (Qt ") + qVersion() + ")";
    });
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
    // All commands must be registered before parse(), which can match only what it already knows.
    register_link_commands(app, context);
    register_file_commands(app, context);
    register_gprs_commands(app, context);
    register_field_commands(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Asked first, because a mistyped command gets a clearer message here than the general one
        // from CLI11.
        if (const auto message = unknown_command(app)) {
            std::cerr << "ornixcfg: " << *message << '\n';
            return kExitUsage;
        }
        // Help and version requests arrive as ParseError too; exit() prints their text and returns
        // 0. For real errors it prints the message and returns one of CLI11's own codes, which is
        // folded into kExitUsage.
        return app.exit(error) == 0 ? kExitDone : kExitUsage;
    } catch (const std::exception& error) {
        // Whatever else is thrown out of parse() counts as a failed operation, not as a usage
        // error.
        std::cerr << "ornixcfg: " << error.what() << '\n';
        return kExitFailed;
    }
    return context.exit_code;
}
