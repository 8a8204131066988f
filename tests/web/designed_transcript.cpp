// Prints what Read Config and then Write Config send to a factory-fresh virtual tracker, on the
// tests' virtual host: the exact times the dialogues are designed to, with no scheduling of any
// real host in them. The page's end-to-end test holds its own pauses to these.
// One JSON object a line: {"phase":"read"|"write","at":ms,"kind":"open"|"close"|"write",
// "baud":N,"hex":"..."}.
#include <cstdio>
#include <string>

#include "app/program/program.h"
#include "sim/virtual_tracker.h"
#include "support/virtual_host.h"

namespace {

using ornix::test::PortEvent;

void print(const char* phase, const std::vector<PortEvent>& transcript) {
    static const char* const kinds[] = {"open", "close", "write"};
    for (const PortEvent& event : transcript) {
        std::string hex;
        if (event.kind == PortEvent::Write) {
            for (unsigned char byte : event.bytes) {
                char two[3];
                std::snprintf(two, sizeof two, "%02x", byte);
                hex += two;
            }
        }
        std::printf("{\"phase\":\"%s\",\"at\":%u,\"kind\":\"%s\",\"baud\":%d,\"hex\":\"%s\"}\n",
                    phase, event.at_ms, kinds[event.kind], event.baud, hex.c_str());
    }
}

}  // namespace

int main() {
    ornix::test::VirtualHost host;
    ornix::sim::VirtualTracker tracker;
    host.serial().connect(tracker);
    ornix::app::Program program(host, "/tmp/ornix-designed-transcript");
    program.window.com_port.set_text(u"COM1");

    program.window.read_button.click();
    print("read", host.serial().transcript());
    const std::size_t read_events = host.serial().transcript().size();
    program.window.write_button.click();
    const auto& all = host.serial().transcript();
    print("write", {all.begin() + static_cast<std::ptrdiff_t>(read_events), all.end()});
    return program.last_outcome && program.last_outcome->ok() ? 0 : 1;
}
