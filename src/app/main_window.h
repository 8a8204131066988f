#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/catalogue.h"
#include "toolkit/controls.h"

// Every control of the window, by the name it has in the catalogue.
#define ORNIX_TEXT_BOXES(X)                                                                       \
    X(Text1)                                                                                      \
    X(Text2)                                                                                      \
    X(Text3) X(Text4) X(Text5) X(Text6) X(Text7) X(Text8) X(Text9) X(Text10) X(Text11) X(Text12)  \
        X(Text13) X(Text14) X(Text15) X(Text16) X(Text17) X(Text18) X(Text19) X(Text20) X(Text21) \
            X(Text24) X(Text25) X(Text27) X(TxtDisp)
#define ORNIX_COMBO_BOXES(X)                                                                    \
    X(Combo1)                                                                                   \
    X(Combo2)                                                                                   \
    X(Combo3) X(Combo4) X(Combo5) X(Combo6) X(Combo7) X(Combo8) X(Combo9) X(Combo10) X(Combo11) \
        X(Combo12) X(Combo13) X(Combo14) X(Combo15) X(Combo16) X(Combo17) X(Combo18)            \
            X(CmbCommPort)
#define ORNIX_CHECK_BOXES(X)                                                                    \
    X(Check1)                                                                                   \
    X(Check2)                                                                                   \
    X(Check3) X(Check4) X(Check5) X(Check6) X(Check7) X(Check8) X(Check9) X(Check10) X(Check11) \
        X(Check12) X(Check13) X(Check14) X(Check15) X(Check16) X(Check17)
#define ORNIX_OPTION_GROUPS(X) X(Option1) X(Option2)
#define ORNIX_SLIDERS(X) X(Slider1) X(Slider2) X(Slider3)
#define ORNIX_LABELS(X)                                                                          \
    X(Label1)                                                                                    \
    X(Label2)                                                                                    \
    X(Label3) X(Label4) X(Label5) X(Label6) X(Label7) X(Label8) X(Label9) X(Label10) X(Label11)  \
        X(Label12) X(Label13) X(Label14) X(Label15) X(Label16) X(Label17) X(Label19) X(Label20)  \
            X(Label21) X(Label22) X(Label23) X(Label24) X(Label25) X(Label26) X(Label27)         \
                X(Label28) X(Label29) X(Label30) X(Label31) X(Label32) X(Label33) X(Label34)     \
                    X(Label35) X(Label36) X(Label37) X(Label38) X(Label39) X(Label40) X(Label41) \
                        X(Label42) X(Label43) X(Label44) X(Label45) X(Label46) X(Label47)        \
                            X(Label49) X(Label51)
#define ORNIX_BUTTONS(X) \
    X(Command0)          \
    X(Command1) X(Command2) X(Command3) X(Command4) X(Command5) X(Command6) X(Command7) X(Command8)
#define ORNIX_FRAMES(X)                                                                         \
    X(Frame1)                                                                                   \
    X(Frame2)                                                                                   \
    X(Frame3) X(Frame4) X(Frame5) X(Frame6) X(Frame7) X(Frame8) X(Frame9) X(Frame10) X(Frame11) \
        X(Frame12) X(Frame13) X(Frame14) X(Frame15) X(Frame16) X(Frame17) X(Frame18) X(Frame19)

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

    // Text1 ... Text27, Combo1 ... Combo18, Check1 ... Check17, ...
#define ORNIX_MEMBER(type, n) toolkit::type& n = get<toolkit::type>(#n);
#define ORNIX_TEXT_MEMBER(n) ORNIX_MEMBER(TextBox, n)
#define ORNIX_COMBO_MEMBER(n) ORNIX_MEMBER(ComboBox, n)
#define ORNIX_CHECK_MEMBER(n) ORNIX_MEMBER(CheckBox, n)
#define ORNIX_OPTION_MEMBER(n) ORNIX_MEMBER(OptionGroup, n)
#define ORNIX_SLIDER_MEMBER(n) ORNIX_MEMBER(Slider, n)
#define ORNIX_LABEL_MEMBER(n) ORNIX_MEMBER(Label, n)
#define ORNIX_BUTTON_MEMBER(n) ORNIX_MEMBER(Button, n)
#define ORNIX_FRAME_MEMBER(n) ORNIX_MEMBER(Frame, n)
  private:
    // Built first: the named members below are looked up in it.
    std::map<std::string, std::unique_ptr<toolkit::Control>> by_name_;
    std::vector<toolkit::Control*> order_;
    bool built_ = build();

  public:
    ORNIX_TEXT_BOXES(ORNIX_TEXT_MEMBER)
    ORNIX_COMBO_BOXES(ORNIX_COMBO_MEMBER)
    ORNIX_CHECK_BOXES(ORNIX_CHECK_MEMBER)
    ORNIX_OPTION_GROUPS(ORNIX_OPTION_MEMBER)
    ORNIX_SLIDERS(ORNIX_SLIDER_MEMBER)
    ORNIX_LABELS(ORNIX_LABEL_MEMBER)
    ORNIX_BUTTONS(ORNIX_BUTTON_MEMBER)
    ORNIX_FRAMES(ORNIX_FRAME_MEMBER)
    toolkit::TabControl& SSTab1 = get<toolkit::TabControl>("SSTab1");
#undef ORNIX_MEMBER
#undef ORNIX_TEXT_MEMBER
#undef ORNIX_COMBO_MEMBER
#undef ORNIX_CHECK_MEMBER
#undef ORNIX_OPTION_MEMBER
#undef ORNIX_SLIDER_MEMBER
#undef ORNIX_LABEL_MEMBER
#undef ORNIX_BUTTON_MEMBER
#undef ORNIX_FRAME_MEMBER

    // Form-level state shared by the receive side and the dialogues.
    std::u16string line_buffer;  // the line being received, or the file line being loaded
    std::uint8_t ConfigReceived = 0;
    std::uint8_t SetupAcknowledged = 0;
    std::uint8_t WriteAcknowledged = 0;
    // Bit k: a whole record line k ("KK=...", ended by CR or LF) has arrived; a read clears it.
    std::uint32_t records_arrived = 0;
    // The GPRS page fields a reply, the user or a file load filled since the page was last
    // emptied (ResetGprsPage): only those are sent by "Save and Write".
    std::set<const toolkit::EditableText*> gprs_filled;
    std::uint8_t ConnectAttempt = 0;
    std::uint8_t DispAttempt = 0;
    // While a freshly opened port settles, what arrives is left waiting and then discarded.
    bool port_settling = false;
    // Counts the status line's updates: a text is still standing while the count is the same.
    std::uint64_t status_updates = 0;
    // The count when a save or load last showed its failure (0: none shown).
    std::uint64_t file_failure_shown_at = 0;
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
