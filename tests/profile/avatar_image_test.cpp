// Preparing an avatar from pictures made here: the size steps, pictures kept small, the
// refusals before decoding, damaged files, the picked-file limit, a resizer that never
// gets under 2 MiB, and WebP input.
#include "features/account/profile/avatar_image.h"
#include "qt_printers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using kxtest::await;

// A smooth picture (a photo's worth of gradient) encoded in `format`.
QByteArray encodedPicture(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(20, 90, 60));
    gradient.setColorAt(1, QColor(230, 190, 90));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, 90)) << format;
    return bytes;
}

QSize pngSize(const QByteArray& png) {
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1A\n"));
    QByteArray copy = png;
    QBuffer buffer(&copy);
    return QImageReader(&buffer, "png").size();
}

QString preparingFails(const QByteArray& bytes, kx::AvatarResizer resizer = kx::resizeImageToPng) {
    try {
        await(kx::prepareAvatar(kx::PickedImage{bytes}, std::move(resizer)));
    } catch (const kx::AvatarPickException& failure) {
        return failure.text();
    }
    return QStringLiteral("(prepared)");
}

TEST(AvatarImage, LargePhotoComesOutAtTheFirstStepSmallOneAsItIs) {
    const kx::PreparedAvatar photo = await(kx::prepareAvatar({encodedPicture(4000, 3000, "jpg")}, kx::resizeImageToPng));
    EXPECT_EQ(pngSize(photo.bytes), QSize(1024, 768));
    EXPECT_LE(photo.bytes.size(), 2 * 1024 * 1024);

    const kx::PreparedAvatar small = await(kx::prepareAvatar({encodedPicture(600, 400, "png")}, kx::resizeImageToPng));
    EXPECT_EQ(pngSize(small.bytes), QSize(600, 400));
    EXPECT_NE(small.bytes, encodedPicture(600, 400, "png")) << "always re-encoded";
}

TEST(AvatarImage, NarrowPictureKeepsWidthOneAtEveryStep) {
    const QByteArray tall = encodedPicture(1, 5000, "png");
    for (const int step : kx::avatar::sizeSteps) {
        const std::optional<QByteArray> png = await(kx::resizeImageToPng(tall, step));
        ASSERT_TRUE(png) << step;
        EXPECT_EQ(pngSize(*png), QSize(1, step));
    }
}

TEST(AvatarImage, RefusalsAndDamagedPictures) {
    int calls = 0;
    const kx::AvatarResizer counting = [&calls](QByteArray bytes, int side) {
        ++calls;
        return kx::resizeImageToPng(std::move(bytes), side);
    };
    QTemporaryDir dir;
    const QString gifPath = dir.filePath("anh.png");
    QFile gif(gifPath);
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) + QByteArray(40, '\0'));
    gif.close();
    EXPECT_EQ(preparingFails(kx::avatar::readPickedFile(gifPath).bytes, counting), "Chỉ nhận ảnh JPEG, PNG hoặc WebP.");
    EXPECT_EQ(calls, 0) << "refused before any decoding";
    EXPECT_EQ(preparingFails({}, counting), "Chưa chọn ảnh.");

    const QByteArray truncated = encodedPicture(800, 600, "jpg").left(100);
    EXPECT_EQ(preparingFails(truncated, counting), "Không đọc được ảnh này. Chọn ảnh khác.");
    EXPECT_EQ(calls, 1) << "no later step after the first fails to decode";
    const QByteArray garbage = QByteArray("\xFF\xD8\xFF", 3) + QByteArray(5000, 'x');
    EXPECT_EQ(preparingFails(garbage), "Không đọc được ảnh này. Chọn ảnh khác.");
    const kx::AvatarResizer throwing = [](QByteArray, int) -> QCoro::Task<std::optional<QByteArray>> {
        throw std::runtime_error("decoder crashed");
    };
    EXPECT_EQ(preparingFails(encodedPicture(10, 10, "png"), throwing), "Không đọc được ảnh này. Chọn ảnh khác.");
}

TEST(AvatarImage, PickedFileLimitIsThirtyMebibytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("anh.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(kx::avatar::maxPickedBytes));
    file.close();
    EXPECT_EQ(kx::avatar::readPickedFile(path).bytes.size(), 31'457'280);
    ASSERT_TRUE(QFile::resize(path, kx::avatar::maxPickedBytes + 1));
    try {
        kx::avatar::readPickedFile(path);
        ADD_FAILURE() << "read a file over the limit";
    } catch (const kx::AvatarPickException& failure) {
        EXPECT_EQ(failure.text(), "Ảnh quá lớn. Chọn ảnh nhỏ hơn 30 MB.");
    }
}

TEST(AvatarImage, ResultStillTooLargeAfterFourStepsFails) {
    QList<int> sides;
    const kx::AvatarResizer tooLarge = [&sides](QByteArray, int side) -> QCoro::Task<std::optional<QByteArray>> {
        sides << side;
        co_return QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(2 * 1024 * 1024, 'x');
    };
    EXPECT_EQ(preparingFails(encodedPicture(10, 10, "png"), tooLarge), "Ảnh quá lớn, tối đa 2 MB.");
    EXPECT_EQ(sides, QList<int>({1024, 768, 512, 384}));

    // Nothing at a later step, or bytes that are no picture, move on to the next step.
    QList<int> tried;
    const kx::AvatarResizer late = [&tried](QByteArray bytes, int side) -> QCoro::Task<std::optional<QByteArray>> {
        tried << side;
        if (side == 1024)
            co_return QByteArray(3 * 1024 * 1024, 'x');
        if (side == 768)
            co_return std::nullopt;
        if (side == 512)
            co_return QByteArray("not a png");
        QCoro::Task<std::optional<QByteArray>> resizing = kx::resizeImageToPng(bytes, side);
        co_return co_await std::move(resizing);
    };
    const kx::PreparedAvatar prepared = await(kx::prepareAvatar({encodedPicture(2000, 1000, "jpg")}, late));
    EXPECT_EQ(tried, QList<int>({1024, 768, 512, 384}));
    EXPECT_EQ(pngSize(prepared.bytes), QSize(384, 192));
}

TEST(AvatarImage, WebpDecodes) {
    if (!QImageReader::supportedImageFormats().contains("webp"))
        GTEST_SKIP() << "no WebP plug-in";
    const QByteArray webp = encodedPicture(1600, 900, "webp");
    EXPECT_EQ(kx::avatar::imageExtension(webp), "webp");
    EXPECT_EQ(kx::avatar::imageExtension(encodedPicture(4, 4, "jpg")), "jpg");
    EXPECT_EQ(kx::avatar::imageExtension(encodedPicture(4, 4, "png")), "png");
    const kx::PreparedAvatar prepared = await(kx::prepareAvatar({webp}, kx::resizeImageToPng));
    EXPECT_EQ(pngSize(prepared.bytes), QSize(1024, 576));
}

}  // namespace
