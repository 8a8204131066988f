/*
 * Configures and opens the tracker's port, sends to it, waits on it and feeds what it receives to
 * the receive side. Settings come from the values stored in the Program, then from the settings
 * file, then from a default or the port box. Because wait_ms runs the window's events, the handler
 * set by install_port_events can change the link's state while a dialogue is waiting. The port
 * list and its captions are built here too, and picking a caption puts the plain port name back
 * into the box.
 */
#include "app/link/serial_control.h"

#include "app/link/exchange.h"
#include "app/link/receive.h"
#include "app/program/program.h"
#include "base/platform/text.h"
#include "domain/records/values.h"
#include "domain/settings/port_settings.h"

namespace ornix::app {

using namespace ornix::domain;

namespace {

// A missing or empty key falls back to what Read Config stores.
std::u16string setting(Program& p, std::u16string_view key, std::u16string_view fallback) {
    // A value stored in the Program wins even when it is empty; only an empty value from the file
    // gives way to the fallback.
    if (auto stored = p.stored_port_settings.find(key); stored != p.stored_port_settings.end()) {
        return stored->second;
    }
    auto value = read_ini(kPortSettingsSection, key, p.settings_file());
    return value.empty() ? std::u16string(fallback) : value;
}

// The port name nothing else has told: what the port box shows.
std::u16string port_setting(Program& p) {
    return setting(p, kKeyPortNo, p.window.com_port.text());
}

// Text that does not parse as a number gives the fallback, so a damaged buffer size in the file
// becomes 2048.
int number_or(std::u16string_view text, int fallback) {
    auto n = domain::parse_int(text);
    return n ? *n : fallback;
}

}  // namespace

void wait_ms(Program& p, std::uint32_t ms) {
    std::uint32_t start = p.host.now_ms();
    // Unsigned difference: a wait across the clock's wrap still ends after ms milliseconds.
    while (static_cast<std::uint32_t>(p.host.now_ms() - start) <= ms) {
        // The deadline is the first moment at which the loop ends: from 1000 with ms 200 it is
        // 1201, where the difference is 201. Should the call return sooner, the loop calls it
        // again.
        p.host.process_events_until(start + ms + 1);
    }
}

std::string device_for_port(std::u16string_view port) {
    std::string name = base::to_utf8(port);
#ifndef _WIN32
    if (name.rfind("COM", 0) == 0) {
        // "COM3" becomes /dev/ttyS2. "COM0", or a name without a valid number after "COM", is
        // passed on as it stands.
        auto n = domain::parse_int(port.substr(3));
        if (n && *n >= 1) return "/dev/ttyS" + std::to_string(*n - 1);
    }
#endif
    return name;
}

void store_port_settings(Program& p, std::u16string_view port) {
    // The order matters: the call below passes the values by position.
    const std::pair<std::u16string_view, std::u16string_view> set[] = {
        {kKeyPortNo, port},    {kKeyBaudRate, u"9600"}, {kKeyStopBits, u"1"},
        {kKeyParity, u"n"},    {kKeyDatabits, u"8"},    {kKeyFlowControl, u"0"},
        {kKeyInBuff, u"2048"}, {kKeyOutBuff, u"2048"}};
    write_port_settings(p.settings_file(), set[0].second, set[1].second, set[2].second,
                        set[3].second, set[4].second, set[5].second, set[6].second, set[7].second);
    // setting() looks in this map before the file, so the new port is in force for the next
    // configure_port without reading the file again.
    for (const auto& [key, value] : set) {
        p.stored_port_settings[std::u16string(key)] = std::u16string(value);
    }
}

// The speed comes from the caller and the framing is fixed at no parity, 8 data bits and 1 stop
// bit; the stored baud rate, parity, data bits and stop bits are not consulted. Only the port
// name, flow control and buffer sizes are looked up.
void configure_port(Program& p, Speed speed) {
    auto& port = p.host.serial();
    port.set_settings(speed == Speed::baud4800 ? "4800,n,8,1" : "9600,n,8,1");
    port.set_handshaking(number_or(setting(p, kKeyFlowControl, u"0"), 0));
    port.set_device(device_for_port(port_setting(p)));
    port.set_buffer_sizes(number_or(setting(p, kKeyInBuff, u"2048"), 2048),
                          number_or(setting(p, kKeyOutBuff, u"2048"), 2048));
}

std::u16string port_name(Program& p) {
    return port_setting(p);
}

void start_port(Program& p, Speed speed) {
    auto& port = p.host.serial();
    // Checked before the port is touched. start_or_report sees the same empty name and shows the
    // prompt alone, without the "cannot be opened" wording.
    if (port_name(p).empty()) throw base::PortError(base::to_utf8(kChoosePortFirst));
    configure_port(p, speed);
    port.open();
    // Only while the port is open: what closes it may take the announcement back.
    p.window.show_passing(u"ComPort" + port_setting(p) + u" is Open , Connecting.....");
    // What arrives while the tracker settles is noise, never processed.
    p.link.port_settling = true;
    // Receive events still fire during this wait, but the handler returns at once while
    // port_settling is set. The bytes therefore stay in the port's input until discard_input drops
    // them.
    wait_ms(p, 200);
    p.link.port_settling = false;
    port.discard_input();
}

std::u16string port_error_text(std::u16string_view port, const base::PortError& error) {
    return u"ComPort" + std::u16string(port) + u" cannot be opened: " +
           base::from_utf8(error.what());
}

bool start_or_report(Program& p, Speed speed) {
    try {
        start_port(p, speed);
        return true;
    } catch (const base::PortError& error) {
        // The error may have come after the port was opened; closing it here means that false
        // leaves no open port behind.
        if (p.host.serial().is_open()) p.host.serial().close();
        const std::u16string port = port_setting(p);
        p.window.show_status(port.empty() ? std::u16string(kChoosePortFirst)
                                          : port_error_text(port, error));
        return false;
    }
}

void send(Program& p, std::u16string_view text) {
    p.host.serial().write(base::to_codepage(text));
}

std::string port_details(const base::PortInfo& info) {
    std::string details;
    for (const std::string* part : {&info.description, &info.manufacturer, &info.serial_number}) {
        // A part already contained in the text so far is left out: after the description "USB
        // Serial", a manufacturer "USB" adds nothing.
        if (part->empty() || details.find(*part) != std::string::npos) continue;
        if (!details.empty()) details += "; ";
        details += *part;
    }
    return details;
}

std::u16string port_caption(const base::PortInfo& info) {
    // The manufacturer stands in for a missing description. "USB Serial" on /dev/ttyUSB0 gives
    // "USB Serial (/dev/ttyUSB0)"; with neither known, the bare name is the caption.
    const std::string& about = info.description.empty() ? info.manufacturer : info.description;
    std::u16string caption = base::from_utf8(info.name);
    if (!about.empty()) caption = base::from_utf8(about) + u" (" + caption + u")";
    if (!info.accessible) caption += u" - no permission";
    return caption;
}

std::u16string no_access_hint(const base::PortInfo& info) {
    return base::from_utf8(info.name) +
           u": no permission to open it. Add your user to the dialout group "
           u"(sudo usermod -aG dialout $USER) and log in again.";
}

void list_ports(Program& p) {
    // Kept beside the captions because the pick handler finds the chosen port by building the
    // captions again from this list; the two must be refreshed together.
    p.listed_ports = p.host.list_ports();
    std::vector<std::u16string> captions;
    captions.reserve(p.listed_ports.size());
    for (const auto& info : p.listed_ports) captions.push_back(port_caption(info));
    p.window.com_port.set_items(std::move(captions));
}

// Both handlers hold a reference to p, so it must outlive the window's box and the serial port's
// use of them.
void install_port_events(Program& p) {
    // The list tells what each port is; the box holds the port's name, which is what is opened
    // and remembered.
    p.window.com_port.on_pick.connect([&p] {
        auto& box = p.window.com_port;
        for (const auto& info : p.listed_ports) {
            // The box holds the picked caption at this point. The first port with that caption is
            // taken, and a text that matches none is left alone.
            if (port_caption(info) != box.text()) continue;
            box.set_text(base::from_utf8(info.name));
            box.set_caret(box.text().size());
            if (!info.accessible) p.window.show_status(no_access_hint(info));
            return;
        }
    });
    p.host.serial().on_comm = [&p](int event_code) {
        if (event_code == base::kEventDeviceLost) {
            // The host has closed the port already. A line of its own: whatever a running
            // dialogue adds as it ends goes below it.
            p.window.show_status(u"ComPort" + port_setting(p) +
                                 u" lost: the device has gone away\r\n");
            return;
        }
        // Returning before read_all is what leaves the settling bytes unread for start_port to
        // discard.
        if (event_code != base::kEventReceive || p.link.port_settling) return;
        std::string bytes = p.host.serial().read_all();
        receive_bytes(p.link, p.window, bytes);
    };
}

}  // namespace ornix::app
