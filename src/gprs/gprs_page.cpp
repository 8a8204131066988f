#include "gprs/gprs_page.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "app/program.h"
#include "config/records.h"
#include "gprs/passcode.h"
#include "link/serial_control.h"
#include "platform/text.h"

namespace ornix::gprs {

namespace {

using link::send;
using link::WaitMilliseconds;

constexpr int kRadioPage = 0;
constexpr int kGprsPage = 1;

constexpr std::u16string_view kStartRead = u"Start read......";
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
    const std::uint8_t byte = platform::char_to_byte(ch);
    std::u16string digits;
    if (byte >= 16) digits += kDigits[byte / 16];
    digits += kDigits[byte % 16];
    return digits;
}

// The variable parts of the login line go out one character per write.
void send_hex_per_character(app::Program& p, std::u16string_view text) {
    for (char16_t ch : text) send(p, hex_digits(ch));
}

// The port as the sequences need it: open already, or opened at 9600 baud. A port that cannot
// be opened has been reported on the status line and gives false.
bool port_ready(app::Program& p) {
    return p.host.serial().is_open() || link::start_or_report(p, link::Speed::baud9600);
}

// Runs a sequence's sends and waits. A port that goes away or refuses a write during the
// sequence ends it there, with the reason on the status line, instead of escaping the click.
template <typename Steps>
void run_on_port(app::Program& p, Steps steps) {
    if (!port_ready(p)) return;
    try {
        steps();
    } catch (const platform::PortError& error) {
        p.window.show_status(platform::from_utf8(error.what()));
    }
}

void select_gprs_page(app::Program& p) {
    app::MainWindow& w = p.window;
    w.Text24.set_text(std::u16string(kStartRead));
    ResetGprsPage(w);
    w.SSTab1.set_tab_enabled(kRadioPage, false);
    run_on_port(p, [&p] {
        send(p, u"\r\nATE1\r\n");
        WaitMilliseconds(p, 10);
        send(p, u"\r\nGPRS1\r\n");
        WaitMilliseconds(p, 1500);
        send(p, u"+++");
        WaitMilliseconds(p, 1500);
        send(p, kQueryConnection);
        WaitMilliseconds(p, 1000);
        send(p, kQueryApn);
    });
    w.SSTab1.set_tab_enabled(kRadioPage, true);
}

void select_radio_page(app::Program& p) {
    app::MainWindow& w = p.window;
    w.TxtDisp.set_text(u"first");
    w.SSTab1.set_tab_enabled(kGprsPage, false);
    run_on_port(p, [&p] { send(p, u"\r\nGPRS0\r\n"); });
    // Tracker mode holds no port: the next dialogue opens it at the speed it needs.
    if (p.host.serial().is_open()) p.host.serial().close();
    w.SSTab1.set_tab_enabled(kGprsPage, true);
}

void read_clicked(app::Program& p) {
    app::MainWindow& w = p.window;
    w.Text24.set_text(std::u16string(kStartRead));
    w.Command6.set_enabled(false);
    ResetGprsPage(w);
    run_on_port(p, [&p] {
        send(p, u"ATE1\r\n");
        WaitMilliseconds(p, 500);
        send(p, u"GPRS1\r\n");
        WaitMilliseconds(p, 1200);
        send(p, u"+++");
        WaitMilliseconds(p, 1200);
        send(p, u"\r\nAT+CIPCFG=1,25,0,0,0,65\r\n");
        WaitMilliseconds(p, 10);
        send(p, kQueryConnection);
        WaitMilliseconds(p, 1000);
        send(p, kQueryApn);
    });
    w.Command6.set_enabled(true);
}

// The login packet command: the login line hex-encoded inside "AT+CIPPACK=1,"...". Seen on the
// line the writes join into one command.
void send_login_packet(app::Program& p) {
    const app::MainWindow& w = p.window;
    send(p, u"AT+CIPPACK=1,\"" + std::u16string(kUserHex));
    send_hex_per_character(p, w.Text27.text() + u"-" + w.Combo17.text());
    send(p, kPassHex);
    send_hex_per_character(p, w.Text25.text());
    send(p, kVersHex);
    send(p, u"\"\r\n");
}

// Each field is read when its command goes out; the replies and the user may change the page
// during the waits.
void save_and_write_clicked(app::Program& p) {
    app::MainWindow& w = p.window;
    // The module takes an impossible login without a word and then cannot log in.
    if (auto refused = check_login(w.Text27.text(), w.Combo17.text(), w.Text25.text())) {
        w.show_status(*refused);
        return;
    }
    if (auto warning = passcode_mismatch(w.Text27.text(), w.Text25.text())) {
        w.show_status(*warning);
    }
    run_on_port(p, [&] {
        WaitMilliseconds(p, 100);
        send(p, u"GPRS0\r\n");
        WaitMilliseconds(p, 100);
        // Record 29 reads the same on the line as in a file; the tracker takes it with CR LF.
        send(p, *config::record_line(w, 29, config::Form::file) + u"\r\n");
        WaitMilliseconds(p, 100);
        send(p, u"GPRS1\r\n");
        WaitMilliseconds(p, 100);
        send(p, u"ATE0\r\n");
        WaitMilliseconds(p, 10);
        send(p, u"AT+CIPCFG=1,25,1,0,0,65\r\n");
        WaitMilliseconds(p, 500);
        send(p, u"AT+CIPPACK=0,\"\"\r\n");
        WaitMilliseconds(p, 100);
        send_login_packet(p);
        WaitMilliseconds(p, 100);
        // The module is always given the standard port, whatever the PORT box shows.
        send(p, u"AT+CIPSCONT=0,\"TCP\",\"" + w.Combo15.text() + u"\",14580,2,C\r\n");
        WaitMilliseconds(p, 10);
        send(p, u"AT+CIPMODE=1,1\r\n");
        WaitMilliseconds(p, 10);
        send(p, u"AT+CIPCFG=1,25,0,0,0,65\r\n");
        WaitMilliseconds(p, 500);
        send(p, u"AT+CIPSCONT\r\n");
        WaitMilliseconds(p, 500);
        if (w.Check17.value() == toolkit::CheckBox::ticked) {
            send(p, u"AT+CSTT=\"" + w.Text18.text() + u"\",\"" + w.Text19.text() + u"\",\"" +
                        w.Text21.text() + u"\"\r\n");
        }
        // From here on the page shows only what the module reports.
        ResetGprsPage(w);
        send(p, kQueryConnection);
        WaitMilliseconds(p, 1000);
        send(p, kQueryApn);
        WaitMilliseconds(p, 500);
    });
}

}  // namespace

void ResetGprsPage(app::MainWindow& w) {
    for (toolkit::TextBox* box : {&w.Text27, &w.Text25}) box->set_text(u"");
    for (toolkit::ComboBox* box : {&w.Combo15, &w.Combo17}) box->set_text(u"");
    for (toolkit::TextBox* box : {&w.Text20, &w.Text18, &w.Text19, &w.Text21}) box->set_text(u"");
    w.Check17.set_value(toolkit::CheckBox::clear);
    w.Label45.set_enabled(false);
    w.Label47.set_enabled(false);
    for (toolkit::TextBox* box : {&w.Text18, &w.Text19, &w.Text21}) box->set_enabled(false);
}

void install(app::Program& p) {
    app::MainWindow& w = p.window;
    w.SSTab1.on_page_change.connect([&p](int) {
        switch (p.window.SSTab1.current_page()) {
            case kGprsPage:
                select_gprs_page(p);
                break;
            case kRadioPage:
                select_radio_page(p);
                break;
            default:
                break;
        }
    });
    w.Command6.on_click.connect([&p] { read_clicked(p); });
    w.Command7.on_click.connect([&p] { save_and_write_clicked(p); });
}

}  // namespace ornix::gprs
