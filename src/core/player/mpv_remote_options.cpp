/*
 * Builds the demuxer option text and prepares the cache folder, each on demand and without shared
 * state.
 */
#include "core/player/mpv_remote_options.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace kx {

QString mpvLavfOptions() {
    // No file:, udp: or rtp: for what a remote playlist names.
    const QStringList protocols = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("tls"),
                                   QStringLiteral("tcp"),  QStringLiteral("crypto"), QStringLiteral("data")};
    // The brackets make mpv read the whitelist as one value; without them its inner commas would
    // end the entry.
    return QStringList{QStringLiteral("seg_max_retry=5"), QStringLiteral("strict=experimental"),
                       QStringLiteral("allowed_extensions=ALL"),
                       QStringLiteral("protocol_whitelist=[") + protocols.join(QLatin1Char(',')) +
                           QLatin1Char(']')}
        .join(QLatin1Char(','));
}

QString mpvCacheFolder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/mpv-cache");
    // mkpath also succeeds when the folder already exists, so repeated calls return the same path.
    return QDir().mkpath(folder) ? folder : QString();
}

}  // namespace kx
