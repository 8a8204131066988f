/*
 * Builds the lists of setting texts and hands them out by List value. The number lists come from
 * numbers(), the others are written out in place. For several of them tables.cpp derives a record
 * digit from an item's position, so moving or inserting an item there changes the codes of its
 * neighbours. The lists are function-local statics, built together on the first call and shared by
 * later callers.
 */
#include "domain/records/lists.h"

#include <string>

namespace ornix::domain {

namespace {

// Both ends are included, so numbers(1, 14) gives 14 items; a from above to gives an empty list.
// std::to_string yields only ASCII digits and a minus sign here, so widening char by char is
// enough.
std::vector<std::u16string> numbers(int from, int to) {
    std::vector<std::u16string> items;
    for (int n = from; n <= to; ++n) {
        std::string s = std::to_string(n);
        items.emplace_back(s.begin(), s.end());
    }
    return items;
}

}  // namespace

const std::vector<std::u16string>& list_items(List list) {
    static const std::vector<std::u16string> ssid = numbers(1, 14);
    static const std::vector<std::u16string> hops = numbers(0, 9);
    // 91 items: the text of n is at index n + 45, so "-45" is at 0 and "0" at 45.
    static const std::vector<std::u16string> offset = numbers(-45, 45);
    static const std::vector<std::u16string> ptt = {u"60ms",  u"120ms", u"180ms", u"300ms",
                                                    u"480ms", u"600ms", u"1000ms"};
    static const std::vector<std::u16string> path1 = {u"Non", u"WIDE1", u"WIDE2", u"TEMP1"};
    static const std::vector<std::u16string> path2 = {u"Non", u"WIDE2"};
    static const std::vector<std::u16string> path3 = {u"Non", u"WIDE3"};
    static const std::vector<std::u16string> table = {u"/", u"\\"};
    static const std::vector<std::u16string> mode = {u"Manual", u"Auto", u"Manual+Auto", u"Smart",
                                                     u"Smart+Manual"};
    static const std::vector<std::u16string> alias = {u"WIDE1", u"WIDE2", u"WIDE3", u"WIDE1+WIDE2",
                                                      u"WIDE1+WIDE2+WIDE3"};
    static const std::vector<std::u16string> mic_e = {u"Off Duty",  u"En Route",  u"In Service",
                                                      u"Returning", u"Committed", u"Special",
                                                      u"Priority",  u"Emergency"};
    // APRS-IS regional servers: China (the Asian rotate), Japan, Europe.
    static const std::vector<std::u16string> servers = {u"asia.aprs2.net", u"japan.aprs2.net",
                                                        u"euro.aprs2.net"};
    // backlight_code turns "ON" into "00" and returns the others unchanged, so these texts are
    // themselves the codes.
    static const std::vector<std::u16string> backlight = {u"ON", u"05", u"10", u"20",
                                                          u"30", u"60", u"90"};
    static const std::vector<std::u16string> unit = {u"km", u"mi", u"\u516C\u91CC"};
    static const std::vector<std::u16string> none;
    switch (list) {
        case List::ssid:
            return ssid;
        case List::hops:
            return hops;
        case List::offset:
            return offset;
        case List::ptt:
            return ptt;
        case List::path1:
            return path1;
        case List::path2:
            return path2;
        case List::path3:
            return path3;
        case List::table:
            return table;
        case List::mode:
            return mode;
        case List::alias:
            return alias;
        case List::mic_e:
            return mic_e;
        case List::servers:
            return servers;
        case List::backlight:
            return backlight;
        case List::unit:
            return unit;
        case List::ports:  // filled from the ports found at start-up
        case List::none:
            return none;
    }
    // Reached only by a value that matches no enumerator, such as one cast from an int.
    return none;
}

}  // namespace ornix::domain
