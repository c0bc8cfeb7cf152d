// A download link the service issued for one episode source: where the video is, until
// when the link works, the file's size and SHA-256, and the subtitle files beside it.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

class QJsonObject;

namespace kx {

struct DownloadUrlInfo {
    QUrl url;
    QDateTime expiresAt;  // UTC, whole seconds
    qint64 sizeBytes = 0;
    std::optional<QString> sha256;  // 64 lowercase hex digits
    QString fileName;
    std::optional<QUrl> subtitleUrl;
    // Only as a pair: both set or both none.
    std::optional<QUrl> dialogSubtitleUrl;
    std::optional<QUrl> infoSubtitleUrl;

    // Fails with ApiException "BAD_RESPONSE" "Phản hồi link tải không hợp lệ." unless
    // "url" is an address the players may open (https, or http to the app's own
    // 127.0.0.1 servers), "expiresAt" a number and "fileName" a text. A subtitle link
    // that is not such an address reads as none.
    static DownloadUrlInfo fromJson(const QJsonObject& answer);

    friend bool operator==(const DownloadUrlInfo&, const DownloadUrlInfo&) = default;
};

inline const QString badDownloadLinkMessage = QStringLiteral("Phản hồi link tải không hợp lệ.");

}  // namespace kx
