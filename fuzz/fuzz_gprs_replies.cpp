// The GPRS module's reply rules on any line. Every value they find is a piece of the line; a line
// where no marker ends at any character, as the receive side checks it while the line grows,
// gives none.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "domain/gprs/replies.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ornix;
    const auto line = fuzz::as_line(fuzz::as_bytes(data, size));
    const auto values = domain::recognise_gprs_replies(line);

    for (const auto* value : {&values.callsign, &values.ssid, &values.passcode, &values.server,
                              &values.port, &values.apn, &values.apn_user, &values.apn_password}) {
        if (*value && line.find(**value) == std::u16string::npos) {
            fuzz::fail("a reply value that is not part of the line");
        }
    }
    bool marker = false;
    for (std::size_t end = 1; end <= line.size() && !marker; ++end) {
        marker = domain::reply_marker_ends_at(line, end);
    }
    if (marker != domain::holds_reply_marker(line)) fuzz::fail("the marker checks disagree");
    if (!marker && values != domain::GprsReplyValues{}) fuzz::fail("a reply without a marker");
    return 0;
}
