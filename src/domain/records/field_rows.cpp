/*
 * Applies the rules of a field's FieldRow to text: what a keystroke becomes, what a text set from
 * code is cut to, and whether a text is acceptable. typed_text sends a whole string through
 * filter_key character by character and gives up at the first refusal, while settled_text repairs
 * instead of refusing. Nothing here keeps state.
 */
#include "domain/records/field_rows.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/platform/text.h"
#include "domain/records/values.h"

namespace ornix::domain {

char16_t filter_key(KeyFilter filter, char16_t ch, bool in_front) {
    switch (filter) {
        case KeyFilter::upper_case:
            return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - 32) : ch;
        case KeyFilter::signed_digits:
            // A "-" that is not in front falls through to the digits case and becomes 0, so "-1"
            // passes and "1-" does not.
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
    // Trimming follows the cut, so leading spaces use up the limit: with limit 6, "  NOCALL" is
    // cut to "  NOCA" and ends as "NOCA".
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

bool within_range(Field field, std::u16string_view text) {
    const FieldRow& row = field_row(field);
    if (!row.range.given()) return true;
    if (text.empty()) return row.may_be_empty;
    if (row.range.decimals == 0) {
        auto n = parse_int(text);
        return n && *n >= row.range.min && *n <= row.range.max;
    }
    if (!is_numeric(text)) return false;
    const std::string digits = base::to_utf8(text);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must use up the whole text, so anything left behind it puts the text out of
    // range.
    return error == std::errc() && end == digits.data() + digits.size() && value >= row.range.min &&
           value <= row.range.max;
}

std::string range_text(const NumberRange& range) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f to %.*f", range.decimals, static_cast<double>(range.min),
                  range.decimals, static_cast<double>(range.max));
    return text;
}

}  // namespace ornix::domain
