// ornix-config in the browser: the page's entry. The same program as the desktop's, on the
// web host, shown by the page's view; with ?simulate the virtual tracker runs in the page.
#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogues/verify.h"
#include "app/files/file_actions.h"
#include "app/link/serial_control.h"
#include "app/program/program.h"
#include "base/platform/text.h"
#include "domain/settings/port_settings.h"
#include "hosts/web/json.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_storage.h"
#include "hosts/web/web_view.h"
#include "sim/virtual_tracker.h"

// clang-format off
EM_JS(int, web_page_simulates, (), { return Module.ornix.page.simulates() ? 1 : 0; });
EM_JS(void, web_page_state, (const char* state), {
    Module.ornix.page.state(JSON.parse(UTF8ToString(state)));
});
EM_JS(void, web_page_ready, (), { Module.ornix.page.ready(); });
// clang-format on

namespace {

using namespace ornix;
using hosts::PageEvent;

// What the page itself offers beyond the window; page.js uses the same numbers.
enum class PageAction : int {
    verify_after_write = 150,  // a: on
    load_backup = 151,         // a backup's file name
    ports_changed = 152,       // the port granted just now, or nothing
};

constexpr const char* kSettingsFolder = "/settings";
constexpr const char* kFilesFolder = "/files";

struct Page {
    explicit Page(bool simulate)
        : storage(kSettingsFolder, !simulate), program(host, kSettingsFolder) {
        if (simulate) {
            tracker.emplace();
            host.serial().offer_virtual_tracker(&*tracker);
        }
    }

    hosts::WebHost host{kFilesFolder};
    hosts::WebStorage storage;
    std::optional<sim::VirtualTracker> tracker;
    app::Program program;
    std::optional<hosts::WebView> view;
    std::string shown_state;

    void take(const PageEvent& event) {
        app::MainWindow& w = program.window;
        switch (static_cast<PageAction>(event.kind)) {
            case PageAction::verify_after_write:
                app::set_verify_after_write(program, event.a != 0);
                return;
            case PageAction::load_backup:
                // Loaded as Load file loads a file, with its checks and its message.
                host.answer_next_open(app::backups_folder(program) /
                                      std::filesystem::path(event.data).filename());
                view->act(false, [&] { w.load_file_button.click(); });
                return;
            case PageAction::ports_changed:
                app::list_ports(program);
                if (!event.data.empty()) w.com_port.set_text(base::from_utf8(event.data));
                return;
        }
        if (event.kind == static_cast<int>(hosts::EventKind::save_failed)) {
            w.show_status(u"Cannot write " + base::from_utf8(event.data));
            return;
        }
        view->take(event);
    }

    // The page's own controls: the backups to load, Verify after write, the edited mark.
    void show_state() {
        std::string state = "{\"backups\":[";
        bool first = true;
        for (const auto& backup : app::list_backups(program)) {
            if (!first) state += ',';
            first = false;
            hosts::append_json(state, backup.filename().u16string());
        }
        state += "],\"verify\":";
        state += app::verify_after_write(program) ? "true" : "false";
        state += ",\"modified\":";
        state += app::editor_modified(program) ? "true" : "false";
        state += '}';
        if (state == shown_state) return;
        shown_state = state;
        web_page_state(state.c_str());
    }
};

std::unique_ptr<Page> page;

}  // namespace

// The page calls this whenever it has queued events and the program is idle; 0 once the
// program has ended.
extern "C" EMSCRIPTEN_KEEPALIVE int ornix_run_queued() {
    return page && page->host.run_queued() ? 1 : 0;
}

int main() {
    const bool simulate = web_page_simulates() != 0;
    page = std::make_unique<Page>(simulate);
    page->host.start();
    page->storage.restore();
    Page& p = *page;
    p.view.emplace(p.program.window);
    p.host.before_pause = [&p] { p.view->flush(); };
    p.host.on_page_event = [&p](const PageEvent& event) { p.take(event); };
    p.host.after_page_event = [&p] {
        p.storage.keep_changes();
        p.show_state();
    };
    p.program.open_window();
    if (simulate) {
        // As --simulate does on the desktop: the virtual tracker's port in the box and in the
        // settings, which Exit and the GPRS page open from.
        const std::u16string port = base::from_utf8(hosts::WebSerialPort::kVirtualDevice);
        p.program.window.com_port.set_text(port);
        domain::write_ini(domain::kPortSettingsSection, domain::kKeyPortNo, port,
                          p.program.settings_file());
    }
    p.view->flush();
    p.show_state();
    web_page_ready();
    return 0;
}
