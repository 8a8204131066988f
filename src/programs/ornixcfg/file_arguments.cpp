/*
 * Reads configuration input from a file or standard input and writes the result to a file or
 * standard output, so the commands need not tell them apart. Input is first read whole into a byte
 * string under a size limit, then loaded into a field store or the window. The readers return the
 * failure text for the caller to print, while the loading and saving functions print it themselves
 * and return only an outcome.
 */
#include "programs/ornixcfg/file_arguments.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "app/window/main_window.h"
#include "base/platform/text.h"
#include "domain/records/layout.h"
#include "programs/ornixcfg/context.h"
#include "programs/ornixcfg/messages.h"

namespace ornix::programs {

namespace {

bool is_standard_input(const std::string& argument) {
    return argument == "-";
}

// Standard input to its end, at most limit bytes.
std::optional<std::u16string> read_standard_input(std::size_t limit, std::string& bytes) {
#ifdef _WIN32
    // Line ends are part of a settings file: no CR LF translation.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    bytes.clear();
    char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
        // Checked before appending, so bytes never grows past the limit, and input of exactly that
        // size passes. With a limit of 100000, a first chunk of 65536 and a second of 34464 are
        // accepted; one byte more is refused and bytes is emptied.
        if (bytes.size() + n > limit) {
            bytes.clear();
            return u"larger than " + base::from_utf8(std::to_string(limit)) + u" bytes";
        }
        bytes.append(chunk, n);
    }
    // fread returns 0 both at the end and on an error, and only ferror tells them apart. After an
    // error bytes may hold the part already read, so use it only when nullopt comes back.
    if (std::ferror(stdin)) return u"read error";
    return std::nullopt;
}

}  // namespace

// For "-" the path is only a label for messages, and is not to be opened.
std::filesystem::path input_path(const std::string& argument) {
    if (is_standard_input(argument)) return std::filesystem::path(u"standard input");
    return path_argument(argument);
}

std::optional<std::u16string> read_input(const std::string& argument, std::size_t limit,
                                         std::string& bytes) {
    const auto path = input_path(argument);
    const auto failure = is_standard_input(argument) ? read_standard_input(limit, bytes)
                                                     : base::read_regular_file(path, limit, bytes);
    if (!failure) return std::nullopt;
    return u"Cannot read " + app::path_text(path) + u": " + *failure;
}

std::optional<std::u16string> read_settings_input(const std::string& argument, std::string& bytes) {
    if (!is_standard_input(argument)) return app::read_settings_file(input_path(argument), bytes);
    if (auto failure = read_input(argument, app::kSettingsFileLimit, bytes)) return failure;
    // Bytes from standard input have not been through read_settings_file, so their content is
    // checked here.
    return app::settings_bytes_refusal(input_path(argument), bytes);
}

app::LoadOutcome load_settings_bytes(domain::FieldIo& fields, const std::string& argument,
                                     const std::string& bytes) {
    const auto loaded = app::load_settings_bytes(fields, input_path(argument), bytes);
    if (loaded.outcome != app::LoadOutcome::clean) print_error(loaded.message);
    return loaded.outcome;
}

// The window's counterpart of load_settings_bytes: the reason for a failed load is taken from the
// status line.
app::LoadOutcome load_into_window(app::MainWindow& w, const std::string& argument,
                                  const std::string& bytes) {
    const auto outcome = app::load_bytes(w, input_path(argument), bytes);
    if (outcome != app::LoadOutcome::clean) print_error(w.status_line.caption());
    return outcome;
}

app::LoadOutcome load_settings_input(domain::FieldIo& fields, const std::string& argument) {
    std::string bytes;
    // When reading fails, the fields are left untouched.
    if (auto failure = read_settings_input(argument, bytes)) {
        print_error(*failure);
        return app::LoadOutcome::unreadable;
    }
    return load_settings_bytes(fields, argument, bytes);
}

bool save_editor(const domain::FieldIo& fields, const std::string& target) {
    // Checked before any output, so a refused configuration neither replaces the target file nor
    // sends bytes to standard output.
    if (auto message = app::save_check(fields)) {
        print_error(*message);
        return false;
    }
    const std::string bytes = app::file_bytes(fields);
    if (is_standard_output(target)) {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Output is buffered, so a failed write, to a full disk for example, may show only at the
        // flush. Without this test the command would report success.
        if (!std::cout.flush()) {
            print_error("cannot write to standard output");
            return false;
        }
    } else if (auto failure = app::write_file_replacing(path_argument(target), bytes)) {
        print_error(*failure);
        return false;
    }
    // Only a note: the configuration is already written, and the result stays true.
    if (auto left_out = domain::check_mic_e_message(fields)) {
        print_note(base::to_utf8(*left_out));
    }
    return true;
}

}  // namespace ornix::programs
