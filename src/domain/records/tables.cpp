/*
 * Translates between list texts and the codes that stand for them in records. Most pairs of
 * functions share digit_of and text_of, which count positions in the lists of list_items from a
 * given first digit; the MIC-E pair also reverses the count. Text or digits outside a table give
 * nullopt, so callers must check before use.
 */
#include "domain/records/tables.h"

#include <algorithm>
#include <vector>

#include "domain/records/lists.h"

namespace ornix::domain {

namespace {

// Lists whose digit is the item's position counted from first_digit.
std::optional<char16_t> digit_of(List list, std::u16string_view text, int first_digit) {
    const auto& items = list_items(list);
    auto it = std::find(items.begin(), items.end(), text);
    if (it == items.end()) return std::nullopt;
    // With first_digit 1, "180ms" at index 2 gives '3'. The result is a decimal digit only while
    // first_digit plus the last index stays within 9.
    return static_cast<char16_t>(u'0' + first_digit + (it - items.begin()));
}

std::optional<std::u16string> text_of(List list, char16_t digit, int first_digit) {
    const auto& items = list_items(list);
    // The subtraction is done in int, so it can go negative: '0' with first_digit 1 gives -1,
    // which the range check below refuses before the index is used.
    int index = digit - u'0' - first_digit;
    if (digit < u'0' || digit > u'9' || index < 0 || index >= static_cast<int>(items.size())) {
        return std::nullopt;
    }
    return items[static_cast<std::size_t>(index)];
}

}  // namespace

std::optional<char16_t> ptt_digit(std::u16string_view text) {
    return digit_of(List::ptt, text, 1);
}
std::optional<std::u16string> ptt_text(char16_t digit) {
    return text_of(List::ptt, digit, 1);
}

// These texts are kept here and not in list_items. The upper bound '6' matches the seven presets,
// so adding one means raising the bound too.
std::optional<std::u16string> path_preset_text(char16_t digit) {
    static const std::vector<std::u16string> presets = {
        u"Non",     u"WIDE1-1",         u"WIDE1-1 WIDE2-1", u"WIDE1-1 WIDE2-2",
        u"TEMP1-1", u"TEMP1-1 WIDE2-1", u"WIDE2-1"};
    if (digit < u'0' || digit > u'6') return std::nullopt;
    return presets[static_cast<std::size_t>(digit - u'0')];
}

bool path_set(std::u16string_view text) {
    return !text.empty() && text != u"Non";
}

std::optional<char16_t> mode_digit(std::u16string_view text) {
    return digit_of(List::mode, text, 1);
}
std::optional<std::u16string> mode_text(char16_t digit) {
    return text_of(List::mode, digit, 1);
}
bool is_smart_mode(std::u16string_view text) {
    return text == u"Smart" || text == u"Smart+Manual";
}

// "Non" is not in the list, so it gives nullopt here although alias_text returns it for '0'.
std::optional<char16_t> alias_digit(std::u16string_view text) {
    return digit_of(List::alias, text, 1);
}
std::optional<std::u16string> alias_text(char16_t digit) {
    if (digit == u'0') return u"Non";  // not an item: the list refuses it
    return text_of(List::alias, digit, 1);
}

// The message list runs from code 7 down to code 0.
std::optional<char16_t> mic_e_digit(std::u16string_view text) {
    auto d = digit_of(List::mic_e, text, 0);
    if (!d) return std::nullopt;
    // "En Route" is at index 1, so digit_of gives '1' and the code becomes '6'.
    return static_cast<char16_t>(u'7' - (*d - u'0'));
}
std::optional<std::u16string> mic_e_text(char16_t digit) {
    if (digit < u'0' || digit > u'7') return std::nullopt;
    // The same reversal undoes itself: '6' becomes '1', which is index 1, "En Route".
    return text_of(List::mic_e, static_cast<char16_t>(u'7' - (digit - u'0')), 0);
}

// The text must match an item exactly; "00" is a code and not an item, so it gives nullopt.
std::optional<std::u16string> backlight_code(std::u16string_view text) {
    const auto& items = list_items(List::backlight);
    if (std::find(items.begin(), items.end(), text) == items.end()) return std::nullopt;
    return text == u"ON" ? std::u16string(u"00") : std::u16string(text);
}

std::optional<char16_t> unit_digit(std::u16string_view text) {
    return digit_of(List::unit, text, 1);
}
std::optional<std::u16string> unit_text(char16_t digit) {
    return text_of(List::unit, digit, 1);
}

}  // namespace ornix::domain
