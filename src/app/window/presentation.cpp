/*
 * Works out from the catalogue's rows and a window's captions what a view presents: order, names,
 * keys and places. The reading order is built once from the catalogue alone, and the tab order is
 * a depth-first walk over it. Names depend on a window: clashes are settled when the name object
 * is built, while captions are read anew at each request. Only the focus functions change the
 * window, through its hint line.
 */
#include "app/window/presentation.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "app/window/main_window.h"

namespace ornix::app {

using base::Kind;

namespace {

struct AccessKey {
    const char* control;
    char16_t letter;
};

constexpr AccessKey kAccessKeys[] = {
    {"read_button", u'R'},           {"write_button", u'W'},     {"load_default_button", u'D'},
    {"load_file_button", u'L'},      {"save_file_button", u'S'}, {"exit_button", u'x'},
    {"gprs_load_file_button", u'L'}, {"gprs_read_button", u'R'}, {"gprs_write_button", u'a'},
};
constexpr char16_t kTabAccessKeys[] = {u'F', u'G'};

constexpr ProgressPlace kProgressPlaces[] = {
    {"title_frame", {3000, 20, 3300, 230}},
    {"gprs_page", {360, 8060, 6735, 220}},
};

}  // namespace

std::span<const ProgressPlace> progress_places() {
    return kProgressPlaces;
}

char16_t access_key(std::string_view control) {
    for (const AccessKey& key : kAccessKeys) {
        if (control == key.control) return key.letter;
    }
    return 0;
}

char16_t tab_access_key(std::size_t page) {
    return page < std::size(kTabAccessKeys) ? kTabAccessKeys[page] : 0;
}

std::u16string caption_of(const base::Control& control) {
    if (auto* label = dynamic_cast<const base::Label*>(&control)) return label->caption();
    if (auto* check = dynamic_cast<const base::CheckBox*>(&control)) return check->caption();
    if (auto* frame = dynamic_cast<const base::Frame*>(&control)) return frame->caption;
    if (auto* button = dynamic_cast<const base::Button*>(&control)) return button->caption();
    return {};
}

// Groups the controls by bare name, then gives those that share one a frame's caption as suffix.
// Which names clash is settled here: a caption changed later does not regroup them.
AccessibleNames::AccessibleNames(const MainWindow& w) : window_(w) {
    std::map<std::u16string, std::vector<std::string>> by_name;
    for (const ControlSpec& spec : catalogue()) {
        if (!spec.named_by && !spec.description) continue;
        // Entered before name() is called, which looks the row up. The suffixes are still empty
        // then, so the bare name comes back.
        inputs_.emplace(spec.name, &spec);
        by_name[name(*w.find(spec.name))].push_back(spec.name);
    }
    for (const base::Control* control : w.controls()) {
        if (control->kind() == Kind::button)
            by_name[caption_of(*control)].push_back(control->name());
    }
    for (const auto& [name, controls] : by_name) {
        if (controls.size() < 2) continue;
        for (const std::string& control : controls) {
            // Climbs to the nearest container with a caption, since an empty one would add only "
            // ()". If there is none, the name stays bare.
            const base::Control* frame = w.find(w.find(control)->container);
            while (frame && caption_of(*frame).empty()) frame = w.find(frame->container);
            if (frame) suffixes_[control] = u" (" + caption_of(*frame) + u")";
        }
    }
}

std::u16string AccessibleNames::name(const base::Control& control) const {
    std::u16string name;
    if (auto input = inputs_.find(control.name()); input != inputs_.end()) {
        const ControlSpec& spec = *input->second;
        name = spec.named_by ? caption_of(*window_.find(spec.named_by))
                             : std::u16string(spec.description);
    } else if (control.kind() == Kind::button) {
        name = caption_of(control);
    } else {
        return {};
    }
    if (auto suffix = suffixes_.find(control.name()); suffix != suffixes_.end()) {
        name += suffix->second;
    }
    return name;
}

void focus_entered(MainWindow& w, const base::Control& control) {
    if (!control.help.empty() && control.enabled()) w.show_passing(control.help);
}

// Does not ask whether the control is enabled: one disabled while it held the focus must still
// give the hint line back.
void focus_left(MainWindow& w, const base::Control& control) {
    if (!control.help.empty()) w.withdraw_passing();
}

bool runs_dialogue(std::string_view button) {
    return button == "read_button" || button == "write_button" || button == "gprs_read_button" ||
           button == "gprs_write_button";
}

int page_of(const ControlSpec& spec) {
    // Climbs until the holder is the tab control: for a box in a frame on page 1, the frame's row
    // gives the 1. Each container key on the way must name a catalogue row.
    for (const ControlSpec* s = &spec; *s->container != '\0';) {
        const ControlSpec* holder = control_by_key(s->container);
        if (holder->kind == Kind::tab) return s->page;
        s = holder;
    }
    return -1;
}

bool beyond_design(const ControlSpec& spec) {
    // The left edge is counted within the container, so only a row without one can be compared
    // with the window's width.
    return *spec.container == '\0' && spec.place.left >= kDesignWidth;
}

namespace {

ReadingOrder make_reading_order() {
    // Measured from the first entry of a row, not from the previous one: with tops 100, 250 and
    // 320, the third starts a new row, being 220 below the first.
    constexpr int kRowSlack = 200;
    std::vector<const ControlSpec*> frames;
    for (const ControlSpec& spec : catalogue()) {
        if (spec.kind == Kind::frame) frames.push_back(&spec);
    }
    ReadingOrder children;
    for (const ControlSpec& spec : catalogue()) {
        if (spec.kind == Kind::option_group && spec.index > 0) continue;
        ReadingEntry entry{&spec, spec.place};
        std::string container = spec.container;
        if (spec.kind != Kind::frame) {
            // A match moves the entry into the frame and the search goes on from there, so a
            // nested frame can take it further in, provided that frame comes later in the
            // catalogue.
            for (const ControlSpec* frame : frames) {
                const auto& f = frame->place;
                const int x = entry.place.left + entry.place.width / 2;
                const int y = entry.place.top + entry.place.height / 2;
                // A frame that fills a tab page holds only what lies on that page.
                const bool other_page = frame->page >= 0 && frame->page != spec.page;
                if (container != frame->container || other_page || x < f.left ||
                    x >= f.left + f.width || y < f.top || y >= f.top + f.height)
                    continue;
                container = frame->designer;
                // The frame's corner becomes the origin, which later frames and the sorting rely
                // on: a box at 2100, 500 over a frame at 2000, 400 moves to 100, 100.
                entry.place.left -= f.left;
                entry.place.top -= f.top;
            }
        }
        children[container].push_back(entry);
    }
    for (auto& [container, list] : children) {
        std::stable_sort(
            list.begin(), list.end(),
            [](const ReadingEntry& a, const ReadingEntry& b) { return a.place.top < b.place.top; });
        for (auto row = list.begin(); row != list.end();) {
            const int top = row->place.top;
            // The first entry is 0 below itself, so a row holds at least one entry and the loop
            // moves on.
            auto end = std::find_if(row, list.end(), [top](const ReadingEntry& e) {
                return e.place.top - top > kRowSlack;
            });
            std::stable_sort(row, end, [](const ReadingEntry& a, const ReadingEntry& b) {
                return a.place.left < b.place.left;
            });
            row = end;
        }
    }
    return children;
}

}  // namespace

const ReadingOrder& reading_order() {
    static const ReadingOrder order = make_reading_order();
    return order;
}

std::vector<const ControlSpec*> reading_sequence() {
    const ReadingOrder& order = reading_order();
    std::vector<const ControlSpec*> sequence;
    const std::function<void(std::string_view)> walk = [&](std::string_view container) {
        const auto it = order.find(container);
        if (it == order.end()) return;
        for (const ReadingEntry& entry : it->second) {
            sequence.push_back(entry.spec);
            // This key must not be empty: "" stands for the window and would start the walk over
            // without end.
            walk(entry.spec->designer);
        }
    };
    walk("");
    return sequence;
}

}  // namespace ornix::app
