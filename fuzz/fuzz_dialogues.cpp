// The dialogues driven by whatever the device answers: Read Config, Write Config, the GPRS
// page's read and "Save and Write", on the virtual host. Every write the program makes is
// answered by the next piece of the input, after a delay the input chooses. Besides crashes
// and hangs (the virtual clock makes every wait instant): a read ends with the port closed,
// and says "Read successfully" only when a configuration arrived.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/program/program.h"
#include "base/platform/files.h"
#include "support.h"
#include "support/virtual_host.h"

namespace {

using namespace ornix;

// One program and host for every input, set back to new ones' state between inputs, with the
// settings folder emptied: no port settings file or backup an earlier input left changes how
// this one runs.
fuzz::ReusedProgram& reused() {
    static fuzz::ReusedProgram program(
        [] {
            const auto folder = fuzz::scratch_folder() / "settings";
            std::error_code ec;
            std::filesystem::create_directory(folder, ec);
            if (ec) fuzz::fail("cannot create the settings folder");
            return folder;
        }(),
        // Every input starts with the port the user chose in the port box.
        [](app::Program& p) { p.window.com_port.set_text(u"COM1"); });
    return program;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The files go through the whole atomic replace but for its syncs: nothing here must
    // outlast a power loss.
    base::set_replace_syncs(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    app::Program& program = reused().fresh();
    test::VirtualHost& host = reused().host();
    host.serial().connect([&input](test::VirtualSerialPort& port, const test::PortEvent& write) {
        if (input.remaining_bytes() == 0) return;
        const auto delay = input.ConsumeIntegralInRange<std::uint32_t>(0, 3000);
        port.arrive(write.at_ms + delay, input.ConsumeRandomLengthString(200));
    });
    app::MainWindow& w = program.window;

    w.read_button.click();  // Read Config
    if (host.serial().is_open()) fuzz::fail("a read left the port open");
    const bool read = w.status_line.caption().starts_with(u"Read successfully");
    if (read && program.link.config_received != 1)
        fuzz::fail("a read succeeded without a configuration");
    if (w.write_button.enabled()) w.write_button.click();  // Write Config

    w.tabs.set_current_page(1);  // the GPRS page reads the module
    if (w.gprs_write_button.enabled()) w.gprs_write_button.click();  // Save and Write
    w.tabs.set_current_page(0);
    host.run_pending();
    // The input ends here: nothing may answer from it any more.
    host.serial().disconnect();
    reused().set_back();
    return 0;
}
