// The whole path of a settings file through the file system, with inputs up to past the size
// limit: read (regular file, size limit, record line), load, save over itself through the
// atomic replace, and load again. Run with a -max_len above files::kSettingsFileLimit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/main_window.h"
#include "files/config_file.h"
#include "platform/files.h"
#include "support.h"

namespace {

using namespace ornix;

fuzz::ReusedWindow g_window;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The saves go through the whole atomic replace but for its syncs: nothing here must
    // outlast a power loss.
    platform::set_replace_syncs(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::as_bytes(data, size);
    const auto path = fuzz::scratch_folder() / "input.ini";
    fuzz::write_file(path, input);

    std::string bytes;
    const bool refused = files::read_settings_file(path, bytes).has_value();
    const bool expected_refusal =
        size > files::kSettingsFileLimit || !files::has_record_line(input);
    if (refused != expected_refusal) fuzz::fail("a file refused or taken against the rules");
    if (!refused && bytes != input) fuzz::fail("the bytes read are not the file's");

    app::MainWindow& w = g_window.fresh();
    const auto outcome = files::load_from_path(w, path);
    if ((outcome == files::LoadOutcome::unreadable) != refused) {
        fuzz::fail("the load and the read disagree on the file");
    }
    if (w.monitor.text().size() > files::kMonitorLimit) fuzz::fail("the monitor outgrew its bound");
    if (refused || files::save_check(w)) return 0;

    // One save normalises what a file can hold that a record cannot; from then on a saved
    // file loads back to exactly what was saved.
    app::MainWindow* loaded = &w;
    std::string saved;
    for (int round = 0; round < 2; ++round) {
        if (files::save_check(*loaded))
            fuzz::fail("a saved file no longer passes the save's checks");
        if (!files::save_to_path(*loaded, path)) fuzz::fail("a checked save failed");
        saved = files::file_bytes(*loaded);
        loaded = &g_window.fresh();
        if (files::load_from_path(*loaded, path) == files::LoadOutcome::unreadable) {
            fuzz::fail("a saved file was refused");
        }
    }
    if (files::file_bytes(*loaded) != saved) fuzz::fail("a saved file loads back different");
    return 0;
}
