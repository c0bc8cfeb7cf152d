// Pictures with rounded corners drawn by the shader under an OpenGL scene graph (Xvfb,
// Mesa llvmpipe): cut to the box, corners clear, the right part of the picture shown for
// each fit, and a new picture replacing the old. Runs in the video_output_xvfb entry;
// elsewhere (the software renderer paints instead) it is skipped.
#include "test_support.h"
#include "ui/rounded_image_item.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>

#include <memory>

namespace {

QImage halves(QSize size, QColor left, QColor right) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), left);
    painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), right);
    return image;
}

bool near(QColor seen, QColor expected) {
    return std::abs(seen.red() - expected.red()) < 24 && std::abs(seen.green() - expected.green()) < 24 &&
           std::abs(seen.blue() - expected.blue()) < 24;
}

class RoundedImageGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs X with OpenGL (ctest -R video_output_xvfb)";
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        window = std::make_unique<QQuickWindow>();
        window->resize(400, 300);
        window->setColor(Qt::white);
        item = new kx::RoundedImageItem(window->contentItem());
        item->setPosition(QPointF(50, 50));
        item->setSize(QSizeF(200, 120));
        window->show();
        ASSERT_TRUE(kxtest::runUntil([&] { return window->isExposed(); }));
    }

    QImage drawn() {
        kxtest::runFor(100);
        return window->grabWindow();
    }
    // A pixel of the grab at a point of the item.
    static QColor at(const QImage& grab, int x, int y) { return grab.pixelColor(50 + x, 50 + y); }

    std::unique_ptr<QQuickWindow> window;
    kx::RoundedImageItem* item = nullptr;
};

TEST_F(RoundedImageGl, CoverFillsTheRoundedBoxWithThePicturesMiddle) {
    ASSERT_TRUE(QSGRendererInterface::isApiRhiBased(window->rendererInterface()->graphicsApi()));
    // 400 × 120 into 200 × 120: the middle half shows, green on its left, red on its right.
    item->setImage(halves(QSize(400, 120), Qt::green, Qt::red));
    item->setRadius(24);
    const QImage grab = drawn();
    EXPECT_TRUE(near(at(grab, 40, 60), Qt::green)) << at(grab, 40, 60).name().toStdString();
    EXPECT_TRUE(near(at(grab, 160, 60), Qt::red)) << at(grab, 160, 60).name().toStdString();
    EXPECT_TRUE(near(at(grab, 1, 60), Qt::green)) << "the edge between corners is drawn";
    for (const QPoint corner : {QPoint(1, 1), QPoint(198, 1), QPoint(1, 118), QPoint(198, 118)})
        EXPECT_TRUE(near(at(grab, corner.x(), corner.y()), Qt::white)) << "corner " << corner.x() << "," << corner.y();
    EXPECT_TRUE(near(at(grab, -2, 60), Qt::white)) << "nothing outside the box";
    EXPECT_TRUE(near(at(grab, 202, 60), Qt::white)) << "nothing outside the box";
}

TEST_F(RoundedImageGl, ContainLeavesTheBoxClearAroundThePictureAndANewPictureReplacesIt) {
    // 100 × 100 into 200 × 120: a 120 × 120 square in the middle.
    item->setFit(int(kx::BoxFit::contain));
    item->setImage(halves(QSize(100, 100), Qt::blue, Qt::blue));
    QImage grab = drawn();
    EXPECT_TRUE(near(at(grab, 100, 60), Qt::blue));
    EXPECT_TRUE(near(at(grab, 30, 60), Qt::white)) << "clear beside the picture";
    EXPECT_TRUE(near(at(grab, 170, 60), Qt::white)) << "clear beside the picture";

    item->setImage(halves(QSize(100, 100), Qt::red, Qt::red));
    grab = drawn();
    EXPECT_TRUE(near(at(grab, 100, 60), Qt::red)) << "the new picture";

    item->setImage(QImage());
    grab = drawn();
    EXPECT_TRUE(near(at(grab, 100, 60), Qt::white)) << "no picture, nothing drawn";
}

}  // namespace
