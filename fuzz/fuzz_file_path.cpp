// The whole path of a settings file through the file system, with inputs up to past the size
// limit: read (regular file, size limit, record line), load, save over itself through the
// atomic replace, and load again. Run with a -max_len above app::kSettingsFileLimit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/files/config_file.h"
#include "app/window/main_window.h"
#include "base/platform/files.h"
#include "support.h"

namespace {

using namespace ornix;

fuzz::ReusedWindow g_window;

// Saves the window over `path` through the atomic replace; the file's bytes then.
std::string save_checked(app::MainWindow& w, const std::filesystem::path& path) {
    if (app::save_check(w)) fuzz::fail("a saved file no longer passes the save's checks");
    if (!app::save_to_path(w, path)) fuzz::fail("a checked save failed");
    std::string saved;
    if (app::read_settings_file(path, saved)) fuzz::fail("a saved file cannot be read");
    return saved;
}

// A fresh window with the file at `path` loaded.
app::MainWindow& load_checked(const std::filesystem::path& path) {
    app::MainWindow& w = g_window.fresh();
    if (app::load_from_path(w, path) == app::LoadOutcome::unreadable) {
        fuzz::fail("a saved file was refused");
    }
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The saves go through the whole atomic replace but for its syncs: nothing here must
    // outlast a power loss.
    base::set_replace_syncs(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::as_bytes(data, size);
    const auto path = fuzz::scratch_folder() / "input.ini";
    fuzz::write_file(path, input);

    std::string bytes;
    const bool refused = app::read_settings_file(path, bytes).has_value();
    const bool expected_refusal = size > app::kSettingsFileLimit || !app::has_record_line(input);
    if (refused != expected_refusal) fuzz::fail("a file refused or taken against the rules");
    if (!refused && bytes != input) fuzz::fail("the bytes read are not the file's");

    app::MainWindow& w = g_window.fresh();
    const auto outcome = app::load_from_path(w, path);
    if ((outcome == app::LoadOutcome::unreadable) != refused) {
        fuzz::fail("the load and the read disagree on the file");
    }
    if (w.monitor.text().size() > app::kMonitorLimit) fuzz::fail("the monitor outgrew its bound");
    if (refused || app::save_check(w)) return 0;

    // Saves normalise what a file can hold that a record cannot; a file saved twice loads back
    // to exactly what was saved. A load depends on the file's bytes alone, so where the second
    // save repeats the first, loading it again would repeat the first load.
    const std::string first = save_checked(w, path);
    if (first != app::file_bytes(w)) fuzz::fail("a save wrote other bytes than the window's");
    const std::string second = save_checked(load_checked(path), path);
    if (second == first) return 0;
    if (app::file_bytes(load_checked(path)) != second)
        fuzz::fail("a saved file loads back different");
    return 0;
}
