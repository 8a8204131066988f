#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ornix::app {
class MainWindow;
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

// A window reused from one input to the next, for speed: building one costs far more than a
// run of most targets. fresh() hands it back in the state a new window has after Load
// Default. A model window is built once in that state and never given an input. Every control
// of the reused window announces each change on on_update (the views rely on that too), so
// fresh() knows which controls a run touched: it sets those back to the model's, sets the
// form-level state, and compares the touched controls and the form-level state with the
// model's. Where that cannot bring back the model's state exactly, the window is built anew.
// So every input starts from the same state, and a finding replays alone.
class ReusedWindow {
  public:
    ReusedWindow();
    ~ReusedWindow();
    app::MainWindow& fresh();

  private:
    void build();
    // Sets the touched controls and the form-level state back; false when they still differ.
    bool restore();

    std::unique_ptr<app::MainWindow> model_;
    std::unique_ptr<app::MainWindow> window_;
    // Indices into controls() of the controls changed since the last fresh(), once each.
    std::vector<std::size_t> touched_;
    std::vector<bool> is_touched_;
};

// Stops the run with a finding: libFuzzer keeps the input that caused it.
[[noreturn]] void fail(const char* what);

}  // namespace ornix::fuzz
