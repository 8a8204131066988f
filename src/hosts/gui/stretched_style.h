#pragma once

#include <QImage>
#include <QProxyStyle>

#include <map>
#include <tuple>

namespace ornix::hosts {

// Whether a style is Fusion, itself or under proxies.
bool is_fusion(const QStyle* style);

// The application's style, with the frames of line edits, buttons and combo boxes and the
// indicators of check boxes and option buttons drawn from copies where the style is Fusion.
// Fusion draws each of them anew as antialiased paths, the largest part of the window's first
// paint, yet between its corners every column of such a frame is the same: each frame is drawn
// once per height, state and palette, a few pixels wide, and stretched to its width; each
// indicator once per size, state and palette. Where the painter is not on whole pixels, the
// style draws as usual.
class StretchedStyle : public QProxyStyle {
  public:
    // Over the style of this name.
    explicit StretchedStyle(const QString& key);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

  private:
    // The element drawn at this width and the option's height, at the painter's scale.
    const QImage& drawn(PrimitiveElement element, const QStyleOption& option, int width, int scale,
                        const QWidget* widget) const;

    // Element, state, features, palette, colour group, width, height, scale.
    using Key = std::tuple<int, unsigned, int, qint64, int, int, int, int>;
    mutable std::map<Key, QImage> drawn_;
};

}  // namespace ornix::hosts
