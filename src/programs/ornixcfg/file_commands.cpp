/*
 * Registers the subcommands that work on configuration files rather than on a tracker. Parsing
 * fills option objects, then the chosen subcommand's callback passes them to its handler and
 * stores the returned status in context.exit_code. Each handler starts from a fresh field store:
 * one fills it with factory values and saves it, the others load files over it and print settings
 * or differences. Callbacks hold the context by reference, so it must outlive the parsing.
 */
#include "programs/ornixcfg/file_commands.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "app/files/config_file.h"
#include "app/files/settings_listing.h"
#include "app/window/catalogue.h"
#include "base/platform/text.h"
#include "domain/defaults/editor_fields.h"
#include "programs/ornixcfg/field_commands.h"
#include "programs/ornixcfg/file_arguments.h"
#include "programs/ornixcfg/messages.h"

namespace ornix::programs {

namespace {

// The exit status of diff when a file cannot be read: 1 already means "they differ".
constexpr int kExitDiffTrouble = 2;

// A value on one output line: control characters escaped, so a value can never end its line
// early or plant a line of its own. The machine form escapes the backslash too, so that it
// reads back unambiguously; for people a lone backslash reads better.
enum class Readers { people, machines };

// Works on UTF-16 units and converts to UTF-8 only at the end, so the test for 0x7F to 0x9F cannot
// hit the continuation bytes of a longer character.
std::string escaped(std::u16string_view value, Readers readers) {
    std::u16string out;
    for (char16_t ch : value) {
        switch (ch) {
            case u'\\':
                // For machines, a backslash followed by the letter n gives \\n and a line feed
                // gives \n; for people both give \n.
                out += readers == Readers::machines ? u"\\\\" : u"\\";
                break;
            case u'\n':
                out += u"\\n";
                break;
            case u'\r':
                out += u"\\r";
                break;
            case u'\t':
                out += u"\\t";
                break;
            default:
                // Line feed, carriage return and tab were taken by the cases above. Of the rest,
                // 0x1B becomes \x1B and 0x85 becomes \x85, while 0xA0 passes unchanged.
                if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) {
                    // No unit above 0x9F gets here, so two hex digits suffice: four characters and
                    // the terminating null fit.
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(ch));
                    out += base::from_utf8(hex);
                } else {
                    out += ch;
                }
        }
    }
    return base::to_utf8(out);
}

int defaults_command(const std::string& file) {
    domain::FieldStore fields = app::store_at_start();
    // The pointer to member selects which value of the editor fields goes into the store.
    domain::set_editor_fields(fields, &domain::EditorField::factory);
    // What the window's status line shows after Load Default.
    print_note(base::to_utf8(fields.text(domain::Field::status_line)));
    // Without -o the name is empty, which save_editor takes as standard output.
    return save_editor(fields, file) ? kExitDone : kExitFailed;
}

int show_command(const std::string& file, bool fields, bool json) {
    domain::FieldStore settings = app::store_at_start();
    const auto outcome = load_settings_input(settings, file);
    // Nothing is printed to standard output for an unreadable file. After any other outcome the
    // settings are still listed, and the exit status alone tells whether the load was clean.
    if (outcome == app::LoadOutcome::unreadable) return kExitFailed;
    if (json) {
        std::cout << fields_json(settings);
        return outcome == app::LoadOutcome::clean ? kExitDone : kExitFailed;
    }
    for (const auto& v : app::setting_values(settings)) {
        if (fields) {
            std::cout << v.control << '=' << escaped(v.field, Readers::machines) << '\n';
        } else {
            std::cout << base::to_utf8(v.caption) << ": " << escaped(v.shown, Readers::people)
                      << '\n';
        }
    }
    return outcome == app::LoadOutcome::clean ? kExitDone : kExitFailed;
}

int diff_command(const std::string& first, const std::string& second) {
    domain::FieldStore a = app::store_at_start();
    domain::FieldStore b = app::store_at_start();
    // When the first file is unreadable, the second is not loaded. A file that was read but only
    // partly applied still goes on to the comparison.
    if (load_settings_input(a, first) == app::LoadOutcome::unreadable ||
        load_settings_input(b, second) == app::LoadOutcome::unreadable) {
        return kExitDiffTrouble;
    }
    const auto pairs = app::differing(app::setting_values(a), app::setting_values(b));
    for (const auto& [in_a, in_b] : pairs) {
        std::cout << base::to_utf8(in_a.caption) << ": " << escaped(in_a.shown, Readers::people)
                  << " -> " << escaped(in_b.shown, Readers::people) << '\n';
    }
    return pairs.empty() ? kExitDone : kExitFailed;
}

}  // namespace

void register_file_commands(CLI::App& app, Context& context) {
    // The callback runs after this function has returned, so its copy of the shared pointer keeps
    // alive the string that the option writes into.
    auto output = std::make_shared<std::string>();
    auto* defaults = app.add_subcommand(
        "defaults",
        "write the factory settings as a configuration file (standard output unless -o)");
    defaults->add_option("-o,--output", *output,
                         "configuration file to write (stdout when absent or -)");
    defaults->callback([&context, output] { context.exit_code = defaults_command(*output); });

    struct ShowOptions {
        std::string file;
        bool fields = false;
        bool json = false;
    };
    auto show_options = std::make_shared<ShowOptions>();
    auto* show = app.add_subcommand(
        "show",
        "print the settings of configuration file FILE, one line per setting: \"<caption>: "
        "<value>\"; exit 1 when some of it could not be applied");
    show->add_flag("--fields", show_options->fields,
                   "print \"<ControlName>=<value>\": check boxes 0/1/2, option groups the "
                   "selected index, sliders their number; control characters and \\ are "
                   "escaped (\\n, \\r, \\t, \\\\, \\xHH)");
    // CLI11 looks up the excluded name at once and throws if it is unknown, so --fields has to be
    // added first.
    show->add_flag("--json", show_options->json,
                   "print one JSON object, field -> value, with the names of --fields: numbers "
                   "as numbers, check boxes as true/false, choices as their texts")
        ->excludes("--fields");
    // A missing file is a failed command (exit 1), as everywhere, not a usage error.
    show->add_option("FILE", show_options->file, "configuration file (- for standard input)")
        ->required();
    show->callback([&context, show_options] {
        context.exit_code =
            show_command(show_options->file, show_options->fields, show_options->json);
    });

    auto diff_files = std::make_shared<std::pair<std::string, std::string>>();
    auto* diff = app.add_subcommand(
        "diff",
        "print the settings that differ, \"<caption>: <value in FILE1> -> <value in FILE2>\"; "
        "exit 0 when equal, 1 when they differ, 2 when a file cannot be read");
    // Positionals are filled in the order they are added, which puts FILE1 on the left of the
    // arrow.
    diff->add_option("FILE1", diff_files->first, "configuration file")->required();
    diff->add_option("FILE2", diff_files->second, "configuration file to compare it with")
        ->required();
    diff->callback([&context, diff_files] {
        context.exit_code = diff_command(diff_files->first, diff_files->second);
    });
}

}  // namespace ornix::programs
