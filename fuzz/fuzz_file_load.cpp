// Loading any settings file's bytes into a window, and saving what it then holds. The window
// starts from the factory settings, as after "Load Default" or a read. Saves normalise what a
// file can hold that a record cannot (a fractional delay, an empty symbol); a file saved twice
// must load back to exactly what was saved. The plain model, a FieldStore, must load the bytes
// to the same settings as the window. The bytes go straight to the load: fuzz_file_path covers
// reading them from the file system.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/files/config_file.h"
#include "app/window/catalogue.h"
#include "app/window/main_window.h"
#include "domain/defaults/editor_fields.h"
#include "support.h"

namespace {

using namespace ornix;

fuzz::ReusedWindow g_window;

// Loads the bytes into a window with the factory settings and saves it; nothing when the
// bytes are no settings file or the save's checks refuse the window.
std::optional<std::string> load_and_save(std::string_view bytes) {
    if (!app::has_record_line(bytes)) return std::nullopt;
    app::MainWindow& w = g_window.fresh();
    const auto in_window = app::load_bytes(w, "input.ini", bytes);
    domain::FieldStore store = app::store_at_start();
    domain::set_editor_fields(store, &domain::EditorField::factory);
    const bool store_clean = app::apply_lines(store, bytes, [](const std::u16string&) {}) == 0;
    if (store_clean != (in_window == app::LoadOutcome::clean) ||
        app::file_bytes(store) != app::file_bytes(w)) {
        fuzz::fail("the plain model loads the file other than the window");
    }
    if (app::save_check(w)) return std::nullopt;
    return app::file_bytes(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto first = load_and_save(fuzz::as_bytes(data, size));
    if (!first) return 0;
    const auto saved = load_and_save(*first);
    if (!saved) fuzz::fail("a saved file no longer passes the save's checks");
    // A load and save depends on the bytes alone, so where the second save repeats the first
    // it also repeats itself; only a file that changed again is loaded once more.
    if (saved != first && load_and_save(*saved) != saved) {
        fuzz::fail("a saved file loads back different");
    }
    return 0;
}
