/*
 * Turns command lines about fields into work on a field store held in memory, and also finds a
 * newly plugged serial port. The callbacks set up at registration run during the parse and leave
 * their result in the shared Context as an exit status. Editing and importing put each new value
 * through the app's field rules and write the output only after all of them were accepted, so a
 * refused value leaves no partly changed file. The port search touches no field: it compares
 * successive listings of devices.
 */
#include "programs/ornixcfg/field_commands.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/files/config_file.h"
#include "app/files/field_edit.h"
#include "app/window/catalogue.h"
#include "base/platform/text.h"
#include "domain/defaults/editor_fields.h"
#include "programs/ornixcfg/console.h"
#include "programs/ornixcfg/file_arguments.h"
#include "programs/ornixcfg/messages.h"

namespace ornix::programs {

namespace {

using Json = nlohmann::ordered_json;

// std::visit picks the overload by the type held, so monostate becomes null and UTF-16 text
// becomes UTF-8. A type added to TypedValue needs an overload here or this stops compiling.
Json json_of(const app::TypedValue& value) {
    struct ToJson {
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(long long n) const { return n; }
        Json operator()(const std::u16string& text) const { return base::to_utf8(text); }
    };
    return std::visit(ToJson{}, value);
}

// A JSON value in the types a field takes; nullopt for arrays, objects and fractions.
std::optional<app::TypedValue> typed_of(const Json& value) {
    if (value.is_null()) return std::monostate{};
    if (value.is_boolean()) return value.get<bool>();
    // The JSON form decides, not the value: 3 is an integer and is taken, while 3.0 is parsed as
    // floating point and falls through to nullopt.
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_string()) return base::from_utf8(value.get<std::string>());
    return std::nullopt;
}

// Defaults are printed as compact JSON, so text keeps its quotes and differs from a number or
// null. The replace handler puts a substitute character for invalid UTF-8, where dump would
// otherwise throw.
int fields_command() {
    for (const auto& info : app::field_infos()) {
        std::cout
            << info.name << '\t' << app::json_type_name(info.type) << '\t' << info.accepts
            << "\tdefault "
            << json_of(info.default_value).dump(-1, ' ', false, Json::error_handler_t::replace)
            << '\n';
    }
    return kExitDone;
}

int edit_command(const std::string& file, const std::vector<std::string>& sets,
                 const std::string& output) {
    domain::FieldStore fields = app::store_at_start();
    // Any outcome but clean stops the edit before an override is applied. The reason has been
    // printed by then, so only the status is left to give.
    if (load_settings_input(fields, file) != app::LoadOutcome::clean) return kExitFailed;
    // A refused assignment is an error in the command line, hence the usage status, unlike a file
    // that fails to load. The fields may be partly changed here, but they are dropped unsaved.
    if (auto refused = apply_overrides(fields, sets); !refused.empty()) {
        print_error(refused);
        return kExitUsage;
    }
    return save_editor(fields, output) ? kExitDone : kExitFailed;
}

// Fields missing from the object keep their factory defaults.
int import_command(const std::string& file, const std::string& output) {
    std::string json_text;
    if (auto failure = read_input(file, app::kSettingsFileLimit, json_text)) {
        print_error(*failure);
        return kExitFailed;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object either.
    // The check below therefore catches both bad syntax and valid JSON of another kind, such as an
    // array.
    const Json object = Json::parse(json_text, nullptr, false);
    if (!object.is_object()) {
        print_error(base::to_utf8(app::path_text(input_path(file))) +
                    ": not a JSON object of fields");
        return kExitUsage;
    }
    domain::FieldStore fields = app::store_at_start();
    // This must come before the loop: run afterwards, it would overwrite the imported values with
    // the defaults.
    domain::set_editor_fields(fields, &domain::EditorField::factory);
    // Fields are set in the order the object lists them, and the first refusal ends the import
    // with nothing written.
    for (const auto& [name, value] : object.items()) {
        const auto typed = typed_of(value);
        const auto refused =
            typed ? app::set_typed_field(fields, name, *typed)
                  : std::optional<std::string>(name +
                                               ": expected a string, a whole number, true/false "
                                               "or null");
        if (refused) {
            print_error(*refused);
            return kExitUsage;
        }
    }
    return save_editor(fields, output) ? kExitDone : kExitFailed;
}

// ---- detect ----

// The serial ports the system lists now, by device. ORNIX_PORT_LISTING names a file of device
// paths, one per line, read instead: for trying detect (and testing it) without plugging.
std::set<std::string> listed_devices() {
    // The set drops duplicates and sorts the devices by name. The listing file is opened anew on
    // each call, so a line added while detect is waiting shows up at its next look; a file that
    // cannot be opened counts as no devices.
    std::set<std::string> devices;
    if (const char* listing = std::getenv("ORNIX_PORT_LISTING")) {
        std::ifstream in(listing);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) devices.insert(line);
        }
        return devices;
    }
    for (const auto& info : serial_ports()) devices.insert(info.device);
    return devices;
}

bool stdin_is_terminal() {
#ifdef _WIN32
    return true;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

// Takes one listing as the baseline, then polls until a device outside it appears or the time is
// up. Prompts go to standard error, so that standard output carries nothing but the device found
// and a script can capture it.
int detect_command(double wait_seconds) {
    // Without a terminal there is nobody to press Enter, so the baseline is taken at once.
    if (stdin_is_terminal()) {
        std::cerr << "Unplug the tracker's cable (or leave it unplugged) and press Enter"
                  << std::flush;
        std::string line;
        std::getline(std::cin, line);
    }
    // Taken after Enter, so that the tracker's port is already gone from it. A device in this set
    // is never reported, even if it is unplugged and plugged in again during the wait.
    const auto before = listed_devices();
    std::cerr << "Now plug it in: waiting up to " << wait_seconds << " s for a new port\n";
    using Clock = std::chrono::steady_clock;
    // The steady clock keeps the wait the same length when the system time is changed.
    const auto deadline = Clock::now() + std::chrono::duration<double>(wait_seconds);
    for (;;) {
        // If several devices appear between two looks, the first in sorted order is printed.
        for (const auto& device : listed_devices()) {
            if (before.contains(device)) continue;
            std::cout << device << '\n';
            return kExitDone;
        }
        // Tested after the listing, so even a very short wait gets one look. With a wait of 1 s
        // and quick listings, the looks fall at about 0, 0.2, 0.4, 0.6, 0.8 and 1 s.
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::cerr << "ornixcfg: no new serial port appeared within " << wait_seconds << " s\n";
    return kExitFailed;
}

}  // namespace

std::string apply_overrides(domain::FieldIo& io, const std::vector<std::string>& assignments) {
    for (const auto& assignment : assignments) {
        const auto pair = app::split_assignment(assignment);
        if (!pair) return "--set " + assignment + ": expected FIELD=VALUE";
        // Assignments are applied in the order given, and the first refusal skips the rest.
        if (auto refused = app::set_field(io, pair->first, base::from_utf8(pair->second))) {
            return *refused;
        }
    }
    return {};
}

std::string fields_json(const domain::FieldIo& io) {
    Json object = Json::object();
    for (domain::Field field : app::setting_fields()) {
        // The ordered JSON type keeps keys as inserted, so the output follows setting_fields() and
        // not the alphabet.
        object[std::string(domain::field_name(field))] = json_of(app::typed_value(io, field));
    }
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

// The callbacks hold context by reference, so it must outlive the parse; run() keeps both in one
// scope.
void register_field_commands(CLI::App& app, Context& context) {
    auto* fields = app.add_subcommand(
        "fields",
        "list every field, one a line: name, JSON type, what it accepts, factory default");
    fields->callback([&context] { context.exit_code = fields_command(); });

    struct EditOptions {
        std::string file;
        std::vector<std::string> sets;
        std::string output;
    };
    // CLI11 stores references to these members and fills them during the parse, after this
    // function has returned. The callback's copy of the shared pointer keeps them alive until
    // then.
    auto edit_options = std::make_shared<EditOptions>();
    auto* edit = app.add_subcommand(
        "edit", "change fields of configuration file FILE through the same rules as typing");
    edit->add_option("FILE", edit_options->file, "configuration file")->required();
    edit->add_option("--set", edit_options->sets, "FIELD=VALUE (repeatable; see 'fields')")
        ->required()
        ->type_name("FIELD=VALUE");
    edit->add_option("-o,--output", edit_options->output,
                     "configuration file to write (stdout when absent or -)");
    edit->callback([&context, edit_options] {
        context.exit_code =
            edit_command(edit_options->file, edit_options->sets, edit_options->output);
    });

    auto import_options = std::make_shared<std::pair<std::string, std::string>>();
    auto* import = app.add_subcommand(
        "import",
        "make a configuration file from a JSON object of fields (as 'show --json' prints); "
        "fields it leaves out keep their factory defaults");
    import->add_option("JSON", import_options->first, "JSON file (- for standard input)")
        ->required();
    import->add_option("-o,--output", import_options->second,
                       "configuration file to write (stdout when absent or -)");
    import->callback([&context, import_options] {
        context.exit_code = import_command(import_options->first, import_options->second);
});

auto wait = std::make_shared<double>(60.0);
auto* detect = app.add_subcommand(
    "detect",
    "find the tracker's port: unplug its cable, press Enter, plug it in; prints the port "
    "that appeared. Nothing is sent to any port");
// The check refuses zero and negative waits during the parse, so detect_command sees only positive
// values.
detect->add_option("--wait", *wait, "seconds to wait for the new port (default 60)")
    ->type_name("S")
    ->check(CLI::PositiveNumber);
detect->callback([&context, wait] { context.exit_code = detect_command(*wait); });
}  // namespace ornix::programs

}  // namespace ornix::programs
