// The short parallel download test of every mirror, and the start probe that picks the
// mirror playback starts on: the one that worked here in the last minutes, else the
// fastest of the test.
#pragma once

#include "core/player/http_mirror_sampler.h"
#include "core/player/mirror_probe_rules.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace kx {

struct PlayGrant;

struct MirrorProbeTimings {
    int budgetMs = 3000;     // the whole test
    int graceMs = 1000;      // after the first complete, measurable sample
    int perMirrorMs = 3500;  // one mirror's longest sample
};

// Samples every mirror at once, the address moved onto each; a mirror that fails or runs
// out of time has the zero sample. Never fails.
QCoro::Task<QHash<QString, MirrorProbeSample>> probeMirrors(QList<PlayMirror> mirrors, QString url, SourceKind kind,
                                                            QMap<QString, QString> headers, HttpMirrorSampler sampler,
                                                            MirrorProbeTimings timings = {});

class MirrorStartProbe {
public:
    static constexpr qint64 recentMaxAgeMs = 600000;

    using RecentMirror = std::function<QCoro::Task<std::optional<QString>>(qint64 maxAgeMs)>;
    using RememberMirror = std::function<QCoro::Task<>(QString mirrorId)>;

    MirrorStartProbe(HttpMirrorSampler sampler, RecentMirror recent, RememberMirror remember,
                     QMap<QString, QString> headers, MirrorProbeTimings timings = {});

    // The mirror to start on, none when the grant is not worth probing or nothing could
    // be measured. A measured pick is remembered in the background. Never fails.
    QCoro::Task<std::optional<PlayMirror>> pick(PlayGrant grant) const;

private:
    HttpMirrorSampler m_sampler;
    RecentMirror m_recent;
    RememberMirror m_remember;
    QMap<QString, QString> m_headers;
    MirrorProbeTimings m_timings;
};

}  // namespace kx
