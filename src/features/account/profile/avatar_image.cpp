/*
 * Takes a picture from the file dialog to PNG bytes small enough to upload. FileAvatarPicker asks
 * for a path and reads it on a worker, then prepareAvatar() checks the format and calls the given
 * resizer with smaller and smaller sides until the result fits. Cancelling is an empty optional,
 * while failures with a text for the user travel as AvatarPickException.
 */
#include "features/account/profile/avatar_image.h"

#include "data/repositories/me_repository.h"
#include "platform/async/run_on_worker.h"
#include "ui/modal_route.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QQuickItem>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace kx {

namespace avatar {

PickedImage readPickedFile(const QString& path) {
    QFile file(path);
    // Exactly 31,457,280 bytes still passes. A missing file reports size 0 here and is caught by
    // the failing open below.
    if (QFileInfo(path).size() > maxPickedBytes)
        throw AvatarPickException(QStringLiteral("Ảnh quá lớn. Chọn ảnh nhỏ hơn 30 MB."));
    if (!file.open(QIODevice::ReadOnly))
        throw AvatarPickException(QStringLiteral("Không đọc được ảnh này. Chọn ảnh khác."));
    // Read at most one byte past the limit: a file that grew meanwhile is still refused.
    PickedImage picked{file.read(maxPickedBytes + 1)};
    if (picked.bytes.size() > maxPickedBytes)
        throw AvatarPickException(QStringLiteral("Ảnh quá lớn. Chọn ảnh nhỏ hơn 30 MB."));
    return picked;
}

std::optional<QString> imageExtension(const QByteArray& bytes) {
    // Must come first: it rejects unknown data before at(0) is read, and lets one byte decide
    // below. 0xFF means JPEG, 0x89 PNG, and whatever else passed is taken as WebP.
    if (!hasImageSignature(bytes))
        return std::nullopt;
    if (quint8(bytes.at(0)) == 0xFF)
        return QStringLiteral("jpg");
    if (quint8(bytes.at(0)) == 0x89)
        return QStringLiteral("png");
    return QStringLiteral("webp");
}

std::optional<QByteArray> resizeImageToPngNow(const QByteArray& bytes, int longestSide) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Asks for the dimensions before decoding the pixels; data without a readable size ends here.
    const QSize size = reader.size();
    if (size.width() < 1 || size.height() < 1)
        return std::nullopt;
    // For 4000 x 3000 and a longest side of 1024 the scale is 0.256, giving 1024 x 768. The cap of
    // 1.0 keeps small pictures at their size, and the minimum of 1 keeps a very thin one, such as
    // 5000 x 2, from rounding to height 0. A rotation applied on reading swaps the sides but not
    // the longest length.
    const double scale = std::min(1.0, double(longestSide) / std::max(size.width(), size.height()));
    const auto side = [scale](int length) { return std::max(1, int(std::lround(length * scale))); };
    const QSize target(side(size.width()), side(size.height()));
    if (target != size)
        reader.setScaledSize(target);
    QImage frame = reader.read();
    if (frame.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "png");
    if (!writer.write(frame) || png.isEmpty())
        return std::nullopt;
    return png;
}

}  // namespace avatar

QCoro::Task<std::optional<QByteArray>> resizeImageToPng(QByteArray bytes, int longestSide) {
    // The worker's lambda owns the bytes, so the caller's array need not outlive the call.
    QFuture<std::optional<QByteArray>> resizing =
        runOnWorker([bytes = std::move(bytes), longestSide] { return avatar::resizeImageToPngNow(bytes, longestSide); });
    std::optional<QByteArray> png = co_await resizing;
    co_return png;
}

QCoro::Task<PreparedAvatar> prepareAvatar(PickedImage picked, AvatarResizer resizer) {
    if (picked.bytes.isEmpty())
        throw AvatarPickException(QStringLiteral("Chưa chọn ảnh."));
    if (!avatar::imageExtension(picked.bytes))
        throw AvatarPickException(QStringLiteral("Chỉ nhận ảnh JPEG, PNG hoặc WebP."));
    bool first = true;
    // Each step starts from the picked bytes, not from the previous result, so quality is not lost
    // twice. If the 1024 PNG takes 2.6 MiB and the 768 one 1.5 MiB, the second is returned.
    for (const int step : avatar::sizeSteps) {
        std::optional<QByteArray> png;
        try {
            QCoro::Task<std::optional<QByteArray>> resizing = resizer(picked.bytes, step);
            png = co_await std::move(resizing);
        } catch (...) {
            // A resizer that throws is treated like one that answers none.
            png.reset();
        }
        // Failing at the first size means the picture cannot be decoded; a failure at a later size
        // only moves on to the next.
        if (!png && first)
            throw AvatarPickException(QStringLiteral("Không đọc được ảnh này. Chọn ảnh khác."));
        first = false;
        // The resizer is passed in, so its output is checked for content and signature as well as
        // size.
        if (png && !png->isEmpty() && png->size() <= avatar::maxPreparedBytes && hasImageSignature(*png))
            co_return PreparedAvatar{*png};
    }
    throw AvatarPickException(QStringLiteral("Ảnh quá lớn, tối đa 2 MB."));
}

QCoro::Task<std::optional<PickedImage>> FileAvatarPicker::pick(QQuickItem* context) {
    if (!context || !context->window())
        throw AvatarPickerUnavailable();
    QCoro::Task<std::optional<QVariant>> asking = showKxModal(
        context, QUrl(QStringLiteral("qrc:/Korvanta/features/account/profile/AvatarFileDialog.qml")), {});
    const std::optional<QVariant> chosen = co_await std::move(asking);
    if (!chosen)
        co_return std::nullopt;
    // A URL that is not a local file gives an empty path and ends like a cancelled dialog.
    const QString path = chosen->toUrl().toLocalFile();
    if (path.isEmpty())
        co_return std::nullopt;
    QFuture<PickedImage> reading = runOnWorker([path] { return avatar::readPickedFile(path); });
    PickedImage picked = co_await reading;
    co_return picked;
}

const Provider<std::shared_ptr<AvatarPicker>> avatarPickerProvider(
    "avatarPickerProvider", [](Ref&) -> std::shared_ptr<AvatarPicker> { return std::make_shared<FileAvatarPicker>(); });

const Provider<AvatarResizer> avatarResizerProvider("avatarResizerProvider",
                                                    [](Ref&) -> AvatarResizer { return resizeImageToPng; });

}  // namespace kx
