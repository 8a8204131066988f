#include "programs/ornixcfg/link_commands.h"

#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <system_error>

#include "sim/pty_tracker.h"
#endif

#include "app/dialogues/dialogues.h"
#include "app/dialogues/verify.h"
#include "app/files/config_file.h"
#include "app/link/serial_control.h"
#include "app/window/catalogue.h"
#include "app/window/main_window.h"
#include "base/platform/text.h"
#include "domain/settings/port_settings.h"
#include "programs/ornixcfg/console.h"
#include "programs/ornixcfg/field_commands.h"
#include "programs/ornixcfg/file_arguments.h"
#include "programs/ornixcfg/messages.h"
#include "programs/ornixcfg/session.h"

namespace ornix::programs {

namespace {

constexpr const char* kPartialConfiguration =
    "the tracker may now hold a partial configuration: write it again";

struct PortOptions {
    std::string port;
    std::string file;
    bool json = false;              // read: JSON fields in place of a configuration file
    std::vector<std::string> sets;  // write: FIELD=VALUE overrides
    bool verify = false;            // write: read back and compare
};

bool is_com_name(const std::string& port) {
    return port.starts_with("COM") && port.size() > 3 &&
           port.find_first_not_of("0123456789", 3) == std::string::npos;
}

// Read Config on the port; true when the whole configuration came.
bool read_tracker(Session& s, const std::string& port) {
    s.program.window.com_port.set_text(base::from_utf8(port));
    return s.run([&s] { return app::read_config(s.program); });
}

int ports_command() {
    for (const auto& info : serial_ports()) {
        std::cout << info.name << '\t' << info.device << '\t' << app::port_details(info);
        if (!info.accessible) std::cout << " [" << base::to_utf8(app::no_access_hint(info)) << ']';
        std::cout << '\n';
    }
    return kExitDone;
}

int read_command(Context& context, const PortOptions& options) {
    const auto port = command_port(context, options.port);
    if (!port) return kExitUsage;
    // A target the read's result could not replace is refused before the port is opened.
    if (!is_standard_output(options.file)) {
        if (auto refusal = app::replace_refusal(path_argument(options.file))) {
            print_error(*refusal);
            return kExitFailed;
        }
    }
    Session s(context, "read");
    if (!read_tracker(s, *port)) return s.failure_exit(nullptr);
    if (!options.json) return save_editor(s.program.window, options.file) ? kExitDone : kExitFailed;
    const std::string json = fields_json(s.program.window);
    if (is_standard_output(options.file)) {
        std::cout << json << std::flush;
        return std::cout ? kExitDone : kExitFailed;
    }
    if (auto failure = app::write_file_replacing(path_argument(options.file), json)) {
        print_error(*failure);
        return kExitFailed;
    }
    return kExitDone;
}

// The tracker read back after a write, compared record by record with what was sent.
int verify_write(Session& s) {
    auto& w = s.program.window;
    const auto sent = app::sent_configuration(w);
    print_note("Verifying: reading the tracker back");
    if (!s.run([&s] { return app::read_config(s.program); })) {
        print_error("verify: the tracker could not be read back");
        return s.failure_exit(nullptr);
    }
    const auto found = app::mismatches(sent, w);
    for (const auto& m : found) {
        std::cout << m.field << ": written \"" << base::to_utf8(m.written) << "\", read back \""
                  << base::to_utf8(m.read_back) << "\"\n";
    }
    if (found.empty())
        print_note("Verified: the tracker holds what was written");
    else
        print_error("verify: the tracker holds settings other than written");
    if (auto text = app::not_sent_text(app::not_sent(sent, w)); !text.empty())
        print_note(base::to_utf8(text));
    return found.empty() ? kExitDone : kExitFailed;
}

// Read first (the tracker must be in setup and the editor must carry its model's rules), then
// load the file, then Write Config.
int write_command(Context& context, const PortOptions& options) {
    const auto port = command_port(context, options.port);
    if (!port) return kExitUsage;
    // Read once: standard input can be read only once, and a file changed between the checks
    // and the write must not be written unchecked.
    std::string bytes;
    if (auto failure = read_settings_input(options.file, bytes)) {
        print_error(*failure);
        return kExitFailed;
    }
    // Refused before the port is opened: a file that is not a settings file, or one whose
    // settings do not all apply, would send the tracker some of its own values back; and every
    // override is checked on the file's own settings before anything is sent.
    {
        domain::FieldStore trial = app::store_at_start();
        if (load_settings_bytes(trial, options.file, bytes) != app::LoadOutcome::clean) {
            return kExitFailed;
        }
        if (auto refused = apply_overrides(trial, options.sets); !refused.empty()) {
            print_error(refused);
            return kExitUsage;
        }
    }
    Session s(context, "write");
    // A tracker that leaves records out can still be written: the write refuses while it would
    // send one of them without a value from the file.
    if (!read_tracker(s, *port) && s.outcome().kind != app::Outcome::Kind::incomplete) {
        return s.failure_exit(nullptr);
    }
    auto& w = s.program.window;
    // Load file, as its button does behind the dialog; anything but a clean load stops here.
    if (load_into_window(w, options.file, bytes) != app::LoadOutcome::clean) {
        return kExitFailed;
    }
    apply_overrides(w, options.sets);
    if (!s.run([&s] { return app::write_config(s.program); }))
        return s.failure_exit(kPartialConfiguration);
    return options.verify ? verify_write(s) : kExitDone;
}

#ifndef _WIN32
constexpr const char* kSimulateHelp =
    "run a virtual tracker on a pseudo-terminal for trying the other commands without one; "
    "prints its device path (use it as --port) and runs until stopped";

int simulate_command(const std::string& link) {
    // Taken by sigwait below; blocked before the tracker's thread starts, so it inherits that.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop_signals, sig);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::unique_ptr<sim::PtyTracker> tracker;
    try {
        tracker = std::make_unique<sim::PtyTracker>(sim::TrackerOptions{}, path_argument(link));
    } catch (const std::system_error& error) {
        print_error(std::string("cannot start the virtual tracker: ") + error.what());
        return kExitFailed;
    }
    std::cout << tracker->device() << std::endl;
    print_note("Virtual tracker on " + tracker->device() + "; stop it with Ctrl-C");
    int sig = 0;
    sigwait(&stop_signals, &sig);
    tracker->stop();
    return kExitDone;
}
#else
constexpr const char* kSimulateHelp =
    "not on Windows: the virtual tracker needs a pseudo-terminal, which Windows lacks (run it "
    "on Linux)";

int simulate_command(const std::string&) {
    print_error("the virtual tracker needs pseudo-terminals, which this system lacks");
    return kExitFailed;
}
#endif

}  // namespace

// Read Config keeps "COMn" (and, on POSIX, an absolute device path) and quietly uses COM1 for
// anything else; on the command line a mistyped port is an error instead, a relative path is
// made absolute, and "com5" is COM5, as Windows takes its port names in any case.
std::string check_port(std::string& port) {
    std::string com_name = port;
    for (std::size_t i = 0; i < 3 && i < com_name.size(); ++i) {
        com_name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(com_name[i])));
    }
    if (is_com_name(com_name)) {
        port = com_name;
        return {};
    }
#ifdef _WIN32
    return "expected COMn";
#else
    if (port.find('/') == std::string::npos) return "expected a device path (/dev/ttyUSB0) or COMn";
    port = std::filesystem::absolute(port).lexically_normal().string();
    return {};
#endif
}

void add_port_option(CLI::App& command, std::string& port) {
    command
        .add_option("--port", port,
                    "serial port: a device path or COMn (default: the port last used, kept in "
                    "VURComm.ini in the settings folder)")
        ->type_name("PORT")
        ->transform(CLI::Validator(check_port, ""));
    command.add_flag_callback(
        "--prefix-port", want_port_prefix,
        "begin every line on standard error with the port (\"/dev/ttyUSB0: \"), for trackers "
        "written side by side");
}

std::optional<std::string> command_port(const Context& context, const std::string& given) {
    std::string port = given;
    if (port.empty()) {
        const auto file = domain::settings_file(context.settings_folder());
        port =
            base::to_utf8(domain::read_ini(domain::kPortSettingsSection, domain::kKeyPortNo, file));
        const std::string where = base::to_utf8(app::path_text(file));
        if (port.empty()) {
            print_error("no --port given, and no port is kept in " + where +
                        ": give --port PORT ('ornixcfg ports' lists the serial ports, 'ornixcfg "
                        "detect' finds the tracker's)");
            return std::nullopt;
        }
        if (const std::string refused = check_port(port); !refused.empty()) {
            print_error("the port kept in " + where + ", \"" + port + "\", is not a port (" +
                        refused + "): give --port PORT");
            return std::nullopt;
        }
        print_note("Port " + port + " (the one last used)");
    }
    if (port_prefix_wanted()) prefix_lines_with_port(port);
    return port;
}

void register_link_commands(CLI::App& app, Context& context) {
    auto* ports = app.add_subcommand(
        "ports", "list the serial ports found, one per line: NAME<TAB>DEVICE<TAB>DESCRIPTION");
    ports->callback([&context] { context.exit_code = ports_command(); });

    auto read_options = std::make_shared<PortOptions>();
    auto* read =
        app.add_subcommand("read",
                           "read the tracker's settings and save them as a configuration file; "
                           "switch the tracker off and on when \"Please restart ORNIX\" appears");
    add_port_option(*read, read_options->port);
    read->add_option("-o,--output", read_options->file,
                     "configuration file to write (stdout when absent or -)");
    read->add_flag("--json", read_options->json,
                   "write the fields as one JSON object (as 'show --json') instead");
    read->callback(
        [&context, read_options] { context.exit_code = read_command(context, *read_options); });

    auto write_options = std::make_shared<PortOptions>();
    auto* write = app.add_subcommand(
        "write",
        "write the settings of configuration file FILE to the tracker: first a read (switch the "
        "tracker off and on when asked), then FILE over it, then every record; exit 0 only when "
        "the tracker confirmed (\"Write successful !\")");
    add_port_option(*write, write_options->port);
    write->add_option("FILE", write_options->file, "configuration file to write to the tracker")
        ->required();
    write
        ->add_option("--set", write_options->sets,
                     "FIELD=VALUE: change a field of FILE before writing, through the same rules "
                     "as typing (repeatable; see 'fields'); a refused value sends nothing")
        ->type_name("FIELD=VALUE");
    write->add_flag("--verify", write_options->verify,
                    "read the tracker back after the write and print each field that differs "
                    "(name, written, read back); exit 1 if any");
    write->callback(
        [&context, write_options] { context.exit_code = write_command(context, *write_options); });

    auto link = std::make_shared<std::string>();
    auto* simulate = app.add_subcommand("simulate", kSimulateHelp);
    simulate->add_option("--link", *link, "also make PATH a symbolic link to the device")
        ->type_name("PATH");
    simulate->callback([&context, link] { context.exit_code = simulate_command(*link); });
}

}  // namespace ornix::programs
