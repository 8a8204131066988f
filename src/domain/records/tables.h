#pragma once

#include <optional>
#include <string>
#include <string_view>

// The code tables of the records: which digit stands for which list text.
namespace ornix::domain {

// Record 02, PTT delay: "1" "60ms" ... "7" "1000ms".
std::optional<char16_t> ptt_digit(std::u16string_view text);
std::optional<std::u16string> ptt_text(char16_t digit);

// Record 05, path preset (read only): "0" "Non" ... "6" "WIDE2-1".
std::optional<std::u16string> path_preset_text(char16_t digit);

// Record 07, transmit mode: "1" "Manual" ... "5" "Smart+Manual".
std::optional<char16_t> mode_digit(std::u16string_view text);
std::optional<std::u16string> mode_text(char16_t digit);
bool is_smart_mode(std::u16string_view text);

// Record 12, alias: "0" "Non", "1" "WIDE1" ... "5" "WIDE1+WIDE2+WIDE3".
std::optional<char16_t> alias_digit(std::u16string_view text);
std::optional<std::u16string> alias_text(char16_t digit);

// Records 25 to 27: a path is set unless empty or "Non".
bool path_set(std::u16string_view text);

// Record 28: MIC-E message ("7" "Off Duty" ... "0" "Emergency").
std::optional<char16_t> mic_e_digit(std::u16string_view text);
std::optional<std::u16string> mic_e_text(char16_t digit);

// Record 28: backlight; "00" stands for "ON".
std::optional<std::u16string> backlight_code(std::u16string_view text);

// Record 28: distance unit, "1" "km", "2" "mi", "3" the Chinese kilometre.
std::optional<char16_t> unit_digit(std::u16string_view text);
std::optional<std::u16string> unit_text(char16_t digit);

}  // namespace ornix::domain
