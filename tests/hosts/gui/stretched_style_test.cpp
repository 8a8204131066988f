#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "hosts/gui/stretched_style.h"
#include "image_difference.h"

namespace ornix::hosts::test {
namespace {

std::unique_ptr<QStyle> fusion() {
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
}

// What draw paints on a window-coloured image of the given logical size and scale.
QImage painted(QSize size, int scale, const std::function<void(QPainter&)>& draw) {
    QImage image(size * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(QPalette().color(QPalette::Window));
    QPainter painter(&image);
    draw(painter);
    return image;
}

struct Frame {
    QStyle::PrimitiveElement element;
    QStyle::State state;
    QStyleOptionButton::ButtonFeatures features;
    QSize size;
};

// Drawn from its copy, an element has the pixels the style draws: line edits and buttons in
// each state, wide and barely wider than the narrow copy they are stretched from, check boxes
// and option buttons in each state, at both scales, and drawn where a logical pixel is not on
// whole device pixels (which the style draws itself). A shade may round differently where the
// copy is blended in one piece.
TEST(StretchedStyleTest, FramesLookAsTheStyleDrawsThem) {
    const auto plain = fusion();
    StretchedStyle stretched(QStringLiteral("Fusion"));
    constexpr QStyle::State on = QStyle::State_Enabled;
    const Frame frames[] = {
        {QStyle::PE_FrameLineEdit, on, {}, {120, 23}},
        {QStyle::PE_FrameLineEdit, on | QStyle::State_HasFocus, {}, {300, 31}},
        {QStyle::PE_FrameLineEdit, {}, {}, {14, 20}},
        {QStyle::PE_FrameLineEdit, on, {}, {13, 20}},
        {QStyle::PE_PanelButtonCommand, on, {}, {97, 31}},
        {QStyle::PE_PanelButtonCommand, on | QStyle::State_MouseOver, {}, {97, 31}},
        {QStyle::PE_PanelButtonCommand, on | QStyle::State_Sunken, {}, {40, 24}},
        {QStyle::PE_PanelButtonCommand, on, QStyleOptionButton::DefaultButton, {97, 31}},
        {QStyle::PE_PanelButtonCommand, {}, {}, {200, 17}},
        {QStyle::PE_IndicatorCheckBox, on | QStyle::State_Off, {}, {14, 14}},
        {QStyle::PE_IndicatorCheckBox, on | QStyle::State_On, {}, {14, 14}},
        {QStyle::PE_IndicatorCheckBox, QStyle::State_NoChange, {}, {13, 13}},
        {QStyle::PE_IndicatorCheckBox, on | QStyle::State_On | QStyle::State_Sunken, {}, {14, 14}},
        {QStyle::PE_IndicatorRadioButton, on | QStyle::State_Off, {}, {14, 14}},
        {QStyle::PE_IndicatorRadioButton, on | QStyle::State_On, {}, {15, 15}},
    };
    for (const Frame& frame : frames) {
        for (const int scale : {1, 2}) {
            for (const QPointF offset : {QPointF(3, 4), QPointF(2.5, 4)}) {
                SCOPED_TRACE(testing::Message()
                             << frame.element << " state " << frame.state << " width "
                             << frame.size.width() << " scale " << scale << " x " << offset.x());
                QStyleOptionButton option;
                option.state = frame.state;
                option.features = frame.features;
                option.rect = QRect(QPoint(), frame.size);
                const QSize canvas = frame.size + QSize(8, 8);
                const auto draw_with = [&](const QStyle& style) {
                    return painted(canvas, scale, [&](QPainter& painter) {
                        painter.translate(offset);
                        style.drawPrimitive(frame.element, &option, &painter);
                    });
                };
                const QImage expected = draw_with(*plain);
                EXPECT_LE(largest_difference(draw_with(stretched), expected), 1);
                // Not a blank: the frame is there.
                EXPECT_NE(expected, painted(canvas, scale, [](QPainter&) {}));
            }
        }
    }
}

// Fusion's combo box draws its frame and button through the style it is given: a stretched
// copy there too, editable or not, at both scales.
TEST(StretchedStyleTest, ComboBoxesLookAsTheStyleDrawsThem) {
    const auto plain = fusion();
    StretchedStyle stretched(QStringLiteral("Fusion"));
    for (const bool editable : {false, true}) {
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "editable " << editable << " scale " << scale);
            const auto rendered = [&](QStyle& style) {
                // The style keeps what it drew of a combo box by size and state, for any style.
                QPixmapCache::clear();
                QComboBox box;
                box.setStyle(&style);
                box.setEditable(editable);
                box.addItems({QStringLiteral("WIDE1-1"), QStringLiteral("WIDE2-2")});
                box.resize(131, 23);
                QImage image(box.size() * scale, QImage::Format_RGB32);
                image.setDevicePixelRatio(scale);
                image.fill(box.palette().color(QPalette::Window));
                box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                return image;
            };
            const QImage expected = rendered(*plain);
            EXPECT_LE(largest_difference(rendered(stretched), expected), 1);
            EXPECT_NE(expected.pixel(expected.width() / 2, 0),
                      QPalette().color(QPalette::Window).rgb());
        }
    }
}

// Over any other style, the proxy draws what that style draws.
TEST(StretchedStyleTest, OtherStylesDrawTheirOwnFrames) {
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_NE(windows, nullptr);
    StretchedStyle stretched(QStringLiteral("Windows"));
    EXPECT_FALSE(is_fusion(&stretched));
    StretchedStyle over_fusion(QStringLiteral("Fusion"));
    EXPECT_TRUE(is_fusion(&over_fusion));
    QStyleOptionButton option;
    option.state = QStyle::State_Enabled;
    option.rect = QRect(0, 0, 97, 31);
    const auto draw_with = [&](const QStyle& style) {
        return painted({100, 40}, 1, [&](QPainter& painter) {
            style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
        });
    };
    EXPECT_EQ(draw_with(stretched), draw_with(*windows));
}

}  // namespace
}  // namespace ornix::hosts::test
