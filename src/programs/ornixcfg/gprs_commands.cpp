#include "programs/ornixcfg/gprs_commands.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/dialogues/gprs_page.h"
#include "app/link/serial_control.h"
#include "base/platform/text.h"
#include "domain/gprs/passcode.h"
#include "domain/settings/port_settings.h"
#include "programs/ornixcfg/link_commands.h"
#include "programs/ornixcfg/session.h"

namespace ornix::programs {

namespace {

// The module answers the last query of a sequence after the sequence has ended; "Save and
// Write" gives that answer this long, and so does the command line after a page selection.
constexpr std::uint32_t kLastReplyMs = 500;

struct GprsOptions {
    std::string port;
    std::optional<std::string> callsign;
    std::optional<std::string> ssid;
    std::optional<std::string> passcode;
    std::optional<std::string> server;
    std::optional<std::string> apn;
    std::optional<std::string> apn_user;
    bool apn_password_stdin = false;
    bool show_password = false;
};

// The page's sequences open the port the settings file names.
void use_port(app::Program& p, const std::string& port) {
    const std::u16string name = base::from_utf8(port);
    p.window.com_port.set_text(name);
    domain::write_ini(domain::kPortSettingsSection, domain::kKeyPortNo, name, p.settings_file());
}

// Selecting the GPRS SETUP page switches the link to the module and queries it. False when
// the module did not answer or the port failed (the page monitor says why).
bool enter_gprs_page(Session& s) {
    if (!s.run([&s] { return app::enter_gprs_page(s.program); })) return false;
    // The answer to the last query comes after the sequence.
    app::wait_ms(s.program, kLastReplyMs);
    return s.host.serial().is_open();
}

// Back to RF RADIO: the tracker takes its own commands again and the port closes. False when
// "GPRS0" could not be sent.
bool leave_gprs_page(Session& s) {
    return s.run([&s] { return app::leave_gprs_page(s.program); });
}

// The APN password as asterisks, one a character, unless asked for in clear: a terminal's
// scrollback and a pasted output are read by others.
void print_page(const app::MainWindow& w, bool show_password) {
    const std::pair<const char*, const base::EditableText*> fields[] = {
        {"callsign", &w.gprs_callsign}, {"ssid", &w.gprs_ssid},
        {"passcode", &w.passcode},      {"server", &w.server},
        {"port", &w.server_port},       {"apn", &w.apn},
        {"apn_user", &w.apn_user},      {"apn_password", &w.apn_password},
    };
    for (const auto& [name, field] : fields) {
        std::u16string text = field->text();
        if (field == &w.apn_password && !show_password) text.assign(text.size(), u'*');
        std::cout << name << '=' << base::to_utf8(text) << '\n';
    }
    std::cout.flush();
}

// Typed in as the user would, so the page's own input rules apply (upper-case callsign).
template <typename Box>
void type_into(Box& box, const std::string& text) {
    box.set_text(u"");
    box.type(base::from_utf8(text));
}

std::string read_password(std::istream& in) {
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

int gprs_read_command(Context& context, const GprsOptions& options) {
    const auto port = command_port(context, options.port);
    if (!port) return kExitUsage;
    Session s(context, "gprs read");
    use_port(s.program, *port);
    if (!enter_gprs_page(s)) {
        // The failure is told before leaving the page replaces the outcome.
        const int status = s.failure_exit(nullptr);
        leave_gprs_page(s);
        return status;
    }
    print_page(s.program.window, options.show_password);
    return leave_gprs_page(s) ? kExitDone : s.failure_exit(nullptr);
}

int gprs_write_command(Context& context, const GprsOptions& options) {
    // A login the server would not verify is refused before the port is opened. Without
    // --passcode the page fills in the callsign's; without --callsign the callsign is the
    // module's, and "Save and Write" checks the pair.
    if (options.callsign && options.passcode) {
        if (auto refused = domain::check_passcode_matches(base::from_utf8(*options.callsign),
                                                          base::from_utf8(*options.passcode))) {
            std::cerr << "ornixcfg: --passcode: " << base::to_utf8(*refused) << std::endl;
            return kExitUsage;
        }
    }
    const auto port = command_port(context, options.port);
    if (!port) return kExitUsage;
    std::optional<std::string> password;
    if (options.apn_password_stdin) password = read_password(std::cin);
    Session s(context, "gprs write");
    use_port(s.program, *port);
    // "Save and Write" expects the page selected: the link in module mode. What the module
    // reports there is what the options leave as it is.
    if (!enter_gprs_page(s)) {
        // The failure is told before leaving the page replaces the outcome.
        const int status = s.failure_exit(nullptr);
        leave_gprs_page(s);
        return status;
    }
    auto& w = s.program.window;
    // A field not named keeps what the module reported; a callsign typed in brings its
    // passcode along.
    if (options.callsign) type_into(w.gprs_callsign, *options.callsign);
    if (options.ssid) type_into(w.gprs_ssid, *options.ssid);
    if (options.passcode) type_into(w.passcode, *options.passcode);
    if (options.server) type_into(w.server, *options.server);
    if (options.apn) {
        w.apn_enabled.set_value(base::CheckBox::ticked);
        type_into(w.apn, *options.apn);
        if (options.apn_user) type_into(w.apn_user, *options.apn_user);
        if (password) type_into(w.apn_password, *password);
    }
    const bool written = s.run([&s] { return app::save_and_write_gprs(s.program); });
    if (!written) {
        // The failure is told before leaving the page replaces the outcome.
        const int status = s.failure_exit(
            "the GPRS module may now hold part of the new settings: write them again");
        leave_gprs_page(s);
        return status;
    }
    print_page(w, options.show_password);
    return leave_gprs_page(s) ? kExitDone : s.failure_exit(nullptr);
}

// A login value the module cannot take is a usage error, found before the port is opened.
CLI::Validator login_check(std::optional<std::u16string> (*check)(std::u16string_view)) {
    return CLI::Validator(
        [check](const std::string& text) -> std::string {
            auto refused = check(base::from_utf8(text));
            return refused ? base::to_utf8(*refused) : std::string();
        },
        "");
}

void add_show_password_flag(CLI::App& command, bool& show) {
    command.add_flag("--show-password", show,
                     "print the APN password in clear (it is printed as asterisks otherwise)");
}

// The page's boxes take at most this many characters; a longer value would be cut silently.
CLI::Validator at_most(std::size_t limit) {
    return CLI::Validator(
        [limit](const std::string& text) -> std::string {
            if (base::from_utf8(text).size() <= limit) return {};
            return "at most " + std::to_string(limit) + " characters";
        },
        "");
}

}  // namespace

void register_gprs_commands(CLI::App& app, Context& context) {
    auto* gprs = app.add_subcommand(
        "gprs",
        "read or write the settings of the tracker's GPRS module (APRS-IS login, server, APN)");
    gprs->require_subcommand(1);

    auto read_options = std::make_shared<GprsOptions>();
    auto* read = gprs->add_subcommand(
        "read",
        "print the GPRS module's settings: callsign= ssid= passcode= server= port= apn= apn_user= "
        "apn_password=, one per line");
    add_port_option(*read, read_options->port);
    add_show_password_flag(*read, read_options->show_password);
    read->callback([&context, read_options] {
        context.exit_code = gprs_read_command(context, *read_options);
    });

    auto o = std::make_shared<GprsOptions>();
    auto* write = gprs->add_subcommand(
        "write",
        "change the GPRS module's settings given as options (the others keep what the module "
        "reports), store them in the module and print its settings as gprs read does");
    add_port_option(*write, o->port);
    add_show_password_flag(*write, o->show_password);
    write
        ->add_option("--callsign", o->callsign,
                     "login callsign: letters and digits, at most 9; its passcode is filled in "
                     "unless --passcode is given")
        ->check(login_check(domain::check_login_callsign));
    write->add_option("--ssid", o->ssid, "SSID of the login callsign: 0 to 15")
        ->check(login_check(domain::check_login_ssid));
    write
        ->add_option("--passcode", o->passcode,
                     "APRS-IS passcode: the callsign's (ornixcfg passcode CALLSIGN), or -1 to "
                     "receive only")
        ->check(at_most(5))
        ->check(login_check(domain::check_passcode));
    write->add_option("--server", o->server, "APRS-IS server host name");
    auto* apn = write->add_option("--apn", o->apn, "access point name (ticks the APN box)");
    write->add_option("--apn-user", o->apn_user, "APN user name")->needs(apn);
    // Never on the command line, where other users of the machine can read it.
    write
        ->add_flag("--apn-password-stdin", o->apn_password_stdin,
                   "read the APN password from the first line of standard input")
        ->needs(apn);
    write->callback([&context, o] { context.exit_code = gprs_write_command(context, *o); });

    auto callsign = std::make_shared<std::string>();
    auto* passcode = app.add_subcommand("passcode", "print the APRS-IS passcode of CALLSIGN");
    passcode->add_option("CALLSIGN", *callsign, "callsign, with or without SSID")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& text) -> std::string {
                const auto base = base::from_utf8(text.substr(0, text.find('-')));
                if (base.empty()) return "a callsign is needed";
                auto refused = domain::check_login_callsign(base);
                return refused ? base::to_utf8(*refused) : std::string();
            },
            ""));
    passcode->callback([&context, callsign] {
        std::cout << domain::aprs_passcode(base::from_utf8(*callsign)) << std::endl;
        context.exit_code = kExitDone;
    });
}

}  // namespace ornix::programs
