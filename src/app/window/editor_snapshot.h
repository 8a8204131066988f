#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/records/fields.h"

namespace ornix::base {
class Control;
class EditableText;
}  // namespace ornix::base

namespace ornix::app {

class MainWindow;

// The editor as it stands, to put back when what replaced it came to nothing (a read that
// brought no configuration): every control's value and enabled state, the captions records
// set, and what the window notes about its fields (unset fields, an incomplete read, the GPRS
// fields filled). The status line, the two monitors, the port box and Read Config's button are
// not the editor's: they keep what came after.
class EditorSnapshot {
  public:
    explicit EditorSnapshot(const MainWindow& w);

    // Sets every control back with its reactions, as a record does (reactions meant for the
    // user's own edits keep out), then the enabled states, which the reactions changed.
    void restore(MainWindow& w) const;

  private:
    struct Saved {
        base::Control* control;
        bool enabled;
        std::u16string text;                  // labels, text boxes, combo boxes
        int number = 0;                       // check boxes, sliders
        std::optional<std::size_t> selected;  // option groups
        std::vector<bool> buttons_enabled;    // option groups
    };
    static bool holds(const Saved& saved);
    static void put_back(const Saved& saved);

    std::vector<Saved> controls_;
    std::map<domain::Field, std::u16string> unset_fields_;
    bool read_incomplete_;
    std::set<const base::EditableText*> gprs_filled_;
};

}  // namespace ornix::app
