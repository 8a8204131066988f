#include "app/window/presentation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ornix::app {
namespace {

// Every control is read once, an option group once, and what a container holds after the
// container: none is left out of the tab chain by a frame it is placed over.
TEST(ReadingOrderTest, ReadsEveryControlOnceAndWhatAContainerHoldsAfterIt) {
    const auto order = reading_sequence();
    std::map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_TRUE(position.emplace(order[i]->name, i).second) << order[i]->name;
    }
    for (const ControlSpec& spec : catalogue()) {
        SCOPED_TRACE(spec.name);
        ASSERT_TRUE(position.contains(spec.name));
        if (*spec.container == '\0') continue;
        EXPECT_LT(position.at(control_by_key(spec.container)->name), position.at(spec.name));
    }
}

}  // namespace
}  // namespace ornix::app
