#include "platform/qr/qr_matrix.h"

#include <qrencode.h>

#include <memory>

namespace kx {

QrMatrix encodeQrLevelM(const QString& text) {
    if (text.isEmpty())
        return {};
    const QByteArray bytes = text.toUtf8();
    // Case-sensitive, with the encoder free to pick the densest mode per segment.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    const int size = code->width;
    std::vector<bool> modules(size_t(size) * size_t(size));
    for (size_t i = 0; i < modules.size(); ++i)
        modules[i] = (code->data[i] & 1) != 0;  // the low bit is the module's colour
    return QrMatrix(size, std::move(modules));
}

}  // namespace kx
