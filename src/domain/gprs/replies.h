#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Recognition of the GPRS module's query replies in the line being received. The receive side
// runs it after every byte, so a field follows its reply while the reply arrives.
namespace ornix::domain {

// What one line gives to the GPRS page: a value is present only when its reply rule found
// everything it needs; an absent value leaves its field as it is. Values are untrimmed: the
// fields' own change rules trim them.
struct GprsReplyValues {
    std::optional<std::u16string>
        callsign;                        // gprs_callsign, login callsign (with "-SSID" when odd)
    std::optional<std::u16string> ssid;  // gprs_ssid
    std::optional<std::u16string> passcode;      // passcode
    std::optional<std::u16string> server;        // server, host name
    std::optional<std::u16string> port;          // server_port, server port
    std::optional<std::u16string> apn;           // apn, access point name
    std::optional<std::u16string> apn_user;      // apn_user
    std::optional<std::u16string> apn_password;  // apn_password

    bool operator==(const GprsReplyValues&) const = default;
};

// Reads the module's replies in `line` (the characters since the last CR or LF). Assign the
// present values in member order. Positions are counted from the start of the line in
// 8 bits, so a marker or delimiter beyond character 255 counts as missing, and the login and
// server replies are read at fixed positions, correct when their marker starts the line, as
// the module sends them. Allocates nothing unless a value is present.
GprsReplyValues recognise_gprs_replies(std::u16string_view line);

// Whether a reply's marker ends at position `end` (1-based) of the line, where the recognition
// finds it. recognise_gprs_replies finds nothing in a line where no marker ends, so a line that
// grows a character at a time needs checking at its new end alone.
bool reply_marker_ends_at(std::u16string_view line, std::size_t end);
// Whether a marker ends anywhere in the line.
bool holds_reply_marker(std::u16string_view line);

}  // namespace ornix::domain
