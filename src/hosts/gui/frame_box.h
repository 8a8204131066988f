#pragma once

#include <QGroupBox>

namespace ornix::hosts {

// A group box that draws its frame itself where the style is Fusion: that style draws the
// frame from an image file, and loading the file loads the image format plugins and scales
// nine pieces of it for every frame, the largest single cost of the window's first paint.
// The frame drawn here has the same pixels at the normal scale (scaled up, the style's image
// is smoothed where these lines stay sharp); the caption is still the style's, and any other
// style draws the whole box as usual.
class FrameBox : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ornix::hosts
