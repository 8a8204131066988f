#include "domain/records/field_rows.h"

#include <algorithm>
#include <cstdio>

#include "base/platform/text.h"
#include "domain/records/values.h"

namespace ornix::domain {

char16_t filter_key(KeyFilter filter, char16_t ch, bool in_front) {
    switch (filter) {
        case KeyFilter::upper_case:
            return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - 32) : ch;
        case KeyFilter::signed_digits:
            if (ch == u'-' && in_front) return ch;
            [[fallthrough]];
        case KeyFilter::digits:
            // Backspace still deletes.
            return ch == 8 || (ch >= u'0' && ch <= u'9') ? ch : 0;
        case KeyFilter::none:
            break;
    }
    return ch;
}

std::u16string settled_text(Field field, std::u16string text) {
    const FieldRow& row = field_row(field);
    if (auto nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    if (row.limit != 0 && text.size() > row.limit) text.resize(row.limit);
    return row.trim ? trim_spaces(text) : text;
}

std::optional<std::u16string> typed_text(Field field, std::u16string_view text) {
    const FieldRow& row = field_row(field);
    if (row.limit != 0 && text.size() > row.limit) return std::nullopt;
    std::u16string result;
    for (char16_t ch : text) {
        const char16_t kept = filter_key(row.filter, ch, result.empty());
        if (kept == 0) return std::nullopt;
        result += kept;
    }
    return result;
}

bool refuses_text(Field field, std::u16string_view text) {
    const FieldRow& row = field_row(field);
    if (!row.list_only) return false;
    const auto& items = list_items(row.list);
    return std::find(items.begin(), items.end(), text) == items.end();
}

namespace {

// Whether a decimal number (is_numeric) lies within whole bounds, compared exactly: as its
// whole part and whether a fraction follows. Parsing it as a double would need a locale-free
// from_chars, which not every standard library has for floating point.
bool decimal_within(std::u16string_view text, long long min, long long max) {
    const bool negative = text.front() == u'-';
    if (text.front() == u'-' || text.front() == u'+') text.remove_prefix(1);
    long long whole = 0;
    std::size_t i = 0;
    // Beyond every int bound once past a billion billion: the rest need not be read.
    constexpr long long kBeyond = 1'000'000'000'000'000'000;
    for (; i < text.size() && text[i] != u'.'; ++i) {
        whole = whole >= kBeyond / 10 ? kBeyond : whole * 10 + (text[i] - u'0');
    }
    const bool fraction =
        text.find_first_not_of(u'0', std::min(i + 1, text.size())) != std::u16string_view::npos;
    // whole + f with 0 <= f < 1, f > 0 exactly when a fraction follows; then by sign.
    if (negative) {
        // -(whole + f) >= min and -(whole + f) <= max
        return (whole < -min || (whole == -min && !fraction)) && whole >= -max;
    }
    return whole >= min && (whole < max || (whole == max && !fraction));
}

}  // namespace

bool within_range(Field field, std::u16string_view text) {
    const FieldRow& row = field_row(field);
    if (!row.range.given()) return true;
    if (text.empty()) return row.may_be_empty;
    if (row.range.decimals == 0) {
        auto n = parse_int(text);
        return n && *n >= row.range.min && *n <= row.range.max;
    }
    return is_numeric(text) && decimal_within(text, row.range.min, row.range.max);
}

std::string range_text(const NumberRange& range) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f to %.*f", range.decimals, static_cast<double>(range.min),
                  range.decimals, static_cast<double>(range.max));
    return text;
}

}  // namespace ornix::domain
