// ornixcfg: the window's dialogues on the command line. The entry point is the host's
// (console.h).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/files/config_file.h"
#include "base/platform/text.h"
#include "programs/ornixcfg/console.h"
#include "programs/ornixcfg/context.h"
#include "programs/ornixcfg/field_commands.h"
#include "programs/ornixcfg/file_commands.h"
#include "programs/ornixcfg/gprs_commands.h"
#include "programs/ornixcfg/link_commands.h"
#include "programs/ornixcfg/messages.h"

namespace {

// The command the parse got as far as: ornixcfg itself, a command, or gprs's read or write.
const CLI::App& deepest_command(const CLI::App& app) {
    const CLI::App* level = &app;
    while (!level->get_subcommands().empty()) level = level->get_subcommands().front();
    return *level;
}

// "ornixcfg gprs write" for gprs's write.
std::string command_line_name(const CLI::App& command) {
    const CLI::App* parent = command.get_parent();
    return parent ? command_line_name(*parent) + " " + command.get_name() : "ornixcfg";
}

// The commands a level offers; option groups are nameless subcommands.
std::vector<const CLI::App*> commands_of(const CLI::App& level) {
    return level.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); });
}

// For a command line whose command (or gprs's subcommand) is not one: the message naming what
// was typed and the nearest command, or nothing when the error is another. `left` is what the
// parse left over (a command falls what it cannot take through to ornixcfg).
std::optional<std::string> unknown_command(const CLI::App& level,
                                           const std::vector<std::string>& left) {
    const std::vector<const CLI::App*> commands = commands_of(level);
    if (commands.empty() || left.empty() || left.front().starts_with("-")) return std::nullopt;
    const std::string& typed = left.front();
    const std::string message = "unknown command '" + typed + "'";
    std::vector<std::string> names;
    for (const CLI::App* command : commands) names.push_back(command->get_name());
    if (const auto nearest = ornix::base::nearest_name(typed, names)) {
        return message + "; did you mean '" + *nearest + "'?";
    }
    return message + "; '" + command_line_name(level) + " --help' lists the commands";
}

// A command line that cannot run: the usage when no command was named (a script that lost
// its arguments must not pass for done, so this is a usage error too), else what is wrong.
int usage_error(const CLI::App& app, const CLI::ParseError& error) {
    using namespace ornix::programs;
    const CLI::App& level = deepest_command(app);
    const std::vector<std::string> left = app.remaining(true);
    if (!commands_of(level).empty() && left.empty()) {
        const CLI::App* parent = level.get_parent();
        std::cerr << level.help(parent ? command_line_name(*parent) : "");
        return kExitUsage;
    }
    if (const auto message = unknown_command(level, left)) {
        print_error(*message);
    } else {
        print_error(std::string(error.what()) + "; '" + command_line_name(level) +
                    " --help' describes " + (&level == &app ? "the commands" : "the command"));
    }
    return kExitUsage;
}

}  // namespace

namespace ornix::programs {

int run(int argc, char** argv) {
    const SystemTexts system = system_texts();
    // A file may be anywhere: its name alone does not say which one is meant.
    ornix::app::set_file_naming(ornix::app::FileNaming::path);
    Context context;
    CLI::App app("ornixcfg: configuration tool for the ORNIX APRS tracker", "ornixcfg");
    app.require_subcommand(1);
    // Options start with '-' on every system: a path such as /dev/ttyUSB0 is never one.
    app.allow_windows_style_options(false);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    // The options before the command may follow it too (ornixcfg read --quiet), as users type.
    app.fallthrough();
    app.add_option(
           "--settings-dir", context.settings_dir,
           "folder of the port settings file VURComm.ini (default: " + system.settings_folder + ")")
        ->type_name("DIR");
    app.add_option("--trace", context.trace_file,
                   "record every chunk that goes over the serial line in FILE: time in seconds, "
                   "direction, baud rate, hex and text (the APN password masked)")
        ->type_name("FILE");
    app.add_flag_callback("--quiet", set_quiet,
                          "print only errors on standard error, not the status texts and the "
                          "progress");
    app.set_version_flag("--version", "ornixcfg " ORNIX_VERSION " (" + system.version + ")");
    app.footer(
        "Each command runs what the desktop program's buttons run, with the same bytes and pauses\n"
        "on the serial line; the status texts the window would show go to standard error.\n" +
        system.port_names +
        "Without --port, the port the last command used (kept in VURComm.ini).\n"
        "A FILE of - is standard input; -o - (or no -o) is standard output.\n"
        "Errors begin with \"ornixcfg: \"; --quiet leaves only them on standard error.\n" +
        system.port_access +
        "Exit status: 0 done, 1 the operation failed (the reason is on standard error),\n"
        "2 usage error. 'ornixcfg COMMAND --help' describes a command.");
    register_link_commands(app, context);
    register_file_commands(app, context);
    register_gprs_commands(app, context);
    register_field_commands(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end the parse the same way.
        if (error.get_exit_code() == 0) return app.exit(error);
        return usage_error(app, error);
    } catch (const std::exception& error) {
        print_error(error.what());
        return kExitFailed;
    }
    return context.exit_code;
}

}  // namespace ornix::programs
