// A desktop engine that only has a status, for views and states that read nothing else.
#pragma once

#include "core/player/desktop_player_status.h"
#include "core/player/player_engine.h"

namespace kxtest {

// Only the status matters to the badge.
class StatusEngineFake : public kx::DesktopPlayerEngine {
public:
    const kx::DesktopPlayerStatus& status() const override { return m_status; }
    // Changes the state and keeps the rest of the status. The new value is stored before the
    // signal, so a listener that calls status() from its slot reads the new state. The signal goes
    // out even when the state is the same.
    void setState(kx::PlayerState state) {
        m_status.state = state;
        emit statusChanged();
    }
    // Replaces the whole status, including a state set earlier by setState().
    void setStatus(const kx::DesktopPlayerStatus& status) {
        m_status = status;
        emit statusChanged();
    }

    QQuickItem* buildVideo() override { return nullptr; }
    // The commands finish at once and leave the status as it is: open() does not lead to playing,
    // so a test sets each state itself.
    QCoro::Task<> open(kx::PlaybackRequest) override { co_return; }
    QCoro::Task<> replaceUrl(QString, double) override { co_return; }
    QCoro::Task<> pause() override { co_return; }
    QCoro::Task<> stop(std::optional<QString>) override { co_return; }
    QCoro::Task<> dispose() override { co_return; }
    QCoro::Task<> playOrPause() override { co_return; }
    QCoro::Task<> seekTo(double) override { co_return; }
    QCoro::Task<> seekBy(double) override { co_return; }
    QCoro::Task<> setRate(double) override { co_return; }
    QCoro::Task<> setVolume(double) override { co_return; }
    QCoro::Task<> setMuted(bool) override { co_return; }
    QCoro::Task<> selectAudioTrack(QString) override { co_return; }
    QCoro::Task<> setSubtitlesEnabled(bool) override { co_return; }
    QCoro::Task<> reloadSubtitle(QString, bool, bool) override { co_return; }
    QCoro::Task<> skipIntro() override { co_return; }
    QCoro::Task<> resume() override { co_return; }
    QCoro::Task<> close() override { co_return; }

private:
    // status() hands out a reference to this member, so a reference kept by a caller shows later
    // changes too.
    kx::DesktopPlayerStatus m_status;
};

}  // namespace kxtest
