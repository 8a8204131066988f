#include "support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "app/main_window.h"
#include "config/reactions.h"
#include "platform/text.h"

namespace ornix::fuzz {

namespace fs = std::filesystem;

std::string_view as_bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::u16string as_line(std::string_view bytes) {
    return platform::from_codepage(bytes);
}

namespace {

fs::path make_scratch_folder() {
    std::string pattern = (fs::temp_directory_path() / "ornix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("cannot create the scratch folder");
    return pattern;
}

}  // namespace

const fs::path& scratch_folder() {
    static const fs::path folder = [] {
        fs::path made = make_scratch_folder();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratch_folder(), ec);
        });
        return made;
    }();
    return folder;
}

void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) fail("cannot write the input file");
}

namespace {

// ASCII text as it is: the snapshot runs for every input, so no conversion on the way.
std::u16string ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string number(long long value) {
    return ascii(std::to_string(value));
}

void add_text(std::u16string& out, std::u16string_view text) {
    out += u'"';
    out += text;
    out += u'"';
}

void add_control(std::u16string& out, const toolkit::Control& c) {
    out += ascii(c.name());
    out += c.enabled() ? u" on " : u" off ";
    if (auto* label = dynamic_cast<const toolkit::Label*>(&c)) {
        add_text(out, label->caption());
        out += number(label->fore_colour().value_or(0x1000000)) + u' ';
        out += number(label->underline());
    } else if (auto* text = dynamic_cast<const toolkit::EditableText*>(&c)) {
        add_text(out, text->text());
        out += u' ' + number(static_cast<long long>(text->caret()));
    } else if (auto* check = dynamic_cast<const toolkit::CheckBox*>(&c)) {
        out += number(check->value());
    } else if (auto* options = dynamic_cast<const toolkit::OptionGroup*>(&c)) {
        out += options->selected() ? number(static_cast<long long>(*options->selected())) : u"-";
        for (std::size_t i = 0; i < options->size(); ++i) {
            out += options->button(i).enabled ? u" on" : u" off";
        }
    } else if (auto* slider = dynamic_cast<const toolkit::Slider*>(&c)) {
        out += number(slider->value());
    } else if (auto* button = dynamic_cast<const toolkit::Button*>(&c)) {
        add_text(out, button->caption());
    } else if (auto* tab = dynamic_cast<const toolkit::TabControl*>(&c)) {
        out += number(tab->current_page());
        for (std::size_t i = 0; i < tab->page_count(); ++i) {
            out += tab->tab_enabled(i) ? u" on" : u" off";
        }
    }
    out += u'\n';
}

}  // namespace

std::u16string snapshot(const app::MainWindow& w) {
    std::u16string out;
    for (const auto* c : w.controls()) add_control(out, *c);
    add_text(out, w.line_buffer);
    for (int flag : {w.ConfigReceived, w.SetupAcknowledged, w.WriteAcknowledged}) {
        out += u' ' + number(flag);
    }
    return out;
}

ReusedWindow::ReusedWindow() = default;
ReusedWindow::~ReusedWindow() = default;

void ReusedWindow::build() {
    window_ = std::make_unique<app::MainWindow>();
    config::load_defaults(*window_);
    monitor_ = window_->monitor.text();
    gprs_monitor_ = window_->gprs_monitor.text();
    status_ = window_->status_line.caption();
    pristine_ = snapshot(*window_);
}

app::MainWindow& ReusedWindow::fresh() {
    if (!window_) {
        build();
        return *window_;
    }
    app::MainWindow& w = *window_;
    // What the targets' inputs can change besides the settings Load Default sets.
    w.tabs.set_current_page(0);
    w.line_buffer.clear();
    w.ConfigReceived = w.SetupAcknowledged = w.WriteAcknowledged = 0;
    w.gprs_monitor.set_text(gprs_monitor_);
    config::load_defaults(w);
    w.monitor.set_text(monitor_);
    w.show_status(status_);
    if (snapshot(w) != pristine_) build();
    return *window_;
}

void fail(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

}  // namespace ornix::fuzz
