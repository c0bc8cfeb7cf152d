/*
 * Measures mirrors side by side with short downloads and chooses the one playback starts on.
 * MirrorStartProbe::pick first tries a recently remembered mirror and only then runs probeMirrors,
 * whose samples go to pickFastestMirror. During a probe the samplers and timers share one
 * MirrorProbeRun: results arrive through store, and the last one expected calls finish, which
 * wakes the waiting coroutine. Three time limits bound the run: the budget and grace timers cancel
 * the shared token, while a timer per mirror records a zero sample.
 */
#include "core/player/mirror_probe.h"

#include "core/player/mirror_address_rules.h"
#include "core/player/play_grant.h"
#include "platform/async/completion.h"
#include "platform/async/spawn.h"

#include <QSet>
#include <QTimer>

#include <memory>
#include <vector>

namespace kx {

namespace {

// One probe's samples, timers and stop signal. Timers reach it weakly, so it goes away
// with the probe's coroutine and the last running sample.
struct MirrorProbeRun : std::enable_shared_from_this<MirrorProbeRun> {
    http::CancelToken stop;
    QHash<QString, MirrorProbeSample> samples;
    qsizetype expected = 0;
    std::unique_ptr<QTimer> budgetTimer;
    std::unique_ptr<QTimer> graceTimer;
    std::vector<std::unique_ptr<QTimer>> mirrorTimers;
    std::shared_ptr<Completion> finished = Completion::make();
    int graceMs = 0;

    // The run must already be owned by a shared_ptr, or weak_from_this would be empty and the
    // timer would do nothing. The lock holds the run for the length of the callback.
    std::unique_ptr<QTimer> startTimer(int ms, std::function<void(MirrorProbeRun&)> onFire) {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        // A coarse timer may fire up to 5% early: a short test would measure less than asked.
        timer->setTimerType(Qt::PreciseTimer);
        std::weak_ptr<MirrorProbeRun> weak = weak_from_this();
        QObject::connect(timer.get(), &QTimer::timeout, [weak, onFire = std::move(onFire)] {
            if (const std::shared_ptr<MirrorProbeRun> run = weak.lock())
                onFire(*run);
        });
        timer->start(ms);
        return timer;
    }

    // The first sample for an id stands: a download that ends after its mirror's timer already
    // stored zero is dropped, and so is anything that arrives after the end.
    void store(const QString& id, const MirrorProbeSample& sample) {
        if (finished->isCompleted() || samples.contains(id))
            return;
        samples.insert(id, sample);
        // The first good sample starts the grace period for the slower mirrors; later ones do not
        // extend it. Zero, partial or too small samples never start it, and neither does a sample
        // that arrives after the token was cancelled.
        if (sample.done && sample.bytes >= MirrorProbeSample::minMeasurableBytes && !stop.isCancelled() &&
            !graceTimer)
            graceTimer = startTimer(graceMs, [](MirrorProbeRun& run) { run.stop.cancel(QStringLiteral("grace over")); });
        if (samples.size() >= expected)
            finish();
    }

    // Timers are stopped before the token is cancelled, so none can fire into a finished run. A
    // sampler that answers the cancel at once finds its id already stored, so store returns
    // without coming back here.
    void finish() {
        if (budgetTimer)
            budgetTimer->stop();
        if (graceTimer)
            graceTimer->stop();
        for (const std::unique_ptr<QTimer>& timer : mirrorTimers)
            timer->stop();
        if (!stop.isCancelled())
            stop.cancel(QStringLiteral("probe over"));
        finished->complete();
    }
};

}  // namespace

QCoro::Task<QHash<QString, MirrorProbeSample>> probeMirrors(QList<PlayMirror> mirrors, QString url, SourceKind kind,
                                                            QMap<QString, QString> headers, HttpMirrorSampler sampler,
                                                            MirrorProbeTimings timings) {
    auto run = std::make_shared<MirrorProbeRun>();
    run->graceMs = timings.graceMs;
    QSet<QString> ids;
    for (const PlayMirror& mirror : mirrors)
        ids.insert(mirror.id);
    // Distinct ids are counted because samples are keyed by id; counting a repeated mirror twice
    // would wait for a sample that store drops. It is set before any sampling starts, so a mirror
    // that fails at once cannot end the probe early.
    run->expected = ids.size();
    if (run->expected == 0)
        co_return run->samples;
    run->budgetTimer =
        run->startTimer(timings.budgetMs, [](MirrorProbeRun& probe) { probe.stop.cancel(QStringLiteral("budget over")); });

    for (const PlayMirror& mirror : mirrors) {
        const QString id = mirror.id;
        // This guarantees an entry for the id even if its sampler never reports. By default the
        // budget cancels the token at 3000 ms, which leaves a sampler 500 ms to hand in what it
        // has before zero is stored at 3500 ms.
        run->mirrorTimers.push_back(
            run->startTimer(timings.perMirrorMs, [id](MirrorProbeRun& probe) { probe.store(id, MirrorProbeSample::zero()); }));
        // Given to the sampler so that it can move further addresses onto the same mirror. It
        // captures the list and the mirror by value because it may outlive this loop step.
        const MirrorUrlMover mover = [mirrors, mirror](const QString& address) {
            return retargetMirrorUrl(address, mirrors, mirror);
        };
        QCoro::Task<MirrorProbeSample> sampling =
            sampler.sample(retargetMirrorUrl(url, mirrors, mirror), kind, headers, mover, run->stop);
        spawn(
            std::move(sampling), [run, id](MirrorProbeSample sample) { run->store(id, sample); },
            [run, id](std::exception_ptr) { run->store(id, MirrorProbeSample::zero()); });
    }
    std::shared_ptr<Completion> finished = run->finished;
    co_await *finished;
    co_return run->samples;
}

MirrorStartProbe::MirrorStartProbe(HttpMirrorSampler sampler, RecentMirror recent, RememberMirror remember,
                                   QMap<QString, QString> headers, MirrorProbeTimings timings)
    : m_sampler(std::move(sampler)), m_recent(std::move(recent)), m_remember(std::move(remember)),
      m_headers(std::move(headers)), m_timings(timings) {}

QCoro::Task<std::optional<PlayMirror>> MirrorStartProbe::pick(PlayGrant grant) const {
    if (!shouldProbeMirrors(grant))
        co_return std::nullopt;
    // Copied: the probe may go away while this runs.
    const HttpMirrorSampler sampler = m_sampler;
    const RememberMirror remember = m_remember;
    const QMap<QString, QString> headers = m_headers;
    const MirrorProbeTimings timings = m_timings;

    std::optional<QString> recentId;
    if (m_recent) {
        try {
            QCoro::Task<std::optional<QString>> asking = m_recent(recentMaxAgeMs);
            recentId = co_await std::move(asking);
        } catch (...) {
            recentId.reset();
        }
    }
    // A remembered mirror counts only if this grant offers it; otherwise the probe runs. A hit is
    // returned without being remembered again, so its age keeps growing and the mirrors are
    // measured anew after ten minutes.
    if (recentId) {
        for (const PlayMirror& mirror : grant.mirrors) {
            if (mirror.id == *recentId)
                co_return mirror;
        }
    }

    QCoro::Task<QHash<QString, MirrorProbeSample>> probing =
        probeMirrors(grant.mirrors, grant.url, grant.source.kind, headers, sampler, timings);
    const QHash<QString, MirrorProbeSample> samples = co_await std::move(probing);
    std::optional<double> needed;
    // Kilobits per second become bytes per second, doubled for headroom: 4000 gives 500000 and
    // then 1000000. With no known bitrate the need stays unset and speeds alone decide.
    if (grant.source.bitrateAvgKbps > 0)
        needed = grant.source.bitrateAvgKbps * 1000 / 8 * 2;
    const std::optional<PlayMirror> picked = pickFastestMirror(grant.mirrors, samples, needed);
    // Only a measured pick is stored, and it is not awaited, so a slow store does not delay the
    // start.
    if (picked && remember) {
        try {
            spawnDetached(remember(picked->id));
        } catch (...) {
            // Remembering is a hint; the pick stands without it.
        }
    }
    co_return picked;
}

}  // namespace kx
