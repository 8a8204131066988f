/*
 * Turns the catalogue into one flat sequence for keyboard travel. Controls are first grouped by
 * the container they read in, each group is then sorted into rows, and a depth-first walk puts a
 * container's contents straight after it. The tab chain follows that sequence, leaving out
 * controls that have no widget yet or take no Tab focus.
 */
#include "hosts/gui/reading_order.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace ornix::hosts {

using app::ControlSpec;
using base::Kind;

std::vector<const ControlSpec*> reading_order() {
    // A control placed over a frame of its container (the hop boxes over "Main") reads as part
    // of that frame. Rows allow for the design's small misalignments (a caption a little above
    // its box).
    constexpr int kRowSlack = 200;
    struct Entry {
        const ControlSpec* spec;
        base::Place place;  // in the container it reads in
    };
    std::vector<const ControlSpec*> frames;
    for (const ControlSpec& spec : app::catalogue()) {
        if (spec.kind == Kind::frame) frames.push_back(&spec);
    }
    std::map<std::string, std::vector<Entry>> children;
    for (const ControlSpec& spec : app::catalogue()) {
        // The entry with index 0 stands for its whole group, so the group reads where that button
        // is placed.
        if (spec.kind == Kind::option_group && spec.index > 0) continue;
        Entry entry{&spec, spec.place};
        std::string container = spec.container;
        if (spec.kind != Kind::frame) {
            // Each match moves the control into the frame's coordinates, so a later frame inside
            // that one can match in turn. This relies on outer frames coming before inner ones in
            // the catalogue.
            for (const ControlSpec* frame_spec : frames) {
                const ControlSpec& frame = *frame_spec;
                const auto& f = frame.place;
                const int x = entry.place.left + entry.place.width / 2;
                const int y = entry.place.top + entry.place.height / 2;
                // A frame that fills a tab page holds only what lies on that page.
                const bool other_page = frame.page >= 0 && frame.page != spec.page;
                if (container != frame.container || other_page || x < f.left ||
                    x >= f.left + f.width || y < f.top || y >= f.top + f.height)
                    continue;
                container = frame.designer;
                entry.place.left -= f.left;
                entry.place.top -= f.top;
            }
        }
        children[container].push_back(entry);
    }
    for (auto& [container, list] : children) {
        std::stable_sort(list.begin(), list.end(),
                         [](const Entry& a, const Entry& b) { return a.place.top < b.place.top; });
        for (auto row = list.begin(); row != list.end();) {
            const int top = row->place.top;
            // Tops are measured from the row's first entry, not from the neighbour above: tops 0,
            // 150 and 300 give a row of two, then a new row.
            auto end = std::find_if(
                row, list.end(), [top](const Entry& e) { return e.place.top - top > kRowSlack; });
            std::stable_sort(row, end, [](const Entry& a, const Entry& b) {
                return a.place.left < b.place.left;
            });
            row = end;
        }
    }
    std::vector<const ControlSpec*> order;
    // A control that holds nothing has no list here, which ends the recursion.
    const std::function<void(const std::string&)> walk = [&](const std::string& container) {
        auto it = children.find(container);
        if (it == children.end()) return;
        for (const Entry& entry : it->second) {
            order.push_back(entry.spec);
            walk(entry.spec->designer);
        }
    };
    walk("");
    return order;
}

void order_tab_stops(const FormWidgets& widgets) {
    std::vector<QWidget*> chain;
    for (const ControlSpec* spec : reading_order()) {
        if (spec->kind == Kind::option_group) {
            // Option buttons are kept by group and index, so they are not looked up by name like
            // the other widgets.
            if (auto group = widgets.option_buttons.find(spec->name);
                group != widgets.option_buttons.end()) {
                for (QRadioButton* button : group->second) chain.push_back(button);
            }
        } else if (QWidget* w = widgets.find(spec->name); w && (w->focusPolicy() & Qt::TabFocus)) {
            chain.push_back(w);
        }
    }
    // Qt needs the pairs linked from front to back, as each call puts the second widget right
    // after the first.
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace ornix::hosts
