// Measures one mirror by downloading the first bytes of its stream (for HLS, of the first
// media segment), without following redirects, until it has enough, the response ends or
// the stop signal fires.
#pragma once

#include "core/player/mirror_probe_rules.h"
#include "core/player/player_enums.h"
#include "platform/http/cancel_token.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace kx {

namespace http {
class HttpTransport;
}

// Moves a playlist entry onto the mirror being measured.
using MirrorUrlMover = std::function<QString(const QString&)>;
// A fresh transport per sample, so each mirror has its own connections and closing one
// touches no other. Media trust over the network when not given.
using MirrorTransportFactory = std::function<std::shared_ptr<http::HttpTransport>()>;

class HttpMirrorSampler {
public:
    static constexpr qint64 defaultSampleBytes = 524288;
    static constexpr qint64 maxPlaylistBytes = 524288;
    static constexpr int connectTimeoutMs = 3000;

    explicit HttpMirrorSampler(qint64 sampleBytes = defaultSampleBytes, MirrorTransportFactory makeTransport = {});

    qint64 sampleBytes() const { return m_sampleBytes; }

    // Never fails: refused addresses, errors and other statuses give the zero sample, or
    // what arrived so far when the response had begun.
    QCoro::Task<MirrorProbeSample> sample(QString url, SourceKind kind, QMap<QString, QString> headers,
                                          MirrorUrlMover mover, http::CancelToken stop) const;

private:
    qint64 m_sampleBytes;
    MirrorTransportFactory m_makeTransport;
};

}  // namespace kx
