#include "domain/records/field_rows.h"

#include <gtest/gtest.h>

#include "base/platform/text.h"

namespace ornix::domain {
namespace {

// The frequency's range (136 to 174, with places) is compared exactly at its ends, whatever
// the number of digits.
TEST(FieldRows, DecimalRangeHoldsExactlyAtItsEnds) {
    const struct {
        const char16_t* text;
        bool within;
    } cases[] = {
        {u"136", true},
        {u"174", true},
        {u"174.0000", true},
        {u"145.525", true},
        {u"+150.5", true},
        {u"174.0001", false},
        {u"135.9999", false},
        {u"-150", false},
        {u"0.5", false},
        {u"1740", false},
        {u"1e2", false},
        {u"174.", true},
        {u"99999999999999999999999", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(within_range(Field::frequency, c.text), c.within) << base::to_utf8(c.text);
    }
}

}  // namespace
}  // namespace ornix::domain
