/*
 * Draws a payload's QR code as a PNG and saves it to a path the user picks. The saver made at the
 * end starts one coroutine per call: it asks the dialog for a path, draws the image only once it
 * has one, then hands the bytes to a worker to write. Drawing reports failure by throwing, and the
 * coroutine turns exceptions into an outcome.
 */
#include "services/vip/qr_image.h"

#include "platform/async/run_on_worker.h"
#include "platform/files/save_file_dialog.h"
#include "platform/files/write_whole.h"
#include "platform/qr/qr_matrix.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

#include <cmath>
#include <optional>

namespace kx {

namespace {

// The code and the border on both sides must add up to the image side: 60 + 900 + 60 = 1020. If
// one changes, the others must follow, or the code sits off centre.
constexpr int qrImageSide = 1020;
constexpr int qrImageBorder = 60;
constexpr int qrCodeSide = 900;

QString qrImageFailure() {
    return QStringLiteral("Không vẽ được ảnh QR");
}

}  // namespace

QByteArray renderQrPng(const QString& payload) {
    const QrMatrix matrix = encodeQrLevelM(payload);
    const int n = matrix.size();
    // Without this check the loops would draw nothing and a blank white PNG would pass as a code.
    if (n == 0)
        throw QrImageError(qrImageFailure());
    QByteArray bytes;
    {
        QImage image(qrImageSide, qrImageSide, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(qrImageBorder, qrImageBorder);
        // Module edges on whole units, so no seams show between neighbouring modules.
        auto edge = [n](int index) { return std::round(double(qrCodeSide) * index / n); };
        for (int row = 0; row < n; ++row) {
            const double top = edge(row);
            const double bottom = edge(row + 1);
            for (int column = 0; column < n; ++column) {
                if (!matrix.isDark(column, row))
                    continue;
                const double left = edge(column);
                // Widths come from the difference of two rounded edges, so they vary by a unit but
                // leave no gap. With n = 29, column 0 spans 0 to 31 and column 14 spans 434 to
                // 466, 32 wide; the last edge is exactly 900.
                painter.fillRect(QRectF(left, top, edge(column + 1) - left, bottom - top), Qt::black);
            }
        }
        painter.end();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // An encoder that wrote nothing leaves the array empty, which counts as a failure too.
    if (bytes.isEmpty())
        throw QrImageError(qrImageFailure());
    return bytes;
}

QString qrSaveFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

// Replaces one UTF-16 unit at a time, so the length stays the same: "a/b.c" becomes "a_b_c". An
// empty name stays empty.
QString safeQrFileBase(const QString& baseName) {
    QString safe = baseName;
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          u == u'_' || u == u'-';
        if (!kept)
            c = u'_';
    }
    return safe;
}

namespace {

// A free coroutine: its arguments live in its own frame, not in the caller's lambda.
QCoro::Task<QrSaveOutcome> saveQrImage(std::shared_ptr<SaveFileDialog> dialog, QString payload, QString baseName) {
    try {
        SaveFileRequest request{QStringLiteral("Ảnh PNG"), {QStringLiteral("png")},
                                safeQrFileBase(baseName) + QStringLiteral(".png"), QStringLiteral("Lưu ảnh QR"),
                                qrSaveFolder()};
        QCoro::Task<std::optional<QString>> asking = dialog->askSavePath(std::move(request));
        const std::optional<QString> path = co_await std::move(asking);
        // Both no path and an empty path count as cancelled, before any drawing is done.
        if (!path || path->isEmpty())
            co_return QrSaveOutcome::cancelled;
        const QByteArray bytes = renderQrPng(payload);
        const QString target = *path;
        // The lambda holds its own copies of path and bytes, so the worker does not depend on this
        // frame.
        QFuture<void> writing = runOnWorker([target, bytes] { writeWhole(target, bytes); });
        co_await writing;
        co_return QrSaveOutcome::saved;
    } catch (...) {
        co_return QrSaveOutcome::failed;
    }
}

}  // namespace

// The saver shares ownership of the dialog and each coroutine takes its own share, so a save under
// way keeps the dialog alive even if the saver is gone.
QrImageSaver makeQrImageSaver(std::shared_ptr<SaveFileDialog> dialog) {
    return [dialog](QString payload, QString baseName) {
        return saveQrImage(dialog, std::move(payload), std::move(baseName));
    };
}

}  // namespace kx
