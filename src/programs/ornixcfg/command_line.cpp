// ornixcfg: the window's dialogues on the command line. The entry point is the host's
// (console.h).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "programs/ornixcfg/console.h"
#include "programs/ornixcfg/context.h"
#include "programs/ornixcfg/field_commands.h"
#include "programs/ornixcfg/file_commands.h"
#include "programs/ornixcfg/gprs_commands.h"
#include "programs/ornixcfg/link_commands.h"

namespace {

// Letters to add, drop or change to turn a into b.
std::size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// For a command line whose command (or gprs's subcommand) is not one: the message naming what
// was typed and the nearest command, or nothing when the error is another.
std::optional<std::string> unknown_command(const CLI::App& app) {
    const CLI::App* level = &app;
    while (!level->get_subcommands().empty()) level = level->get_subcommands().front();
    // Option groups are nameless subcommands.
    const std::vector<const CLI::App*> commands =
        level->get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); });
    const std::vector<std::string> left = level->remaining();
    if (commands.empty() || left.empty() || left.front().starts_with("-")) return std::nullopt;
    const std::string& typed = left.front();
    const std::string message = "unknown command '" + typed + "'";
    std::string nearest;
    std::size_t best = 3;  // further than two letters away is no longer a typo
    for (const CLI::App* command : commands) {
        const std::size_t distance = edit_distance(typed, command->get_name());
        if (distance < best) {
            best = distance;
            nearest = command->get_name();
        }
    }
    if (!nearest.empty()) return message + "; did you mean '" + nearest + "'?";
    const std::string help = level == &app ? "ornixcfg" : "ornixcfg " + level->get_name();
    return message + "; '" + help + " --help' lists the commands";
}

}  // namespace

namespace ornix::programs {

int run(int argc, char** argv) {
    const SystemTexts system = system_texts();
    Context context;
    CLI::App app("ornixcfg: configuration tool for the ORNIX APRS tracker", "ornixcfg");
    app.require_subcommand(1);
    // Options start with '-' on every system: a path such as /dev/ttyUSB0 is never one.
    app.allow_windows_style_options(false);
    app.add_option(
           "--settings-dir", context.settings_dir,
           "folder of the port settings file VURComm.ini (default: " + system.settings_folder + ")")
        ->type_name("DIR");
    app.add_option("--trace", context.trace_file,
                   "record every chunk that goes over the serial line in FILE: time in ms, "
                   "direction, baud rate, hex and text (the APN password masked)")
        ->type_name("FILE");
    app.set_version_flag("--version", "ornixcfg " ORNIX_VERSION " (" + system.version + ")");
    app.footer(
        "Each command runs what the desktop program's buttons run, with the same bytes and pauses\n"
        "on the serial line; the status texts the window would show go to standard error.\n" +
        system.ports +
        "Exit status: 0 done, 1 the operation failed (the reason is on standard error),\n"
        "2 usage error. 'ornixcfg COMMAND --help' describes a command.");
    register_link_commands(app, context);
    register_file_commands(app, context);
    register_gprs_commands(app, context);
    register_field_commands(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (const auto message = unknown_command(app)) {
            std::cerr << "ornixcfg: " << *message << '\n';
            return kExitUsage;
        }
        return app.exit(error) == 0 ? kExitDone : kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << "ornixcfg: " << error.what() << '\n';
        return kExitFailed;
    }
    return context.exit_code;
}

}  // namespace ornix::programs
