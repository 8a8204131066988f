#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/catalogue.h"
#include "app/fields.h"
#include "toolkit/controls.h"

namespace ornix::app {

// The editor window: every setting lives in one of its controls; there is no settings object
// behind it. It also holds the form-level state that the receive side and the dialogues share.
// A new window is in its state after start-up, except for the port box (filled by the opening).
class MainWindow {
  public:
    MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    toolkit::Control* find(const std::string& name) const;
    template <typename T>
    T& get(const std::string& name) const {
        auto* control = dynamic_cast<T*>(find(name));
        if (!control) throw std::logic_error("no control " + name + " of that kind");
        return *control;
    }
    // Every control, in catalogue order (containers before their contents).
    const std::vector<toolkit::Control*>& controls() const { return order_; }

  private:
    // Built first: the named members below are looked up in it.
    std::map<std::string, std::unique_ptr<toolkit::Control>> by_name_;
    std::vector<toolkit::Control*> order_;
    bool built_ = build();

  public:
    // Every control as a member named like its field (app/fields.h).
#define ORNIX_FIELD_MEMBER(kind, field)              \
    toolkit::ControlOf<toolkit::Kind::kind>& field = \
        get<toolkit::ControlOf<toolkit::Kind::kind>>(#field);
    ORNIX_FIELDS(ORNIX_FIELD_MEMBER)
#undef ORNIX_FIELD_MEMBER

    // Form-level state shared by the receive side and the dialogues.
    std::u16string line_buffer;  // the line being received, or the file line being loaded
    std::uint8_t ConfigReceived = 0;
    std::uint8_t SetupAcknowledged = 0;
    std::uint8_t WriteAcknowledged = 0;
    std::uint8_t ConnectAttempt = 0;
    std::uint8_t DispAttempt = 0;
    // While a freshly opened port settles, what arrives is left waiting and then discarded.
    bool port_settling = false;
    // The name last chosen in a save or open dialog, proposed again by the save dialog.
    std::u16string dialog_file_name;

    // The status and hint line.
    void show_status(std::u16string text) {
        Label19.set_caption(std::move(text));
    }
    void append_status(std::u16string_view text) {
        Label19.set_caption(Label19.caption() + std::u16string(text));
    }

  private:
    bool build();
};

}  // namespace ornix::app
