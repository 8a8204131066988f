/*
 * Converts designed positions and sizes to whole pixels.
 */
#include "hosts/gui/twip_scale.h"

#include <cmath>

namespace ornix::hosts {

int TwipScale::px(int twips) const {
    return static_cast<int>(std::lround(twips * dpi_ / 1440.0));
}

// Each number is rounded alone: at 96 dpi, left 8 and width 8 end at 2, though px(16) is 1.
QRect TwipScale::rect(const base::Place& place) const {
    return {px(place.left), px(place.top), px(place.width), px(place.height)};
}

}  // namespace ornix::hosts
