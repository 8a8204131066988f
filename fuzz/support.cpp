#include "support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "app/files/file_actions.h"
#include "app/program/program.h"
#include "app/window/main_window.h"
#include "app/window/reactions.h"
#include "base/platform/text.h"
#include "support/virtual_host.h"

namespace ornix::fuzz {

namespace fs = std::filesystem;

std::string_view as_bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::u16string as_line(std::string_view bytes) {
    return base::from_codepage(bytes);
}

namespace {

// In memory where the system offers it: the targets that write files make several per input.
fs::path make_scratch_folder() {
    std::error_code ec;
    const fs::path memory = "/dev/shm";
    const fs::path parent =
        fs::is_directory(memory, ec) && ::access(memory.c_str(), W_OK | X_OK) == 0
            ? memory
            : fs::temp_directory_path();
    std::string pattern = (parent / "ornix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("cannot create the scratch folder");
    return pattern;
}

}  // namespace

const fs::path& scratch_folder() {
    // Removed by its destructor at exit, after every use.
    struct Folder {
        fs::path path = make_scratch_folder();
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) fail("cannot write the input file");
}

namespace {

using base::Kind;

template <typename T>
const T& as(const base::Control& c) {
    return static_cast<const T&>(c);
}
template <typename T>
T& as(base::Control& c) {
    return static_cast<T&>(c);
}

bool same_text(const base::EditableText& a, const base::EditableText& b) {
    return a.text() == b.text() && a.caret() == b.caret() && a.selection() == b.selection() &&
           a.max_length() == b.max_length();
}

bool same_option_buttons(const base::OptionGroup& a, const base::OptionGroup& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.button(i).enabled != b.button(i).enabled) return false;
    }
    return true;
}

bool same_tabs(const base::TabControl& a, const base::TabControl& b) {
    if (a.page_count() != b.page_count()) return false;
    for (std::size_t i = 0; i < a.page_count(); ++i) {
        if (a.tab_enabled(i) != b.tab_enabled(i)) return false;
    }
    return true;
}

// The kinds are checked first: the casts below rely on them.
bool same_control(const base::Control& a, const base::Control& b) {
    using namespace base;
    if (a.kind() != b.kind() || a.name() != b.name() || a.enabled() != b.enabled() ||
        a.help != b.help || a.marked() != b.marked()) {
        return false;
    }
    switch (a.kind()) {
        case Kind::label: {
            const auto &x = as<Label>(a), &y = as<Label>(b);
            return x.caption() == y.caption() && x.fore_colour() == y.fore_colour() &&
                   x.underline() == y.underline();
        }
        case Kind::text_box:
            return same_text(as<TextBox>(a), as<TextBox>(b));
        case Kind::combo_box:
            return same_text(as<ComboBox>(a), as<ComboBox>(b)) &&
                   as<ComboBox>(a).items() == as<ComboBox>(b).items();
        case Kind::check_box:
            return as<CheckBox>(a).value() == as<CheckBox>(b).value() &&
                   as<CheckBox>(a).caption() == as<CheckBox>(b).caption();
        case Kind::option_group:
            return as<OptionGroup>(a).selected() == as<OptionGroup>(b).selected() &&
                   same_option_buttons(as<OptionGroup>(a), as<OptionGroup>(b));
        case Kind::slider:
            return as<Slider>(a).value() == as<Slider>(b).value();
        case Kind::button:
            return as<Button>(a).caption() == as<Button>(b).caption();
        case Kind::frame:
            return as<Frame>(a).caption == as<Frame>(b).caption;
        case Kind::tab:
            return as<TabControl>(a).current_page() == as<TabControl>(b).current_page() &&
                   same_tabs(as<TabControl>(a), as<TabControl>(b));
    }
    return false;
}

// The text state of a text or combo box, nullptr for other kinds.
const base::EditableText* editable(const base::Control& c) {
    if (c.kind() == Kind::text_box) return &as<base::TextBox>(c);
    if (c.kind() == Kind::combo_box) return &as<base::ComboBox>(c);
    return nullptr;
}

// The GPRS fields marked filled, compared control by control.
bool same_gprs_filled(const app::MainWindow& a, const app::MainWindow& b) {
    if (a.gprs_filled.size() != b.gprs_filled.size()) return false;
    if (a.gprs_filled.empty()) return true;
    const auto& x = a.controls();
    const auto& y = b.controls();
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (a.gprs_filled.contains(editable(*x[i])) != b.gprs_filled.contains(editable(*y[i]))) {
            return false;
        }
    }
    return true;
}

// The state a window keeps outside its controls.
bool same_form_state(const app::MainWindow& a, const app::MainWindow& b) {
    return same_gprs_filled(a, b) && a.unset_fields == b.unset_fields &&
           a.receiving == b.receiving && a.status_updates == b.status_updates &&
           a.file_failure_shown_at == b.file_failure_shown_at &&
           a.dialog_file_name == b.dialog_file_name && a.progress.step == b.progress.step &&
           a.progress.done == b.progress.done && a.progress.total == b.progress.total;
}

// A control's value, set as the program sets it, so the reactions of that field run as they
// would; only where it differs, as a run leaves most fields alone. May throw ControlError.
void copy_value(const base::Control& from, base::Control& to) {
    using namespace base;
    switch (from.kind()) {
        case Kind::text_box:
            if (as<TextBox>(to).text() != as<TextBox>(from).text()) {
                as<TextBox>(to).set_text(as<TextBox>(from).text());
            }
            break;
        case Kind::combo_box: {
            const auto& x = as<ComboBox>(from);
            auto& y = as<ComboBox>(to);
            if (y.text() != x.text() && y.refuses(x.text())) {
                // A list-only box a new window leaves empty, which nothing in the program
                // empties again: its list takes the text for the moment.
                auto items = x.items();
                items.push_back(x.text());
                y.set_items(std::move(items));
                y.set_text(x.text());
            }
            if (y.items() != x.items()) y.set_items(x.items());
            if (y.text() != x.text()) y.set_text(x.text());
            break;
        }
        case Kind::check_box:
            as<CheckBox>(to).set_value(as<CheckBox>(from).value());
            break;
        case Kind::option_group: {
            const auto& x = as<OptionGroup>(from);
            auto& y = as<OptionGroup>(to);
            if (y.selected() == x.selected()) break;
            if (x.selected()) {
                y.set_value(*x.selected(), true);
            } else {
                y.set_value(*y.selected(), false);
            }
            break;
        }
        case Kind::slider:
            as<Slider>(to).set_value(as<Slider>(from).value());
            break;
        case Kind::tab:
            as<TabControl>(to).set_current_page(as<TabControl>(from).current_page());
            break;
        case Kind::label:
        case Kind::button:
        case Kind::frame:
            break;
    }
}

void copy_caret(const base::EditableText& from, base::TextBox& to) {
    if (to.caret() != from.caret() || to.selection() != from.selection()) {
        to.select(from.caret(), from.selection());
    }
}

// What no reaction depends on: enabled states, captions, carets and the like. Set after every
// value, so a reaction to a value cannot undo it.
void copy_looks(const base::Control& from, base::Control& to) {
    using namespace base;
    to.set_enabled(from.enabled());
    to.set_marked(from.marked());
    if (to.help != from.help) to.help = from.help;
    switch (from.kind()) {
        case Kind::label: {
            const auto& x = as<Label>(from);
            auto& y = as<Label>(to);
            y.set_caption(x.caption());
            y.set_fore_colour(x.fore_colour());
            y.set_underline(x.underline());
            break;
        }
        case Kind::text_box: {
            const auto& x = as<TextBox>(from);
            auto& y = as<TextBox>(to);
            if (y.max_length() != x.max_length()) y.set_max_length(x.max_length());
            copy_caret(x, y);
            break;
        }
        case Kind::combo_box: {
            const auto& x = as<ComboBox>(from);
            auto& y = as<ComboBox>(to);
            if (y.caret() != x.caret() || y.selection() != x.selection()) {
                y.select(x.caret(), x.selection());
            }
            break;
        }
        case Kind::check_box:
            if (as<CheckBox>(to).caption() != as<CheckBox>(from).caption()) {
                as<CheckBox>(to).set_caption(as<CheckBox>(from).caption());
            }
            break;
        case Kind::option_group: {
            const auto& x = as<OptionGroup>(from);
            auto& y = as<OptionGroup>(to);
            for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
                if (y.button(i).enabled != x.button(i).enabled) {
                    y.set_button_enabled(i, x.button(i).enabled);
                }
            }
            break;
        }
        case Kind::button:
            as<Button>(to).set_caption(as<Button>(from).caption());
            break;
        case Kind::frame:
            if (as<Frame>(to).caption != as<Frame>(from).caption) {
                as<Frame>(to).caption = as<Frame>(from).caption;
            }
            break;
        case Kind::tab: {
            const auto& x = as<TabControl>(from);
            auto& y = as<TabControl>(to);
            for (std::size_t i = 0; i < x.page_count() && i < y.page_count(); ++i) {
                if (y.tab_enabled(i) != x.tab_enabled(i)) y.set_tab_enabled(i, x.tab_enabled(i));
            }
            break;
        }
        case Kind::slider:
            break;
    }
}

// The form-level state, set to the model's. Last, as the reactions to restored values may
// touch it (the status line counts its updates).
void copy_form_state(const app::MainWindow& model, app::MainWindow& w) {
    w.unset_fields = model.unset_fields;
    w.gprs_filled.clear();
    if (!model.gprs_filled.empty()) {
        const auto& from = model.controls();
        const auto& to = w.controls();
        for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
            if (model.gprs_filled.contains(editable(*from[i]))) {
                w.gprs_filled.insert(editable(*to[i]));
            }
        }
    }
    w.receiving = model.receiving;
    w.status_updates = model.status_updates;
    w.file_failure_shown_at = model.file_failure_shown_at;
    w.dialog_file_name = model.dialog_file_name;
    w.progress = model.progress;
}

std::unique_ptr<app::MainWindow> factory_window() {
    auto w = std::make_unique<app::MainWindow>();
    app::load_defaults(*w);
    return w;
}

}  // namespace

bool same_state(const app::MainWindow& a, const app::MainWindow& b) {
    const auto& x = a.controls();
    const auto& y = b.controls();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!same_control(*x[i], *y[i])) return false;
    }
    return same_form_state(a, b);
}

void WindowRestorer::follow(app::MainWindow& window) {
    const auto& controls = window.controls();
    touched_.clear();
    // Reserved, so that no run ends with more allocations than it freed (libFuzzer would
    // look for a leak).
    touched_.reserve(controls.size());
    is_touched_.assign(controls.size(), false);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        controls[i]->on_update.connect([this, i] {
            if (is_touched_[i]) return;
            is_touched_[i] = true;
            touched_.push_back(i);
        });
    }
}

bool WindowRestorer::restore(const app::MainWindow& model, app::MainWindow& window) {
    const auto& from = model.controls();
    const auto& to = window.controls();
    try {
        // Values first, as the program sets them; their reactions may touch further controls,
        // which join the list. Then what no reaction depends on.
        for (std::size_t k = 0; k < touched_.size(); ++k) {
            copy_value(*from[touched_[k]], *to[touched_[k]]);
        }
        for (std::size_t k = 0; k < touched_.size(); ++k) {
            copy_looks(*from[touched_[k]], *to[touched_[k]]);
        }
    } catch (const base::ControlError&) {
        return false;  // a value the model holds that the window refuses
    }
    copy_form_state(model, window);
    bool same = same_form_state(model, window);
    for (std::size_t i : touched_) {
        same = same && same_control(*from[i], *to[i]);
        is_touched_[i] = false;
    }
    touched_.clear();
    return same;
}

ReusedWindow::ReusedWindow() = default;
ReusedWindow::~ReusedWindow() = default;

void ReusedWindow::build() {
    window_ = factory_window();
    if (!same_state(*model_, *window_)) fail("two new windows differ");
    restorer_.follow(*window_);
}

app::MainWindow& ReusedWindow::fresh() {
    if (!model_) model_ = factory_window();
    if (window_ && !restorer_.restore(*model_, *window_)) window_.reset();
    if (!window_) build();
    return *window_;
}

ReusedProgram::ReusedProgram(fs::path settings_folder, std::function<void(app::Program&)> prepare)
    : folder_(std::move(settings_folder)),
      prepare_(std::move(prepare)),
      model_host_(std::make_unique<test::VirtualHost>()),
      model_(std::make_unique<app::Program>(*model_host_, folder_)),
      settings_file_(model_->settings_file()) {
    prepare_(*model_);
    // A restored program is marked clean as it stands: the model must be.
    if (app::editor_modified(*model_)) fail("the prepared model holds edits");
}

ReusedProgram::~ReusedProgram() {
    // Each program before the host it runs on.
    program_.reset();
    model_.reset();
}

void ReusedProgram::build() {
    program_.reset();
    host_ = std::make_unique<test::VirtualHost>();
    program_ = std::make_unique<app::Program>(*host_, folder_);
    prepare_(*program_);
    if (!same_state(model_->window, program_->window)) fail("two new programs differ");
    restorer_.follow(program_->window);
}

namespace {

// What a host shows of its state, against a new one's.
bool same_host(test::VirtualHost& a, test::VirtualHost& b) {
    const auto& x = a.serial();
    const auto& y = b.serial();
    return a.now_ms() == b.now_ms() && a.idle() && b.idle() && x.device() == y.device() &&
           x.settings() == y.settings() && x.handshaking() == y.handshaking() &&
           x.in_buffer_size() == y.in_buffer_size() && x.out_buffer_size() == y.out_buffer_size() &&
           x.is_open() == y.is_open() && x.transcript() == y.transcript();
}

}  // namespace

bool ReusedProgram::restore() {
    app::Program& p = *program_;
    // An exchange still running, or a stop asked for, would carry over into the next run.
    if (p.exchange_running() || p.stop_requested() || p.close_deferred) return false;
    if (!restorer_.restore(model_->window, p.window)) return false;
    p.stored_port_settings = model_->stored_port_settings;
    // The window is the model's again, and the model's editor is clean.
    p.clean_editor = model_->clean_editor;
    p.clean_revision = p.window.revision;
    p.listed_ports = model_->listed_ports;
    p.last_outcome = model_->last_outcome;
    p.link = model_->link;
    // Last: the window's reactions above may have touched the port.
    host_->restart();
    if (!same_host(*model_host_, *host_)) fail("a restarted host differs from a new one");
    return true;
}

void ReusedProgram::empty_settings_folder() {
    // Most runs write the port settings file and nothing else here: that file, then the
    // folder, which is empty by then, and the folder made again cost three system calls, where
    // listing the folder costs far more.
    ::unlink(settings_file_.c_str());
    if (::rmdir(folder_.c_str()) != 0) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    if (::mkdir(folder_.c_str(), 0700) != 0) fail("cannot make the settings folder");
}

app::Program& ReusedProgram::fresh() {
    if (!program_) build();
    return *program_;
}

void ReusedProgram::set_back() {
    if (program_ && !restore()) program_.reset();
    empty_settings_folder();
}

void fail(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

}  // namespace ornix::fuzz
