#include "hosts/gui/frame_box.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <algorithm>

#include "hosts/gui/stretched_style.h"

namespace ornix::hosts {

namespace {

// The frame as Fusion draws it, over whatever lies beneath: a ring of grey, a fainter ring of
// black inside it, a faint black fill, and rounded corners. Colours are unpremultiplied ARGB.
constexpr QRgb kEdge = 0x32757575;
constexpr QRgb kInnerEdge = 0x07000000;
constexpr QRgb kFill = 0x03000000;

// The top-left and top-right corners; the bottom ones are these turned half round.
constexpr int kCorner = 5;
constexpr QRgb kTopLeft[kCorner][kCorner] = {
    {0x0d272727, 0x345d5d5d, 0x346c6c6c, kEdge, kEdge},
    {0x39626262, 0x1f5a5a5a, 0x0a000000, 0x08000000, kInnerEdge},
    {0x346c6c6c, 0x09000000, kFill, kFill, kFill},
    {kEdge, 0x08000000, kFill, kFill, kFill},
    {kEdge, kInnerEdge, kFill, kFill, kFill},
};
constexpr QRgb kTopRight[kCorner][kCorner] = {
    {kEdge, kEdge, 0x346c6c6c, 0x37666666, 0x0c151515},
    {kInnerEdge, 0x08000000, 0x0a000000, 0x1e5e5e5e, 0x355b5b5b},
    {kFill, kFill, kFill, 0x09000000, 0x346c6c6c},
    {kFill, kFill, kFill, 0x08000000, kEdge},
    {kFill, kFill, kFill, kInnerEdge, kEdge},
};

// The four corners side by side, as the frame of a box 2 corners wide and high.
const QImage& corners() {
    static const QImage image = [] {
        QImage made(2 * kCorner, 2 * kCorner, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < kCorner; ++y) {
            for (int x = 0; x < kCorner; ++x) {
                const int turned_x = kCorner - 1 - x;
                const int turned_y = kCorner - 1 - y;
                made.setPixel(x, y, qPremultiply(kTopLeft[y][x]));
                made.setPixel(kCorner + x, y, qPremultiply(kTopRight[y][x]));
                made.setPixel(x, kCorner + y, qPremultiply(kTopRight[turned_y][turned_x]));
                made.setPixel(kCorner + x, kCorner + y, qPremultiply(kTopLeft[turned_y][turned_x]));
            }
        }
        return made;
    }();
    return image;
}

// Where Fusion puts the frame: below the caption, or just below the top of a box without one.
QRect frame_rect(const QGroupBox& box, const QStyleOptionGroupBox& option) {
    constexpr int kTopMargin = 3;
    int top = kTopMargin;
    if (box.isCheckable() || !box.title().isEmpty()) {
        top += std::max(box.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight),
                        option.fontMetrics.height());
    }
    // The frame image leaves a clear pixel above and left of the ring.
    return box.style()
        ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &box)
        .adjusted(1, top + 1, 0, 0);
}

// The fill as it looks over what lies beneath the box: the background of the nearest widget that
// paints one, under the fill of each frame that holds this box. Painted opaque, the inside of
// the frame is one plain fill instead of a blend of each of its pixels.
QColor inside_colour(const QWidget& box) {
    int fills = 1;
    const QWidget* below = &box;
    while (!below->isWindow() && !below->autoFillBackground() && below->parentWidget()) {
        below = below->parentWidget();
        if (dynamic_cast<const FrameBox*>(below)) ++fills;
    }
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(below->palette().color(below->backgroundRole()));
    QPainter painter(&pixel);
    for (int i = 0; i < fills; ++i) painter.fillRect(0, 0, 1, 1, QColor::fromRgba(kFill));
    painter.end();
    return pixel.pixelColor(0, 0);
}

// Each pixel is painted once: the rings blend with what lies beneath, the inside is opaque.
void draw_frame(QPainter& painter, const QRect& r, const QColor& inside) {
    const int straight_width = r.width() - 2 * kCorner;
    const int straight_height = r.height() - 2 * kCorner;
    const int left = r.left() + kCorner;
    const int top = r.top() + kCorner;
    const QImage& image = corners();
    painter.drawImage(r.topLeft(), image, QRect(0, 0, kCorner, kCorner));
    painter.drawImage(QPoint(r.right() + 1 - kCorner, r.top()), image,
                      QRect(kCorner, 0, kCorner, kCorner));
    painter.drawImage(QPoint(r.left(), r.bottom() + 1 - kCorner), image,
                      QRect(0, kCorner, kCorner, kCorner));
    painter.drawImage(QPoint(r.right() + 1 - kCorner, r.bottom() + 1 - kCorner), image,
                      QRect(kCorner, kCorner, kCorner, kCorner));
    const QColor edge = QColor::fromRgba(kEdge);
    const QColor inner = QColor::fromRgba(kInnerEdge);
    // Outer ring, inner ring, and the inside between the corners, side by side.
    painter.fillRect(left, r.top(), straight_width, 1, edge);
    painter.fillRect(left, r.bottom(), straight_width, 1, edge);
    painter.fillRect(r.left(), top, 1, straight_height, edge);
    painter.fillRect(r.right(), top, 1, straight_height, edge);
    painter.fillRect(left, r.top() + 1, straight_width, 1, inner);
    painter.fillRect(left, r.bottom() - 1, straight_width, 1, inner);
    painter.fillRect(r.left() + 1, top, 1, straight_height, inner);
    painter.fillRect(r.right() - 1, top, 1, straight_height, inner);
    painter.fillRect(left, r.top() + 2, straight_width, kCorner - 2, inside);
    painter.fillRect(r.left() + 2, top, r.width() - 4, straight_height, inside);
    painter.fillRect(left, r.bottom() + 1 - kCorner, straight_width, kCorner - 2, inside);
}

}  // namespace

void FrameBox::paintEvent(QPaintEvent* event) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect frame = frame_rect(*this, option);
    if (!is_fusion(style()) || !(option.subControls & QStyle::SC_GroupBoxFrame) ||
        frame.width() < 2 * kCorner || frame.height() < 2 * kCorner) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    draw_frame(painter, frame, inside_colour(*this));
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

}  // namespace ornix::hosts
