#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ornix::app {
class MainWindow;
class Program;
}  // namespace ornix::app
namespace ornix::test {
class VirtualHost;
}

// What the fuzz targets share: inputs as the program sees them, a scratch folder, and a
// snapshot of the window for comparing two runs.
namespace ornix::fuzz {

std::string_view as_bytes(const std::uint8_t* data, std::size_t size);

// Bytes as the line buffer holds them: through the code page, as the port and files do.
std::u16string as_line(std::string_view bytes);

// A folder of this process's own, removed at exit.
const std::filesystem::path& scratch_folder();

// Writes the bytes to `path`, replacing it; aborts when it cannot (the target's own fault).
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Whether two windows look and behave alike: every control's state (texts, carets, lists,
// values, captions, enabled states) and the form-level state the receive side, the file
// actions and the dialogues share.
bool same_state(const app::MainWindow& a, const app::MainWindow& b);

// Follows which controls of a window announce a change (on_update, which the views rely on
// too), and sets those back to a model window's state, with the form-level state.
class WindowRestorer {
  public:
    // Follows `window` from now on, forgetting any earlier one. The restorer must outlive it.
    void follow(app::MainWindow& window);
    // Sets the touched controls and the form-level state of `window` back to `model`'s, as
    // the program sets them (their reactions run), and compares them with the model's: false
    // when they still differ, and then `window` must not be used again.
    bool restore(const app::MainWindow& model, app::MainWindow& window);

  private:
    // Indices into controls() of the controls changed since the last restore, once each.
    std::vector<std::size_t> touched_;
    std::vector<bool> is_touched_;
};

// A window reused from one input to the next, for speed: building one costs far more than a
// run of most targets. fresh() hands it back in the state a new window has after Load
// Default. A model window is built once in that state and never given an input; the reused
// window's touched controls are set back to the model's (WindowRestorer). Where that cannot
// bring back the model's state exactly, the window is built anew. So every input starts from
// the same state, and a finding replays alone.
class ReusedWindow {
  public:
    ReusedWindow();
    ~ReusedWindow();
    app::MainWindow& fresh();

  private:
    void build();

    std::unique_ptr<app::MainWindow> model_;
    WindowRestorer restorer_;
    std::unique_ptr<app::MainWindow> window_;
};

// The same for a whole program on the virtual host: fresh() hands back the program and its
// host in the state of new ones, with the settings folder empty, once set_back() has run. A
// model program on a host of its own is built once and never given an input. After a run the
// window is set back as above; the program's own state (the port settings a read stored, the
// editor-clean marker, the ports listed, the last outcome; the editor clean as the model's is)
// is set to the model's; the host restarts (clock, events, port, transcript); and what the run
// wrote in the settings folder is removed. Where the window or the program's exchange state
// does not come back, both are built anew.
class ReusedProgram {
  public:
    // `settings_folder` must exist; the program owns its contents. `prepare` runs on every new
    // program, the model's included: the state every input starts from.
    ReusedProgram(std::filesystem::path settings_folder,
                  std::function<void(app::Program&)> prepare);
    ~ReusedProgram();
    app::Program& fresh();
    // After a run, before the next fresh(): here rather than in fresh(), so that what setting
    // back runs of the program counts towards the input that made it necessary.
    void set_back();
    test::VirtualHost& host() { return *host_; }

  private:
    void build();
    bool restore();
    void empty_settings_folder();

    std::filesystem::path folder_;
    std::function<void(app::Program&)> prepare_;
    std::unique_ptr<test::VirtualHost> model_host_;
    std::unique_ptr<app::Program> model_;
    std::filesystem::path settings_file_;
    WindowRestorer restorer_;
    std::unique_ptr<test::VirtualHost> host_;
    std::unique_ptr<app::Program> program_;
};

// Stops the run with a finding: libFuzzer keeps the input that caused it.
[[noreturn]] void fail(const char* what);

}  // namespace ornix::fuzz
