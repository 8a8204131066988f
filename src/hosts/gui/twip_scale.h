#pragma once

#include <QRect>

#include "base/toolkit/controls.h"

namespace ornix::hosts {

// Twips to logical pixels: 1440 twips an inch at the screen's logical DPI, so 15 twips a pixel
// at 96 dpi.
class TwipScale {
  public:
    explicit TwipScale(double dots_per_inch) : dpi_(dots_per_inch) {}
    int px(int twips) const;
    QRect rect(const base::Place& place) const;

  private:
    double dpi_;
};

}  // namespace ornix::hosts
