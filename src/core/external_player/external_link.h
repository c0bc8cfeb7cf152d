// The link the service issues for watching or saving one episode outside the app.
#pragma once

#include <QString>

#include <optional>

class QJsonObject;

namespace kx {

struct ExternalLink {
    QString url;                         // always https
    std::optional<QString> subtitleUrl;  // always https
    QString kind;                        // "hls" or "mkv"
    std::optional<qint64> sizeBytes;     // above 0
    std::optional<qint64> durationSec;   // above 0
    std::optional<QString> remuxUrl;     // the service's ready file of an HLS episode; always https

    // None when the answer has no https "url". Other addresses that are not https are
    // dropped; a "source" kind other than exactly "hls" reads as "mkv".
    static std::optional<ExternalLink> fromJson(const QJsonObject& answer);
};

}  // namespace kx
