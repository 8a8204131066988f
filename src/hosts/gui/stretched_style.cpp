#include "hosts/gui/stretched_style.h"

#include <QPainter>
#include <QStyleOption>

#include <cmath>

namespace ornix::hosts {

namespace {

// The columns kept at each end of a frame: its rounded corners and the ends of its inner lines.
constexpr int kEnd = 6;
// The width a frame is drawn at: both ends and one column between them.
constexpr int kNarrow = 2 * kEnd + 1;
// Heights, states and palettes drawn before the copies are dropped and drawn anew.
constexpr std::size_t kMostDrawn = 64;

// How an element is drawn from a copy: frames stretched from a narrow one, the indicators of
// check boxes and option buttons, always of one size, as they are.
enum class Copy { none, stretched, whole };

Copy copy_of(QStyle::PrimitiveElement element) {
    switch (element) {
        case QStyle::PE_FrameLineEdit:
        case QStyle::PE_PanelButtonCommand:
            return Copy::stretched;
        case QStyle::PE_IndicatorCheckBox:
        case QStyle::PE_IndicatorRadioButton:
            return Copy::whole;
        default:
            return Copy::none;
    }
}

// The scale from the painter's logical pixels to whole device pixels, or 0 where a logical
// pixel does not fall on whole device pixels.
int whole_pixel_scale(const QPainter& painter) {
    const QTransform& to_device = painter.deviceTransform();
    const double scale = to_device.m11();
    const bool whole = to_device.type() <= QTransform::TxScale && scale >= 1 &&
                       scale == std::floor(scale) && to_device.m22() == scale &&
                       to_device.dx() == std::floor(to_device.dx()) &&
                       to_device.dy() == std::floor(to_device.dy());
    return whole ? static_cast<int>(scale) : 0;
}

}  // namespace

bool is_fusion(const QStyle* style) {
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

StretchedStyle::StretchedStyle(const QString& key) : QProxyStyle(key) {}

void StretchedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    const QRect& r = option->rect;
    const Copy copy = copy_of(element);
    const int scale = whole_pixel_scale(*painter);
    // Blended in one piece, an element's shapes would blend differently at partial opacity.
    if (copy == Copy::none || (copy == Copy::stretched && r.width() <= kNarrow) || scale == 0 ||
        painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        !is_fusion(baseStyle())) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const int width = copy == Copy::stretched ? kNarrow : r.width();
    const QImage& image = drawn(element, *option, width, scale, widget);
    if (copy == Copy::whole) {
        painter->drawImage(r.topLeft(), image);
        return;
    }
    const int height = r.height();
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    // The middle column is repeated, not blended with its neighbours.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF(r.left(), r.top(), kEnd, height), image,
                       QRectF(0, 0, kEnd * scale, height * scale));
    painter->drawImage(QRectF(r.left() + kEnd, r.top(), r.width() - 2 * kEnd, height), image,
                       QRectF(kEnd * scale, 0, 1, height * scale));
    painter->drawImage(QRectF(r.right() + 1 - kEnd, r.top(), kEnd, height), image,
                       QRectF((kEnd + 1) * scale, 0, kEnd * scale, height * scale));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

const QImage& StretchedStyle::drawn(PrimitiveElement element, const QStyleOption& option, int width,
                                    int scale, const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option);
    const Key key{element,
                  static_cast<unsigned>(option.state),
                  button ? static_cast<int>(button->features) : 0,
                  option.palette.cacheKey(),
                  option.palette.currentColorGroup(),
                  width,
                  option.rect.height(),
                  scale};
    if (const auto found = drawn_.find(key); found != drawn_.end()) return found->second;
    if (drawn_.size() >= kMostDrawn) drawn_.clear();
    QImage& image = drawn_[key];
    image =
        QImage(width * scale, option.rect.height() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRect copy_rect(0, 0, width, option.rect.height());
    if (button) {
        QStyleOptionButton copy(*button);
        copy.rect = copy_rect;
        baseStyle()->drawPrimitive(element, &copy, &painter, widget);
    } else {
        QStyleOption copy(option);
        copy.rect = copy_rect;
        baseStyle()->drawPrimitive(element, &copy, &painter, widget);
    }
    return image;
}

}  // namespace ornix::hosts
