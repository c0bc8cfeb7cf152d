// Fetches a stream's thumbnail track and gives its usable cues. Never fails: refused
// addresses, network errors, time-outs, redirects, other statuses, bodies over 2 MiB and
// unreadable tracks all give the empty list.
#pragma once

#include "core/player/thumbnail_vtt.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace kx {

struct PlaybackThumbnails;

namespace http {
class HttpTransport;
}

class ThumbnailTrackLoader {
public:
    virtual ~ThumbnailTrackLoader() = default;
    virtual QCoro::Task<QList<ThumbnailCue>> load(PlaybackThumbnails thumbnails, QMap<QString, QString> headers) = 0;
};

class HttpThumbnailTrackLoader : public ThumbnailTrackLoader {
public:
    static constexpr qint64 maxTrackBytes = 2'097'152;
    using TransportFactory = std::function<std::shared_ptr<http::HttpTransport>()>;

    // A fresh transport per load (media trust over the network when not given), so
    // closing it drops only this load's connection.
    explicit HttpThumbnailTrackLoader(std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                      TransportFactory makeTransport = {});

    std::chrono::milliseconds timeout() const { return m_timeout; }

    QCoro::Task<QList<ThumbnailCue>> load(PlaybackThumbnails thumbnails, QMap<QString, QString> headers) override;

private:
    std::chrono::milliseconds m_timeout;
    TransportFactory m_makeTransport;
};

}  // namespace kx
