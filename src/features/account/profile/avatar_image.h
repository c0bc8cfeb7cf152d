// Picking a new avatar picture and shrinking it to a PNG the service takes (at most
// 2 MiB), stepping the longest side down from 1024 until it fits.
#pragma once

#include "platform/provider/provider.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

// The bytes of the chosen file, as read from disk.
struct PickedImage {
    QByteArray bytes;
};

// The PNG bytes to upload.
struct PreparedAvatar {
    QByteArray bytes;
};

// A picking or preparing failure; `what` is the Vietnamese text to show.
class AvatarPickException : public std::exception {
public:
    explicit AvatarPickException(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// The system's picker could not be opened at all.
class AvatarPickerUnavailable : public std::runtime_error {
public:
    AvatarPickerUnavailable() : std::runtime_error("the file chooser could not be shown") {}
};

class AvatarPicker {
public:
    virtual ~AvatarPicker() = default;
    // None when the user cancels. `context` is the page asking (for its window).
    virtual QCoro::Task<std::optional<PickedImage>> pick(QQuickItem* context) = 0;
};

// The system's file chooser for one JPEG, PNG or WebP file.
class FileAvatarPicker : public AvatarPicker {
public:
    QCoro::Task<std::optional<PickedImage>> pick(QQuickItem* context) override;
};

// Takes image bytes and a longest side; answers PNG bytes or none.
using AvatarResizer = std::function<QCoro::Task<std::optional<QByteArray>>(QByteArray, int)>;

extern const Provider<std::shared_ptr<AvatarPicker>> avatarPickerProvider;
extern const Provider<AvatarResizer> avatarResizerProvider;

namespace avatar {

constexpr qint64 maxPickedBytes = 31'457'280;  // 30 MiB
constexpr qsizetype maxPreparedBytes = 2'097'152;  // 2 MiB
constexpr int sizeSteps[] = {1024, 768, 512, 384};

// Reads the chosen file; a file over 30 MiB is refused before anything is read. Blocking:
// run it off the UI thread.
PickedImage readPickedFile(const QString& path);

// "jpg", "png" or "webp" by the first bytes; none for anything else.
std::optional<QString> imageExtension(const QByteArray& bytes);

// Decodes straight at the target size (never larger than the picture) and encodes PNG;
// none when the bytes do not decode. Blocking.
std::optional<QByteArray> resizeImageToPngNow(const QByteArray& bytes, int longestSide);

}  // namespace avatar

// resizeImageToPngNow on a worker thread.
QCoro::Task<std::optional<QByteArray>> resizeImageToPng(QByteArray bytes, int longestSide);

// The picture always re-encoded as PNG of at most 2 MiB; fails with AvatarPickException.
QCoro::Task<PreparedAvatar> prepareAvatar(PickedImage picked, AvatarResizer resizer);

}  // namespace kx
