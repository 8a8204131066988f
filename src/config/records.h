#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ornix::app {
class MainWindow;
}

// Turning the editor's fields into configuration record lines: "KK=value".
namespace ornix::config {

// The tracker takes the records over the serial line; a configuration file holds them as text
// lines. The two forms differ in a few records (greyed boxes, NULs, backlight, line ends).
enum class Form { tracker, file };

// One record in the given form.
//   Form::tracker: the writes that carry it, line ends included, in order (a record is sent in
//   several writes where the tracker expects that, and some end with LF alone or with none).
//   Form::file: one element, the line without its line end.
// Empty when the record is left out (its field holds a text that is not in its table).
std::vector<std::u16string> encode_record(const app::MainWindow& w, int key, Form form);

// The same joined into one line without line end, or nullopt when left out.
std::optional<std::u16string> record_line(const app::MainWindow& w, int key, Form form);

// The checks a write makes before the record concerned, and a save before anything; each
// gives the message to show, or nullopt when the field is fine.
std::optional<std::u16string> check_callsign(const app::MainWindow& w);
std::optional<std::u16string> check_ssid(const app::MainWindow& w);
std::optional<std::u16string> check_delay(const app::MainWindow& w);
std::optional<std::u16string> check_offsets(const app::MainWindow& w);
std::optional<std::u16string> check_frequency(const app::MainWindow& w);
// Path 1, 2 or 3.
std::optional<std::u16string> check_path(const app::MainWindow& w, int path);
// Record 28 needs a MIC-E message from its list, or the line would lose its key.
std::optional<std::u16string> check_mic_e_message(const app::MainWindow& w);

// The first of the checks a write makes on its way (callsign, SSID, delay, offsets,
// frequency, paths), so a configuration can be refused before anything is sent.
std::optional<std::u16string> check_before_write(const app::MainWindow& w);

inline constexpr const char16_t* kWriteErrorPrefix = u"Write Error , ";

}  // namespace ornix::config
