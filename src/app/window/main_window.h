#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/window/catalogue.h"
#include "base/toolkit/controls.h"
#include "domain/records/field_io.h"
#include "domain/records/fields.h"

namespace ornix::app {

// The editor window: every setting lives in one of its controls; there is no settings object
// behind it. It also holds the form-level state that the receive side and the dialogues share.
// A new window is in its state after start-up, except for the port box (filled by the opening).
// As the record table's set of fields, it sets a field as a user edit would: with its reactions.
class MainWindow : public domain::FieldIo {
  public:
    MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    base::Control* find(const std::string& name) const;
    template <typename T>
    T& get(const std::string& name) const {
        auto* control = dynamic_cast<T*>(find(name));
        if (!control) throw std::logic_error("no control " + name + " of that kind");
        return *control;
    }
    // The control of a field.
    base::Control& control(domain::Field field) const;

    const std::u16string& text(domain::Field field) const override;
    int check(domain::Field field) const override;
    std::optional<std::size_t> selected(domain::Field field) const override;
    bool option(domain::Field field, std::size_t index) const override;
    int slider(domain::Field field) const override;
    int slider_min(domain::Field field) const override;
    bool enabled(domain::Field field) const override;
    bool refuses_text(domain::Field field, std::u16string_view text) const override;
    void set_text(domain::Field field, std::u16string text) override;
    void set_check(domain::Field field, int value) override;
    void set_option(domain::Field field, std::size_t index, bool selected) override;
    void set_slider(domain::Field field, int value) override;
    void set_enabled(domain::Field field, bool enabled) override;
    void set_caption(domain::Field field, std::u16string caption) override;

    // Every control, in catalogue order (containers before their contents).
    const std::vector<base::Control*>& controls() const { return order_; }

  private:
    // Built first: the named members below are looked up in it.
    std::unordered_map<std::string, std::unique_ptr<base::Control>> by_name_;
    std::vector<base::Control*> order_;
    bool built_ = build();

  public:
    // Every control as a member named like its field (domain/records/fields.h).
#define ORNIX_FIELD_MEMBER(kind, field, ...) \
    base::ControlOf<base::Kind::kind>& field = get<base::ControlOf<base::Kind::kind>>(#field);
    ORNIX_FIELDS(ORNIX_FIELD_MEMBER)
#undef ORNIX_FIELD_MEMBER

    // Editor state beside the controls.
    // The fields a read cleared whose record it did not bring, with the state it left them in
    // (app/window/unset_fields.h).
    std::map<domain::Field, std::u16string> unset_fields;
    // The last read ended incomplete: Write Config waits for a file or the defaults to set what
    // it would send.
    bool read_incomplete = false;
    // The GPRS page fields a reply, the user or a file load filled since the page was last
    // emptied (reset_gprs_page): only those are sent by "Save and Write".
    std::set<const base::EditableText*> gprs_filled;
    // Above 0 while received bytes are being dispatched: a view may show the changes later.
    int receiving = 0;
    // Above 0 while a text is set through the record table (a record applied, from the tracker
    // or a file) or put back as it was (app/window/editor_snapshot.h): reactions meant for the
    // user's own edits keep out of it.
    int setting_by_table = 0;
    // Counts the status line's updates: a text is still standing while the count is the same.
    std::uint64_t status_updates = 0;
    // Counts the updates of every control: while it stands, no control has changed.
    std::uint64_t revision = 0;
    // The count when a save or load last showed its failure (0: none shown).
    std::uint64_t file_failure_shown_at = 0;
    // The name last chosen in a save or open dialog, proposed again by the save dialog.
    std::u16string dialog_file_name;

    // How far the exchange with the tracker has come, for a view's progress bar.
    struct Progress {
        std::u16string step;  // what is being counted: "Handshake attempt", "Writing record"
        int done = 0;
        int total = 0;  // 0: no known end
    };
    Progress progress;
    base::Signal<> on_progress;
    void show_progress(std::u16string_view step, int done, int total) {
        // Into the step's own storage: a dialogue reports every attempt.
        progress.step.assign(step);
        progress.done = done;
        progress.total = total;
        on_progress.fire();
    }

    // The status and hint line.
    void show_status(std::u16string text) {
        status_line.set_caption(std::move(text));
    }
    void append_status(std::u16string_view text) {
        status_line.set_caption(status_line.caption() + std::u16string(text));
    }
    // A text that stands over the last result until it is withdrawn: the help text under the
    // pointer, the port's announcement. Shown over another such text, it keeps the result
    // beneath both.
    void show_passing(std::u16string text);
    // The last result again, if the passing text still stands.
    void withdraw_passing();

    // Runs what a view's control asked for. A refusal or a port error goes to the status line:
    // it must not unwind through the host's event loop.
    void run_action(const std::function<void()>& action);

  private:
    bool build();
    bool passing_stands() const {
        return passing_at_ == status_updates;
    }

    // What the status line showed before the passing text, and its count once shown.
    std::u16string result_beneath_;
    std::optional<std::uint64_t> passing_at_;
};

}  // namespace ornix::app
