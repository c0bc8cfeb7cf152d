// Fetches one subtitle file as text for the styler: GET with the playback's headers,
// redirects followed only to allowed playback addresses, bodies over 20 MiB refused,
// the body read as UTF-8 with malformed bytes replaced (a byte-order mark
// kept as U+FEFF). Fails (throws) on anything else.
#pragma once

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <chrono>
#include <memory>

namespace kx {

namespace http {
class HttpTransport;
}

struct SubtitleFetchLimits {
    std::chrono::milliseconds connect = std::chrono::seconds(15);
    std::chrono::milliseconds receive = std::chrono::seconds(30);
    qint64 maxBodyBytes = 20 * 1024 * 1024;
    int maxRedirects = 5;
};

// The transport is closed afterwards, also on failure.
QCoro::Task<QString> fetchSubtitleText(QString url, QMap<QString, QString> headers,
                                       std::shared_ptr<http::HttpTransport> transport, SubtitleFetchLimits limits = {});

}  // namespace kx
