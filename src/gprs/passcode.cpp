#include "gprs/passcode.h"

#include "platform/text.h"

namespace ornix::gprs {

std::uint16_t aprs_passcode(std::u16string_view callsign) {
    callsign = callsign.substr(0, callsign.find(u'-'));
    std::uint16_t hash = 0x73e2;
    for (std::size_t i = 0; i < callsign.size(); ++i) {
        char16_t ch = callsign[i];
        if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
        const std::uint16_t byte = platform::char_to_byte(ch);
        // Characters alternate between the high and the low byte of the hash.
        hash ^= i % 2 == 0 ? static_cast<std::uint16_t>(byte << 8) : byte;
    }
    return hash & 0x7fff;
}

}  // namespace ornix::gprs
