#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "app/files/config_file.h"

namespace ornix::app {
class MainWindow;
}

// The files a command names: "-" is standard input where a file is read, standard output where
// one is written; every message names the file by its whole path.
namespace ornix::programs {

// A file argument as the messages and the monitor name it: the path, or "standard input" for
// "-".
std::filesystem::path input_path(const std::string& argument);

// The bytes of the file or of standard input, at most `limit`; on failure the message
// ("Cannot read /home/me/x.json: No such file or directory").
std::optional<std::u16string> read_input(const std::string& argument, std::size_t limit,
                                         std::string& bytes);

// The bytes of a settings file or of standard input, refused when they hold no record line.
std::optional<std::u16string> read_settings_input(const std::string& argument, std::string& bytes);

// Loads a settings file or standard input into fields of their own (no window); what could not
// be read or applied is printed as an error.
app::LoadOutcome load_settings_input(domain::FieldIo& fields, const std::string& argument);

// The bytes of an already read settings file into fields of their own; what could not be
// applied is printed as an error.
app::LoadOutcome load_settings_bytes(domain::FieldIo& fields, const std::string& argument,
                                     const std::string& bytes);

// The same into the window, as its Load file does (the monitor, the status line, the records a
// read left without a value); what could not be applied is printed as an error.
app::LoadOutcome load_into_window(app::MainWindow& w, const std::string& argument,
                                  const std::string& bytes);

// Saves the fields as a configuration file at target, or to standard output for "" and "-",
// after the save checks; what stops it is printed as an error, and false returned. A note
// says when record 28 was left out.
bool save_editor(const domain::FieldIo& fields, const std::string& target);

}  // namespace ornix::programs
