#include "app/dialogues/gprs_page.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/link/exchange.h"
#include "app/link/serial_control.h"
#include "app/program/program.h"
#include "base/platform/text.h"
#include "domain/gprs/passcode.h"
#include "domain/records/layout.h"

namespace ornix::app {

using namespace ornix::domain;

namespace {

constexpr int kRadioPage = 0;
constexpr int kGprsPage = 1;

constexpr std::u16string_view kStartRead = u"Start read......";
// The page monitor's note that the passcode was filled in; the next one takes its place, so
// typing a callsign leaves one line.
constexpr std::u16string_view kPasscodeNote = u"Passcode of ";
// The two queries whose replies fill the page.
constexpr std::u16string_view kQueryConnection = u"\r\nAT+CIPSCONT?\r\n";
constexpr std::u16string_view kQueryApn = u"\r\nAT+CSTT?\r\n";

// The fixed parts of the login line, kept in the hex form the module takes them in:
// "user ", " pass " and " vers ORNIX GPRS Filter b/ORNIX" with its CR LF.
constexpr std::u16string_view kUserHex = u"7573657220";
constexpr std::u16string_view kPassHex = u"207061737320";
constexpr std::u16string_view kVersHex =
    u"2076657273204F524E495820475052532046696C74657220622F4F524E49580D0A";

// A character's code-page byte in uppercase hex digits, without a leading zero.
std::u16string hex_digits(char16_t ch) {
    static constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
    const std::uint8_t byte = base::char_to_byte(ch);
    std::u16string digits;
    if (byte >= 16) digits += kDigits[byte / 16];
    digits += kDigits[byte % 16];
    return digits;
}

// One step of a page sequence: the writes it makes (a fixed text, or the writes made from the
// page's fields when the step is reached: the replies and the user may change the page during
// the waits), then the wait after them.
using Writes = std::vector<std::u16string>;
struct Step {
    std::u16string_view text;
    Writes (*from_page)(const MainWindow& w) = nullptr;
    std::uint32_t wait_ms = 0;
};

void run_steps(Exchange& ex, std::span<const Step> steps) {
    for (const Step& step : steps) {
        if (!step.text.empty()) ex.send(step.text);
        if (step.from_page) {
            for (const auto& text : step.from_page(ex.program.window)) ex.send(text);
        }
        if (step.wait_ms > 0) ex.wait(step.wait_ms);
    }
}

// Selecting GPRS SETUP: the link to the module, the module to its command mode, the queries.
constexpr Step kPageEntry[] = {
    {u"\r\nATE1\r\n", nullptr, 10},    {u"\r\nGPRS1\r\n", nullptr, 1500}, {u"+++", nullptr, 1500},
    {kQueryConnection, nullptr, 1000}, {kQueryApn, nullptr, 0},
};

// "Read": the same with its own framing and waits, and the module's reply setting first.
constexpr Step kRead[] = {
    {u"ATE1\r\n", nullptr, 500},       {u"GPRS1\r\n", nullptr, 1200},
    {u"+++", nullptr, 1200},           {u"\r\nAT+CIPCFG=1,25,0,0,0,65\r\n", nullptr, 10},
    {kQueryConnection, nullptr, 1000}, {kQueryApn, nullptr, 0},
};

// Record 29 reads the same on the line as in a file; the tracker takes it with CR LF.
Writes record_29(const MainWindow& w) {
    return {*domain::record_line(w, 29, domain::Form::file) + u"\r\n"};
}

// The login packet command: the login line hex-encoded inside "AT+CIPPACK=1,"...". Seen on the
// line the writes join into one command.
Writes login_packet(const MainWindow& w) {
    Writes writes{u"AT+CIPPACK=1,\"" + std::u16string(kUserHex)};
    for (char16_t ch : w.gprs_callsign.text() + u"-" + w.gprs_ssid.text())
        writes.push_back(hex_digits(ch));
    writes.emplace_back(kPassHex);
    for (char16_t ch : w.passcode.text()) writes.push_back(hex_digits(ch));
    writes.emplace_back(kVersHex);
    writes.emplace_back(u"\"\r\n");
    return writes;
}

// The module is always given the standard port, whatever the PORT box shows.
Writes server_command(const MainWindow& w) {
    return {u"AT+CIPSCONT=0,\"TCP\",\"" + w.server.text() + u"\",14580,2,C\r\n"};
}

Writes apn_command(const MainWindow& w) {
    if (w.apn_enabled.value() != base::CheckBox::ticked) return {};
    return {u"AT+CSTT=\"" + w.apn.text() + u"\",\"" + w.apn_user.text() + u"\",\"" +
            w.apn_password.text() + u"\"\r\n"};
}

// "Save and Write": record 29 to the tracker, then the login, server and APN to the module.
constexpr Step kSave[] = {
    {{}, nullptr, 100},
    {u"GPRS0\r\n", nullptr, 100},
    {{}, record_29, 100},
    {u"GPRS1\r\n", nullptr, 100},
    {u"ATE0\r\n", nullptr, 10},
    {u"AT+CIPCFG=1,25,1,0,0,65\r\n", nullptr, 500},
    {u"AT+CIPPACK=0,\"\"\r\n", nullptr, 100},
    {{}, login_packet, 100},
    {{}, server_command, 10},
    {u"AT+CIPMODE=1,1\r\n", nullptr, 10},
    {u"AT+CIPCFG=1,25,0,0,0,65\r\n", nullptr, 500},
    {u"AT+CIPSCONT\r\n", nullptr, 500},
    {{}, apn_command, 0},
};

// After "Save and Write" the page is emptied and shows what the module reports.
constexpr Step kQueryAfterSave[] = {
    {kQueryConnection, nullptr, 1000},
    {kQueryApn, nullptr, 500},
};

// A line of the page monitor, where the page's outcomes are shown. When the monitor ends with a
// line that begins with `replaces`, the new line takes its place.
void show_on_page(MainWindow& w, std::u16string_view text, std::u16string_view replaces = {}) {
    std::u16string monitor = w.gprs_monitor.text();
    if (!replaces.empty() && monitor.size() >= 2 && monitor.ends_with(u"\n")) {
        const auto line_end_before = monitor.rfind(u'\n', monitor.size() - 2);
        const std::size_t start = line_end_before == std::u16string::npos ? 0 : line_end_before + 1;
        if (std::u16string_view(monitor).substr(start).starts_with(replaces)) monitor.resize(start);
    }
    if (!monitor.empty() && !monitor.ends_with(u"\n")) monitor += u"\r\n";
    w.gprs_monitor.set_text(monitor + std::u16string(text) + u"\r\n");
}

std::u16string outcome_text(std::u16string_view what, const Outcome& outcome) {
    using Kind = Outcome::Kind;
    switch (outcome.kind) {
        case Kind::success:
            return std::u16string(what) + u": done";
        case Kind::stopped:
            return std::u16string(what) + u": stopped";
        case Kind::failed:
        case Kind::incomplete:
            return std::u16string(what) + u" failed: " + outcome.reason;
        case Kind::port_lost:
            return std::u16string(what) + u" failed, port lost: " + outcome.reason;
    }
    return {};
}

// The port as the sequences need it: open already, or opened at 9600 baud.
void port_ready(Exchange& ex) {
    if (!ex.program.host.serial().is_open()) ex.start(Speed::baud9600);
}

// The module answered a sequence when one of its replies filled a field of the page.
Outcome module_answered(const MainWindow& w) {
    if (w.gprs_filled.empty()) return Outcome::failed(u"no answer from the GPRS module");
    return Outcome::success();
}

// A read of the page's fields from the module: page entry or "Read".
Outcome read_module(Exchange& ex, std::span<const Step> steps) {
    port_ready(ex);
    run_steps(ex, steps);
    return module_answered(ex.program.window);
}

}  // namespace

Outcome enter_gprs_page(Program& p) {
    MainWindow& w = p.window;
    w.gprs_monitor.set_text(std::u16string(kStartRead));
    reset_gprs_page(w);
    return run_exchange(
        p, nullptr, [](Exchange& ex) { return read_module(ex, kPageEntry); },
        [&w](const Outcome& outcome) { show_on_page(w, outcome_text(u"Read", outcome)); });
}

Outcome leave_gprs_page(Program& p) {
    MainWindow& w = p.window;
    w.monitor.set_text(u"first");
    return run_exchange(
        p, nullptr,
        [](Exchange& ex) {
            port_ready(ex);
            ex.send(u"\r\nGPRS0\r\n");
            return Outcome::success();
        },
        [&p](const Outcome&) {
            // Tracker mode holds no port: the next dialogue opens it at the speed it needs.
            if (p.host.serial().is_open()) p.host.serial().close();
        });
}

Outcome read_gprs_module(Program& p) {
    MainWindow& w = p.window;
    w.gprs_monitor.set_text(std::u16string(kStartRead));
    reset_gprs_page(w);
    return run_exchange(
        p, nullptr, [](Exchange& ex) { return read_module(ex, kRead); },
        [&w](const Outcome& outcome) { show_on_page(w, outcome_text(u"Read", outcome)); });
}

namespace {

// What "Save and Write" would send that nobody filled: the module's login and server, and the
// APN when ticked. Sending them empty would wipe the module's own settings.
std::optional<std::u16string> unfilled_fields(const MainWindow& w) {
    std::u16string names;
    const std::pair<const base::EditableText*, std::u16string_view> needed[] = {
        {&w.gprs_callsign, u"callsign"}, {&w.passcode, u"passcode"}, {&w.server, u"server"}};
    for (const auto& [field, name] : needed) {
        if (!w.gprs_filled.contains(field))
            names += (names.empty() ? u"" : u", ") + std::u16string(name);
    }
    if (w.apn_enabled.value() == base::CheckBox::ticked && !w.gprs_filled.contains(&w.apn)) {
        names += (names.empty() ? u"" : u", ") + std::u16string(u"APN");
    }
    if (names.empty()) return std::nullopt;
    return u"nothing sent: neither the module nor you filled " + names;
}

}  // namespace

Outcome save_and_write_gprs(Program& p) {
    MainWindow& w = p.window;
    return run_exchange(
        p, nullptr,
        [&w](Exchange& ex) {
            if (auto unfilled = unfilled_fields(w)) return Outcome::failed(*unfilled);
            // The module takes an impossible login without a word and then cannot log in.
            if (auto refused =
                    check_login(w.gprs_callsign.text(), w.gprs_ssid.text(), w.passcode.text())) {
                return Outcome::failed(*refused);
            }
            // The server takes a passcode that is not the callsign's without a word, and then
            // gates none of the tracker's packets.
            if (auto refused = check_passcode_matches(w.gprs_callsign.text(), w.passcode.text())) {
                return Outcome::failed(*refused);
            }
            port_ready(ex);
            run_steps(ex, kSave);
            // From here on the page shows only what the module reports.
            reset_gprs_page(w);
            run_steps(ex, kQueryAfterSave);
            return module_answered(w);
        },
        [&w](const Outcome& outcome) {
            show_on_page(w, outcome_text(u"Save and Write", outcome));
        });
}

void reset_gprs_page(MainWindow& w) {
    for (base::TextBox* box : {&w.gprs_callsign, &w.passcode}) box->set_text(u"");
    for (base::ComboBox* box : {&w.server, &w.gprs_ssid}) box->set_text(u"");
    for (base::TextBox* box : {&w.server_port, &w.apn, &w.apn_user, &w.apn_password})
        box->set_text(u"");
    w.apn_enabled.set_value(base::CheckBox::clear);
    w.apn_user_label.set_enabled(false);
    w.apn_password_label.set_enabled(false);
    for (base::TextBox* box : {&w.apn, &w.apn_user, &w.apn_password}) box->set_enabled(false);
    w.gprs_filled.clear();
}

void install_gprs_page(Program& p) {
    MainWindow& w = p.window;
    w.tabs.on_page_change.connect([&p](int) {
        switch (p.window.tabs.current_page()) {
            case kGprsPage:
                enter_gprs_page(p);
                break;
            case kRadioPage:
                leave_gprs_page(p);
                break;
            default:
                break;
        }
    });
    // What fills a field marks it: a reply, the user, a file load.
    const std::initializer_list<base::EditableText*> fields = {
        &w.gprs_callsign, &w.gprs_ssid, &w.passcode, &w.server,
        &w.server_port,   &w.apn,       &w.apn_user, &w.apn_password};
    for (base::EditableText* field : fields) {
        field->on_change.connect([&w, field] { w.gprs_filled.insert(field); });
    }
    for (base::ComboBox* box : {&w.server, &w.gprs_ssid}) {
        box->on_pick.connect([&w, box] { w.gprs_filled.insert(box); });
    }
    // A callsign the user enters brings its passcode along, so the login is one the server
    // verifies. A reply or a record shows what the module or the file holds, as it stands.
    w.gprs_callsign.on_change.connect([&w] {
        const std::u16string& callsign = w.gprs_callsign.text();
        if (w.receiving > 0 || w.setting_by_table > 0 || callsign.empty()) return;
        const std::u16string passcode = aprs_passcode_text(callsign);
        w.passcode.set_text(passcode);
        show_on_page(w, std::u16string(kPasscodeNote) + callsign + u" computed: " + passcode,
                     kPasscodeNote);
    });
    w.gprs_read_button.on_click.connect([&p] { read_gprs_module(p); });
    w.gprs_write_button.on_click.connect([&p] { save_and_write_gprs(p); });
}

}  // namespace ornix::app
