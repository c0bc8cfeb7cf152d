// The QR image of an order: drawn at 1020 × 1020 inside a white border, read back by a
// real QR decoder; and the saver over a fake save dialog.
#include "devservice/account_store.h"
#include "services/vip/qr_image.h"
#include "platform/files/save_file_dialog.h"
#include "qt_printers.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace kx;

// Answers with the path it was given, or none (cancel), and keeps the request.
class ScriptedSaveDialog : public SaveFileDialog {
public:
    std::optional<QString> answer;
    int asked = 0;
    SaveFileRequest last;
    QCoro::Task<std::optional<QString>> askSavePath(SaveFileRequest request) override {
        ++asked;
        last = request;
        co_return answer;
    }
};

QString servicePayload() {
    return devservice::transferPayload("970436", "0011004455667", 299000, "KV2503010007");
}

TEST(QrImage, ServicePayloadReadsBackFromTheImage) {
    const QString payload = servicePayload();
    const QByteArray png = renderQrPng(payload);
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1020, 1020));

    // The 60-unit quiet zone is white all round; the code starts right inside it.
    for (int i = 0; i < 1020; ++i) {
        for (int d = 0; d < 60; ++d) {
            ASSERT_EQ(image.pixel(i, d), qRgb(255, 255, 255)) << i << "," << d;
            ASSERT_EQ(image.pixel(d, i), qRgb(255, 255, 255)) << d << "," << i;
            ASSERT_EQ(image.pixel(i, 1019 - d), qRgb(255, 255, 255)) << i << "," << 1019 - d;
            ASSERT_EQ(image.pixel(1019 - d, i), qRgb(255, 255, 255)) << 1019 - d << "," << i;
        }
    }
    EXPECT_EQ(image.pixel(60, 60), qRgb(0, 0, 0));     // the finder pattern's corner
    EXPECT_EQ(image.pixel(959, 60), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(60, 959), qRgb(0, 0, 0));

    const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg (zbar-tools) is needed";
    QTemporaryDir dir;
    const QString file = dir.filePath("qr.png");
    ASSERT_TRUE(image.save(file));
    image.save(kxtest::outputPath("vip-payment-qr.png"));
    QProcess decoder;
    decoder.start(zbarimg, {"--raw", "-q", file});
    ASSERT_TRUE(decoder.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(decoder.readAllStandardOutput()).trimmed(), payload);
}

TEST(QrImage, NothingToDrawFails) {
    try {
        renderQrPng(QString());
        ADD_FAILURE() << "an empty payload was drawn";
    } catch (const QrImageError& error) {
        EXPECT_EQ(error.userMessage(), "Không vẽ được ảnh QR");
    }
}

TEST(QrImage, SaverAsksWritesAndNeverThrows) {
    QTemporaryDir dir;
    auto dialog = std::make_shared<ScriptedSaveDialog>();
    const QrImageSaver save = makeQrImageSaver(dialog);

    // Dismissed: cancelled, nothing written.
    EXPECT_EQ(kxtest::await(save(servicePayload(), "korvanta-qr-KV1")), QrSaveOutcome::cancelled);
    EXPECT_EQ(dialog->last.filterLabel, "Ảnh PNG");
    EXPECT_EQ(dialog->last.extensions, QStringList{"png"});
    EXPECT_EQ(dialog->last.suggestedName, "korvanta-qr-KV1.png");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // The service's order code never becomes part of a path.
    kxtest::await(save(servicePayload(), "korvanta-qr-../a b"));
    EXPECT_EQ(dialog->last.suggestedName, "korvanta-qr-___a_b.png");
    kxtest::await(save(servicePayload(), QString::fromUtf8("korvanta-qr-Đơn/\\:*")));
    EXPECT_EQ(dialog->last.suggestedName, "korvanta-qr-__n____.png");

    // Chosen: the image replaces what was there.
    const QString target = dir.filePath("ma.png");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    dialog->answer = target;
    EXPECT_EQ(kxtest::await(save(servicePayload(), "korvanta-qr-KV1")), QrSaveOutcome::saved);
    EXPECT_EQ(QImage(target).size(), QSize(1020, 1020));

    // A folder that is not there, or nothing to draw: failed, the old file kept.
    dialog->answer = dir.filePath("missing/ma.png");
    EXPECT_EQ(kxtest::await(save(servicePayload(), "korvanta-qr-KV1")), QrSaveOutcome::failed);
    dialog->answer = target;
    const QByteArray saved = [&] {
        QFile f(target);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(kxtest::await(save(QString(), "korvanta-qr-KV1")), QrSaveOutcome::failed);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), saved);
}

}  // namespace
