// Stand-ins for the desktop player screen's tests: an engine whose status the test
// scripts and that records every call, a full-screen switch that records its calls, and
// a thumbnail loader whose answers the test releases one by one.
#pragma once

#include "core/player/desktop_player_status.h"
#include "core/player/player_engine.h"
#include "services/player/thumbnail_track_loader.h"
#include "services/player/window_fullscreen.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <vector>

namespace kxtest {

// The commands do no more than leave an entry in `calls`; pause() or seekTo() does not move the
// status. A test that wants the screen to see a result must set it through script() or
// setStatus().
class ScriptedPlayerEngine : public kx::DesktopPlayerEngine {
public:
    const kx::DesktopPlayerStatus& status() const override { return m_status; }
    void script(const kx::DesktopPlayerStatus::Changes& changes) {
        // The new status is stored before the signal goes out, so a listener that calls status()
        // from its handler reads the new value.
        m_status = m_status.copyWith(changes);
        emit statusChanged();
    }
    // Some calls of the Changes form cannot clear a field; this sets the whole status.
    void setStatus(const kx::DesktopPlayerStatus& status) {
        m_status = status;
        emit statusChanged();
    }

    QQuickItem* buildVideo() override { return nullptr; }
    // Just the episode id goes into the entry, for example "open:e1", so two opens that differ in
    // address or resume position look the same in `calls`.
    QCoro::Task<> open(kx::PlaybackRequest request) override { return record(QStringLiteral("open:") + request.episodeId); }
    QCoro::Task<> replaceUrl(QString url, double positionSec) override {
        return record(QStringLiteral("replaceUrl:%1@%2").arg(url).arg(positionSec));
    }
    QCoro::Task<> pause() override { return record(QStringLiteral("pause")); }
    QCoro::Task<> stop(std::optional<QString>) override { return record(QStringLiteral("stop")); }
    QCoro::Task<> dispose() override { return record(QStringLiteral("dispose")); }
    QCoro::Task<> playOrPause() override { return record(QStringLiteral("playOrPause")); }
    QCoro::Task<> seekTo(double seconds) override { return record(QStringLiteral("seekTo:%1").arg(seconds)); }
    QCoro::Task<> seekBy(double seconds) override { return record(QStringLiteral("seekBy:%1").arg(seconds)); }
    QCoro::Task<> setRate(double rate) override { return record(QStringLiteral("setRate:%1").arg(rate)); }
    QCoro::Task<> setVolume(double volume) override { return record(QStringLiteral("setVolume:%1").arg(volume)); }
    QCoro::Task<> setMuted(bool muted) override {
        return record(QStringLiteral("setMuted:%1").arg(muted ? QStringLiteral("on") : QStringLiteral("off")));
    }
    QCoro::Task<> selectAudioTrack(QString id) override { return record(QStringLiteral("selectAudioTrack:") + id); }
    QCoro::Task<> setSubtitlesEnabled(bool on) override {
        return record(QStringLiteral("setSubtitlesEnabled:%1").arg(on ? QStringLiteral("on") : QStringLiteral("off")));
    }
    // The arguments are dropped, as they are for stop(), so a test can check that the call was
    // made but not what it asked for.
    QCoro::Task<> reloadSubtitle(QString, bool, bool) override { return record(QStringLiteral("reloadSubtitle")); }
    // The percent is added to `lifts` first in either mode. With liftsInCalls off the coroutine
    // ends there, which keeps exact comparisons of `calls` free of lift entries.
    QCoro::Task<> setSubtitleLift(int percent) override {
        lifts.append(percent);
        if (!liftsInCalls)
            co_return;
        co_await record(QStringLiteral("setSubtitleLift:%1").arg(percent));
    }
    QCoro::Task<> skipIntro() override { return record(QStringLiteral("skipIntro")); }
    QCoro::Task<> resume() override { return record(QStringLiteral("resume")); }
    QCoro::Task<> close() override { return record(QStringLiteral("close")); }

    QStringList calls;
    // Every subtitle lift asked for; with liftsInCalls off they stay out of `calls`.
    QList<int> lifts;
    bool liftsInCalls = true;

private:
    // A QCoro task starts running when it is called, so the entry is in place before the caller
    // awaits, in the order the calls were made. The text is taken by value so that the coroutine
    // owns it.
    QCoro::Task<> record(QString call) {
        calls.append(call);
        co_return;
    }
    kx::DesktopPlayerStatus m_status;
};

class RecordingFullscreen : public kx::WindowFullscreen {
public:
    QCoro::Task<> enter() override {
        calls.append(QStringLiteral("enter"));
        co_return;
    }
    QCoro::Task<> exit() override {
        calls.append(QStringLiteral("exit"));
        co_return;
    }
    QStringList calls;
};

// The future is a by-value parameter, so it lives in the coroutine's frame for as long as the wait
// lasts.
inline QCoro::Task<QList<kx::ThumbnailCue>> awaitHeldCues(QFuture<QList<kx::ThumbnailCue>> answer) {
    co_return co_await answer;
}

class HeldThumbnailLoader : public kx::ThumbnailTrackLoader {
public:
    // The address and the promise are appended together, so position n in `loads` and the nth
    // pending promise belong to the same load. The task returned stays unfinished until answer()
    // is called for it.
    QCoro::Task<QList<kx::ThumbnailCue>> load(kx::PlaybackThumbnails thumbnails, QMap<QString, QString>) override {
        auto promise = std::make_shared<QPromise<QList<kx::ThumbnailCue>>>();
        promise->start();
        loads.append(thumbnails.vtt);
        m_pending.push_back(promise);
        return awaitHeldCues(promise->future());
    }
    // Answers the load made `index`th with one cue naming `image`.
    void answer(int index, const QString& image) {
        // Indexes count from 0 in the order of loading, but answers may be given in another order,
        // which lets a test make an earlier load finish last. at() throws for an index that was
        // not loaded.
        auto& promise = m_pending.at(std::size_t(index));
        promise->addResult(QList<kx::ThumbnailCue>{kx::ThumbnailCue{0, image, kx::ThumbnailTile{0, 0, 160, 90}}});
        // The result has to be added before finishing, since a finished promise takes no more
        // results.
        promise->finish();
    }
    QStringList loads;

private:
    // Destroying an unfinished QPromise cancels its future, so the promises are kept here to hold
    // unanswered loads open.
    std::vector<std::shared_ptr<QPromise<QList<kx::ThumbnailCue>>>> m_pending;
};

}  // namespace kxtest
