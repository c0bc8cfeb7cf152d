/*
 * Turns the service's JSON answer for a download link into a DownloadUrlInfo, throwing when the
 * video address, the expiry or the file name is unusable. Each link passes the same address check
 * before it becomes a QUrl. A bad subtitle link or size does not fail the parse; it leaves the
 * field unset, or the size at 0.
 */
#include "core/offline/download_url_info.h"

#include "core/network/api_exception.h"
#include "core/offline/download_rules.h"
#include "core/player/playback_address_rules.h"
#include "data/models/json_numbers.h"

#include <QJsonObject>

namespace kx {

namespace {

// Qt would fetch file:, qrc: and data: addresses too: only what a player may open passes.
std::optional<QUrl> downloadLinkFromJson(const QJsonValue& value) {
    if (!value.isString() || !isAllowedPlaybackUrl(value.toString()))
        return std::nullopt;
    return QUrl(value.toString(), QUrl::StrictMode);
}

bool isNonEmptyText(const QJsonValue& value) {
    return value.isString() && !value.toString().isEmpty();
}

}  // namespace

DownloadUrlInfo DownloadUrlInfo::fromJson(const QJsonObject& answer) {
    const std::optional<QUrl> url = downloadLinkFromJson(answer.value(QStringLiteral("url")));
    const std::optional<qint64> expiresAt = json::truncatedNumber(answer.value(QStringLiteral("expiresAt")));
    const QJsonValue fileName = answer.value(QStringLiteral("fileName"));
    if (!url || !expiresAt || !fileName.isString())
        throw ApiException(QStringLiteral("BAD_RESPONSE"), badDownloadLinkMessage);

    DownloadUrlInfo info;
    info.url = *url;
    // The expiry arrives as seconds since the epoch; a fraction was already cut off.
    info.expiresAt = QDateTime::fromSecsSinceEpoch(*expiresAt, Qt::UTC);
    // A size that cannot be read as a number becomes 0, the same as a stated 0, so callers cannot
    // tell the two apart.
    info.sizeBytes = json::truncatedNumber(answer.value(QStringLiteral("sizeBytes"))).value_or(0);
    info.sha256 = parseSha256Hex(answer.value(QStringLiteral("sha256")));
    info.fileName = fileName.toString();
    info.subtitleUrl = downloadLinkFromJson(answer.value(QStringLiteral("subtitleUrl")));
    const QJsonValue dialog = answer.value(QStringLiteral("dialogSubtitleUrl"));
    const QJsonValue infoLink = answer.value(QStringLiteral("infoSubtitleUrl"));
    // With either text absent or empty, both fields stay unset and neither link is checked.
    if (isNonEmptyText(dialog) && isNonEmptyText(infoLink)) {
        info.dialogSubtitleUrl = downloadLinkFromJson(dialog);
        info.infoSubtitleUrl = downloadLinkFromJson(infoLink);
        // The pair is fetched together or not at all.
        if (!info.dialogSubtitleUrl || !info.infoSubtitleUrl) {
            info.dialogSubtitleUrl.reset();
            info.infoSubtitleUrl.reset();
        }
    }
    return info;
}

}  // namespace kx
