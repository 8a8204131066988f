#include <QImage>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

#include "hosts/gui/frame_box.h"
#include "image_difference.h"

namespace ornix::hosts::test {
namespace {

// The box as drawn on a window background, in the given style.
QImage drawn(QGroupBox& box, QStyle& style, QSize size) {
    box.setStyle(&style);
    box.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(box.palette().color(QPalette::Window));
    box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct Shape {
    const char* title;
    QSize size;
};

// The frame drawn without the style's image looks as the style draws it: same place, same
// corners, same rings, with and without a caption, for boxes of even and odd sizes and one
// too small for the corners. Fusion scales its image, which may round a shade differently.
TEST(FrameBoxTest, LooksAsTheStyleDrawsAGroupBox) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    for (const Shape& shape :
         {Shape{"Main", {300, 165}}, Shape{"VER", {222, 68}}, Shape{"", {597, 664}},
          Shape{"", {510, 21}}, Shape{"Tiny", {40, 26}}}) {
        SCOPED_TRACE(shape.title);
        QGroupBox plain(QString::fromLatin1(shape.title));
        FrameBox box(QString::fromLatin1(shape.title));
        const QImage expected = drawn(plain, *fusion, shape.size);
        const QImage image = drawn(box, *fusion, shape.size);
        EXPECT_LE(largest_difference(image, expected), 1);
        // Not a blank: the frame is there.
        EXPECT_NE(image.pixel(shape.size.width() - 1, shape.size.height() - 1),
                  plain.palette().color(QPalette::Window).rgb());
    }
}

// A frame inside a frame: its inside is painted over the inside of the frame holding it.
TEST(FrameBoxTest, LooksAsTheStyleDrawsItInsideAnotherFrame) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QGroupBox plain(QStringLiteral("Config"));
    FrameBox box(QStringLiteral("Config"));
    for (QGroupBox* inner : {new QGroupBox(QStringLiteral("VER"), &plain),
                             static_cast<QGroupBox*>(new FrameBox(QStringLiteral("VER"), &box))}) {
        inner->setStyle(fusion.get());
        inner->setGeometry(40, 30, 150, 60);
    }
    EXPECT_LE(
        largest_difference(drawn(box, *fusion, {220, 100}), drawn(plain, *fusion, {220, 100})), 1);
}

// Any other style draws the whole box itself.
TEST(FrameBoxTest, OtherStylesDrawTheirOwnFrame) {
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_NE(windows, nullptr);
    QGroupBox plain(QStringLiteral("Main"));
    FrameBox box(QStringLiteral("Main"));
    EXPECT_EQ(drawn(box, *windows, {200, 100}), drawn(plain, *windows, {200, 100}));
}

}  // namespace
}  // namespace ornix::hosts::test
