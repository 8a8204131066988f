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

// Every control's state (texts, values, captions, enabled states), one line each, and the
// form-level state: two windows with equal snapshots look and behave the same.
std::u16string snapshot(const app::MainWindow& w);

// A window reused from one input to the next, for speed: building one costs far more than a
// run of most targets. fresh() hands it back in the state a new window has after Load
// Default; when resetting cannot bring that state back exactly, the window is built anew, so
// every input still starts from the same state and a finding replays alone.
class ReusedWindow {
  public:
    ReusedWindow();
    ~ReusedWindow();
    app::MainWindow& fresh();

  private:
    void build();
    std::unique_ptr<app::MainWindow> window_;
    std::u16string pristine_;
    std::u16string monitor_;
    std::u16string gprs_monitor_;
    std::u16string status_;
};

// Stops the run with a finding: libFuzzer keeps the input that caused it.
[[noreturn]] void fail(const char* what);

}  // namespace ornix::fuzz
