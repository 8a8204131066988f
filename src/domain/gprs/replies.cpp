#include "domain/gprs/replies.h"

#include <cstddef>

namespace ornix::domain {

namespace {

// "+CIPPACK: 1, "user ": the APRS-IS login line, callsign from position 20.
constexpr std::u16string_view kLoginMarker = u"+CIPPACK: 1, \"user ";
constexpr std::u16string_view kPassMarker = u"pass ";
// "+CIPSTART: "TCP", "": the server connection, host name from position 20.
constexpr std::u16string_view kServerMarker = u"+CIPSTART: \"TCP\", \"";
constexpr std::u16string_view kApnMarker = u"+CSTT: \"";
constexpr std::u16string_view kMarkers[] = {kLoginMarker, kPassMarker, kServerMarker, kApnMarker};
static_assert(kLoginMarker.back() == u' ' && kPassMarker.back() == u' ' &&
              kServerMarker.back() == u'"' && kApnMarker.back() == u'"');
static_assert(kLoginMarker.size() == 19 && kServerMarker.size() == 19 && kApnMarker.size() == 8);

// Positions are 1-based and must fit in a byte; 0 means not found.
constexpr int kLastPosition = 255;
constexpr int kValueStart = 20;  // just after the login and server markers

// The first `what` at or after position `from`. Only the head of the line that can hold a
// position up to 255 is searched, which also keeps a runaway line cheap.
int find(std::u16string_view line, std::u16string_view what, int from = 1) {
    if (from > kLastPosition) return 0;
    const auto head = line.substr(0, kLastPosition + what.size() - 1);
    const auto at = head.find(what, static_cast<std::size_t>(from - 1));
    return at == std::u16string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// `length` characters from position `start`, fewer when the line ends sooner; nothing when
// the start or length cannot be taken.
std::optional<std::u16string> mid(std::u16string_view line, int start, int length) {
    if (start < 1 || length < 0) return std::nullopt;
    const auto from = static_cast<std::size_t>(start - 1);
    if (from >= line.size()) return std::u16string();
    return std::u16string(line.substr(from, static_cast<std::size_t>(length)));
}

void read_login(std::u16string_view line, GprsReplyValues& out) {
    if (!find(line, kLoginMarker)) return;
    const int dash = find(line, u"-", kValueStart);
    const int space = find(line, u" ", kValueStart);
    // A callsign of 3 to 6 characters and its SSID come apart at the "-"; any other length
    // stays whole, SSID included.
    if (dash >= kValueStart + 3 && dash <= kValueStart + 6) {
        out.callsign = mid(line, kValueStart, dash - kValueStart);
        if (space) out.ssid = mid(line, dash + 1, space - dash - 1);
    } else if (space) {
        out.callsign = mid(line, kValueStart, space - kValueStart);
    }
}

// Five characters, a passcode's most; a shorter one (-1 for a station that only receives)
// ends at the space after it, so the login line's next word stays out of the box.
void read_passcode(std::u16string_view line, GprsReplyValues& out) {
    const int p = find(line, kPassMarker);
    if (!p) return;
    out.passcode = mid(line, p + static_cast<int>(kPassMarker.size()), 5);
    const auto value_start = out.passcode->find_first_not_of(u' ');
    if (value_start == std::u16string::npos) return;
    if (const auto space = out.passcode->find(u' ', value_start); space != std::u16string::npos)
        out.passcode->resize(space);
}

// The host name closed by `", ` and the port after that space: s is the space.
void read_server(std::u16string_view line, GprsReplyValues& out) {
    if (!find(line, kServerMarker)) return;
    const int space = find(line, u" ", kValueStart);
    if (!space) return;
    out.server = mid(line, kValueStart, space - kValueStart - 2);
    out.port = mid(line, space, 6);
}

// "+CSTT: "APN", "user", "password". The first comma is looked for from position 8 and the
// APN measured from position 9, where they stand when the marker starts the line.
void read_apn(std::u16string_view line, GprsReplyValues& out) {
    const int p = find(line, kApnMarker);
    if (!p) return;
    const int comma1 = find(line, u",", 8);
    if (!comma1) return;
    out.apn = mid(line, p + static_cast<int>(kApnMarker.size()), comma1 - 10);
    const int comma2 = find(line, u",", comma1 + 1);
    if (!comma2) return;
    out.apn_user = mid(line, comma1 + 3, comma2 - comma1 - 4);
    if (const int quote = find(line, u"\"", comma2 + 3)) {
        out.apn_password = mid(line, comma2 + 3, quote - comma2 - 3);
    }
}

}  // namespace

GprsReplyValues recognise_gprs_replies(std::u16string_view line) {
    GprsReplyValues out;
    read_login(line, out);
    read_passcode(line, out);
    read_server(line, out);
    read_apn(line, out);
    return out;
}

bool reply_marker_ends_at(std::u16string_view line, std::size_t end) {
    // Every marker ends in a space or a quote: most characters end none.
    if (end == 0 || end > line.size() || (line[end - 1] != u' ' && line[end - 1] != u'"')) {
        return false;
    }
    for (std::u16string_view marker : kMarkers) {
        if (end < marker.size()) continue;
        const std::size_t start = end - marker.size();  // 0-based
        if (start < static_cast<std::size_t>(kLastPosition) &&
            line.substr(start, marker.size()) == marker)
            return true;
    }
    return false;
}

bool holds_reply_marker(std::u16string_view line) {
    for (std::u16string_view marker : kMarkers) {
        if (find(line, marker)) return true;
    }
    return false;
}

}  // namespace ornix::domain
