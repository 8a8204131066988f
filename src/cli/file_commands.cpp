/*
 * Carries out the commands defaults, show and diff by driving the program's own window object
 * instead of interpreting files separately. defaults clicks a button of a session's window and
 * saves the result; show and diff load files into fresh windows and read the settings back as a
 * list of values. Registration merely declares options and callbacks: the parser later fills the
 * options and runs the callback of the chosen command, which leaves its status in the context for
 * main to return.
 */
#include "cli/file_commands.h"

#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "app/main_window.h"
#include "cli/field_commands.h"
#include "cli/session.h"
#include "files/config_file.h"
#include "files/settings_listing.h"
#include "platform/text.h"

namespace ornix::cli {

namespace {

// The exit status of diff when a file cannot be read: 1 already means "they differ".
constexpr int kExitDiffTrouble = 2;

// Loads a file into a fresh editor; whatever the load has to say goes to stderr.
files::LoadOutcome load(app::MainWindow& w, const std::string& file) {
    // The outcome goes back to the caller, because a partly applied file is still worth printing
    // or comparing while an unreadable one is not.
    auto outcome = files::load_from_path(w, path_argument(file));
    if (outcome != files::LoadOutcome::clean) {
        std::cerr << platform::to_utf8(w.Label19.caption()) << '\n';
    }
    return outcome;
}

int defaults_command(Context& context, const std::string& file) {
    Session s(context, "defaults");
    // The click comes before the save, since the save writes what the window holds at that moment.
    // Without -o the file name arrives here empty.
    s.program.window.Command0.click();
    return save_configuration(s.program, file) ? kExitDone : kExitFailed;
}

int show_command(const std::string& file, bool fields, bool json) {
    app::MainWindow w;
    auto outcome = load(w, file);
    if (outcome == files::LoadOutcome::unreadable) return kExitFailed;
    if (json) {
        std::cout << fields_json(w);
        // A partly applied file is printed in full and still ends with the failure status, so a
        // script can tell it from a clean one.
        return outcome == files::LoadOutcome::clean ? kExitDone : kExitFailed;
    }
    for (const auto& v : files::setting_values(w)) {
        if (fields) {
            std::cout << v.control << '=' << platform::to_utf8(v.field) << '\n';
        } else {
            std::cout << platform::to_utf8(v.caption) << ": " << platform::to_utf8(v.shown) << '\n';
        }
    }
    return outcome == files::LoadOutcome::clean ? kExitDone : kExitFailed;
}

int diff_command(const std::string& first, const std::string& second) {
    // Two windows, so that loading the second file cannot overwrite settings of the first.
    app::MainWindow a;
    app::MainWindow b;
    // When the first file is unreadable the second is not loaded, so its messages do not appear
    // either. Partly applied files go on to the comparison.
    if (load(a, first) == files::LoadOutcome::unreadable ||
        load(b, second) == files::LoadOutcome::unreadable) {
        return kExitDiffTrouble;
    }
    const auto pairs = files::differing(files::setting_values(a), files::setting_values(b));
    for (const auto& [in_a, in_b] : pairs) {
        std::cout << platform::to_utf8(in_a.caption) << ": " << platform::to_utf8(in_a.shown)
                  << " -> " << platform::to_utf8(in_b.shown) << '\n';
    }
    // Here kExitFailed says that the files differ, not that something went wrong.
    return pairs.empty() ? kExitDone : kExitFailed;
}

}  // namespace

void register_file_commands(CLI::App& app, Context& context) {
    // The callbacks run during parse, after this function has returned. The options therefore live
    // on the heap, and the copy of the pointer in each callback keeps them alive; plain locals
    // would leave the parser writing to dead storage.
    auto output = std::make_shared<std::string>();
    auto* defaults = app.add_subcommand(
        "defaults",
        "write the factory settings as a configuration file (standard output unless -o)");
    defaults->add_option("-o,--output", *output,
                         "configuration file to write (stdout when absent or -)");
    defaults->callback(
        [&context, output] { context.exit_code = defaults_command(context, *output); });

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
                   "selected index, sliders their number");
    show->add_flag("--json", show_options->json,
                   "print one JSON object, field -> value, with the names of --fields")
        ->excludes("--fields");
    // ExistingFile makes a missing file a parse error, reported by main as wrong usage before
    // show_command runs; the unreadable outcome is left for files that exist.
    show->add_option("FILE", show_options->file, "configuration file")
        ->required()
        ->check(CLI::ExistingFile);
    show->callback([&context, show_options] {
        context.exit_code =
            show_command(show_options->file, show_options->fields, show_options->json);
    });

    auto diff_files = std::make_shared<std::pair<std::string, std::string>>();
    auto* diff = app.add_subcommand(
        "diff",
        "print the settings that differ, \"<caption>: <value in FILE1> -> <value in FILE2>\"; "
        "exit 0 when equal, 1 when they differ, 2 when a file cannot be read");
    diff->add_option("FILE1", diff_files->first, "configuration file")
        ->required()
        ->check(CLI::ExistingFile);
    diff->add_option("FILE2", diff_files->second, "configuration file to compare it with")
        ->required()
        ->check(CLI::ExistingFile);
    // The context is captured by reference, so it must outlive the parse.
    diff->callback([&context, diff_files] {
        context.exit_code = diff_command(diff_files->first, diff_files->second);
    });
}

}  // namespace ornix::cli
