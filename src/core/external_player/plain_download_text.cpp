#include "core/external_player/plain_download_text.h"

#include "core/offline/file_system_error.h"
#include "platform/channel/channel_errors.h"
#include "platform/http/http_failure.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

namespace kx {

namespace {

constexpr qsizetype maxSafeNameLength = 120;
constexpr qint64 mebibyte = 1024 * 1024;
constexpr qint64 gibibyte = 1024 * mebibyte;

bool isUnsafeNameCharacter(QChar c) {
    const char16_t u = c.unicode();
    return u <= 0x1F || u == 0x7F || QStringView(u"<>:\"/\\|?*").contains(c);
}

// Marks, embeddings, overrides and isolates that change the order a name is read in:
// with them a hostile title could show "exe.mkv" as something else.
bool isBidiControl(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString httpFailureText(const http::HttpFailure& failure) {
    switch (failure.kind()) {
    case http::HttpFailureKind::connectionError:
    case http::HttpFailureKind::connectionTimeout:
    case http::HttpFailureKind::receiveTimeout:
        return QStringLiteral("Mất kết nối khi tải. Bấm tải lại để tiếp tục từ chỗ đã tải.");
    case http::HttpFailureKind::badResponse: {
        const int code = failure.response() ? failure.response()->statusCode : 0;
        if (code == 403 || code == 410)
            return QStringLiteral("Link tải đã hết hạn. Bấm tải lại để lấy link mới.");
        return QStringLiteral("Máy chủ trả lỗi ") + (code > 0 ? QString::number(code) : QString()) +
               QStringLiteral(". Thử lại sau.");
    }
    default:
        return QStringLiteral("Không tải được. Bấm tải lại để tiếp tục.");
    }
}

}  // namespace

PlainIncompleteFileError::PlainIncompleteFileError(qint64 received, qint64 total)
    : std::runtime_error((QStringLiteral("File thiếu dữ liệu: nhận %1 trên %2 byte").arg(received).arg(total))
                             .toStdString()),
      m_received(received), m_total(total) {}

QString safeMediaFileName(const QString& displayName) {
    QString name = displayName;
    name.removeIf(isBidiControl);
    for (QChar& c : name) {
        if (isUnsafeNameCharacter(c))
            c = QLatin1Char(' ');
    }
    name = name.simplified();
    if (name.size() > maxSafeNameLength)
        name = name.left(maxSafeNameLength).trimmed();
    while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("KORVANTA");
    static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (reserved.match(name).hasMatch())
        name.prepend(QLatin1Char('_'));
    return name + QStringLiteral(".mkv");
}

QString defaultPlainDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return base + QStringLiteral("/KORVANTA");
}

QString plainBytesText(qint64 bytes) {
    if (bytes < gibibyte)
        return QString::number(std::llround(static_cast<double>(bytes) / mebibyte)) + QStringLiteral(" MB");
    return QString::number(static_cast<double>(bytes) / gibibyte, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) +
           QStringLiteral(" GB");
}

QString plainDownloadErrorText(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const http::HttpFailure& failure) {
        return httpFailureText(failure);
    } catch (const PlainIncompleteFileError&) {
        return QStringLiteral("File tải về bị thiếu dữ liệu. Bấm tải lại.");
    } catch (const FileSystemError&) {
        return QStringLiteral("Không ghi được file (hết chỗ trống hoặc không có quyền). Kiểm tra bộ nhớ.");
    } catch (const PlatformChannelError& channel) {
        return QStringLiteral("Không ghi được file vào thư mục tải về (") + channel.code() + QStringLiteral(").");
    } catch (...) {
    }
    return QStringLiteral("Không tải được. Thử lại sau.");
}

QString freePlainPath(const QString& folder, const QString& fileName) {
    const QString target = folder + QLatin1Char('/') + fileName;
    if (!QFileInfo::exists(target))
        return target;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const bool split = dot > 0;
    const QString stem = split ? fileName.left(dot) : fileName;
    const QString extension = split ? fileName.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = folder + QLatin1Char('/') + stem + QStringLiteral(" (%1)").arg(n) + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

}  // namespace kx
