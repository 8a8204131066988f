#pragma once

#include <string_view>

// The port's settings text, "9600,n,8,1": baud rate, parity letter, data bits, stop bits.
namespace ornix::base {

enum class Parity { None, Even, Odd, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

struct SerialSettings {
    int baud = 9600;
    Parity parity = Parity::None;
    int data_bits = 8;
    StopBits stop_bits = StopBits::One;
};

// Throws PortError when the text is not of that form (the parity letter in either case,
// 5 to 8 data bits, stop bits 1, 1.5 or 2).
SerialSettings parse_serial_settings(std::string_view text);

}  // namespace ornix::base
