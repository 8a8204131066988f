#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "hosts/gui/reading_order.h"

namespace ornix::hosts::test {
namespace {

using app::ControlSpec;

// Every control is read once, an option group once, and what a container holds after the
// container: none is left out of the tab chain by a frame it is placed over.
TEST(ReadingOrderTest, ReadsEveryControlOnceAndWhatAContainerHoldsAfterIt) {
    const auto order = reading_order();
    std::map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_TRUE(position.emplace(order[i]->name, i).second) << order[i]->name;
    }
    for (const ControlSpec& spec : app::catalogue()) {
        SCOPED_TRACE(spec.name);
        ASSERT_TRUE(position.contains(spec.name));
        if (*spec.container == '\0') continue;
        EXPECT_LT(position.at(app::control_by_key(spec.container)->name), position.at(spec.name));
    }
}

// The catalogue name of the control a focused widget belongs to (the line edit of a combo
// box belongs to the combo box).
std::string control_of(const WindowView& view, QWidget* focused) {
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        for (const ControlSpec& spec : app::catalogue()) {
            if (widget_of(view, spec) == w) return spec.name;
        }
    }
    return "?";
}

// The controls Tab visits from a start, once round.
std::vector<std::string> tab_round(const WindowView& view, QWidget* start) {
    start->setFocus(Qt::TabFocusReason);
    std::vector<std::string> visited{control_of(view, QApplication::focusWidget())};
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        std::string name = control_of(view, QApplication::focusWidget());
        if (name == visited.front()) break;
        visited.push_back(name);
    }
    return visited;
}

bool contains_run(const std::vector<std::string>& all, const std::vector<std::string>& run) {
    return std::search(all.begin(), all.end(), run.begin(), run.end()) != all.end();
}

TEST_F(GuiTest, TabGoesFrameByFrameInReadingOrder) {
    const auto visited = tab_round(view, widget("callsign"));
    std::string all;
    for (const auto& name : visited) all += name + " ";
    SCOPED_TRACE(all);
    // "Main" row by row, the hop boxes beside their paths.
    EXPECT_TRUE(contains_run(
        visited, {"callsign", "ssid", "path1", "path1_hops", "symbol", "path2", "path2_hops",
                  "symbol_table", "path3", "path3_hops", "mic_e", "ptt_delay"}));
    // "Config" then Exit, the disabled Write Config skipped.
    EXPECT_TRUE(contains_run(visited, {"com_port", "read_button", "load_file_button",
                                       "load_default_button", "save_file_button", "exit_button"}));
    EXPECT_LT(std::find(visited.begin(), visited.end(), "callsign") - visited.begin(),
              std::find(visited.begin(), visited.end(), "comment") - visited.begin());
    // Nothing hidden and nothing but the option buttons of a group visited twice.
    for (const char* hidden :
         {"monitor", "high_altitude", "gprs_callsign", "gprs_write_button", "?"}) {
        EXPECT_EQ(std::count(visited.begin(), visited.end(), hidden), 0) << hidden;
    }
    EXPECT_EQ(std::count(visited.begin(), visited.end(), "decode_output"), 3);
    auto sorted = visited;
    std::erase(sorted, "decode_output");
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

}  // namespace
}  // namespace ornix::hosts::test
