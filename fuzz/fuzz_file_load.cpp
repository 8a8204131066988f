// Loading any file into a window, and saving what it then holds. Both windows start from the
// factory settings, as after "Load Default" or a read. One save normalises what a file can
// hold that a record cannot (a fractional delay, an empty symbol); from then on a saved file
// must load back to exactly what was saved.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "config/reactions.h"
#include "files/config_file.h"
#include "support.h"

namespace {

using namespace ornix;

// Loads the file into a window with the factory settings and saves it back over itself;
// nothing when the save's checks refuse the window.
std::optional<std::string> load_and_save(const std::filesystem::path& path) {
    app::MainWindow w;
    config::load_defaults(w);
    if (files::load_from_path(w, path) == files::LoadOutcome::unreadable) {
        fuzz::fail("a readable file was reported unreadable");
    }
    if (files::save_check(w)) return std::nullopt;
    auto saved = files::file_bytes(w);
    fuzz::write_file(path, saved);
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::scratch_folder() / "input.ini";
    fuzz::write_file(path, fuzz::as_bytes(data, size));
    if (!load_and_save(path)) return 0;
    const auto saved = load_and_save(path);
    if (!saved) fuzz::fail("a saved file no longer passes the save's checks");
    if (load_and_save(path) != saved) fuzz::fail("a saved file loads back different");
    return 0;
}
