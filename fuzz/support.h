#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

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
// Default. A model window is built once in that state and never given an input; fresh() sets
// only what a run changed back to the model's, and builds the window anew when that cannot
// bring back every part of the state same_state() compares. So every input starts from the
// same state and a finding replays alone.
class ReusedWindow {
  public:
    ReusedWindow();
    ~ReusedWindow();
    app::MainWindow& fresh();

  private:
    std::unique_ptr<app::MainWindow> model_;
    std::unique_ptr<app::MainWindow> window_;
};

// Stops the run with a finding: libFuzzer keeps the input that caused it.
[[noreturn]] void fail(const char* what);

}  // namespace ornix::fuzz
