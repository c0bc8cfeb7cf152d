// What the playback session asks of the mirror switcher: which mirror to start on, where
// to go when a server is full, stalls or the viewer asks, and the record of each switch.
// Desktop engines get one; without it a session neither adopts nor switches mirrors.
#pragma once

#include "core/player/mirror_switcher.h"
#include "core/player/mirror_stall_window.h"
#include "core/player/play_mirror.h"

#include <QList>

#include <memory>
#include <optional>

class QDateTime;

namespace kx {

class SessionMirrorSwitcher {
public:
    virtual ~SessionMirrorSwitcher() = default;

    // A new episode: the list and the current mirror are taken; the last switch and the
    // blocks stay. The session clears its stall window alongside.
    virtual void startEpisode(const QList<PlayMirror>& mirrors, const std::optional<PlayMirror>& current,
                              const QDateTime& now) = 0;
    // A refreshed link or another source: only the list and the current mirror change.
    virtual void takeMirrors(const QList<PlayMirror>& mirrors, const std::optional<PlayMirror>& current) = 0;
    virtual void switched(const PlayMirror& mirror, const QDateTime& now) = 0;
    virtual bool isBlocked(const PlayMirror& mirror, const QDateTime& now) const = 0;
    // The mirror to start on: the candidate unless it is blocked.
    virtual PlayMirror pickStart(const QList<PlayMirror>& mirrors, const PlayMirror& candidate,
                                 const QDateTime& now) = 0;
    // The server of `mirror` answered that it is full; the mirror to go to, if any.
    virtual std::optional<PlayMirror> onFull(const QDateTime& now, const PlayMirror& mirror) = 0;
    // The stall check: a sample of the player's statistics; `counts` says whether the
    // player's state lets it lead to a switch, `openingWaitMs` how long opening has taken.
    virtual std::optional<PlayMirror> onStats(const QDateTime& now, qint64 stallCount, qint64 waitMs, bool counts,
                                              qint64 openingWaitMs) = 0;
    // Forget the stall samples (a new episode or a switch).
    virtual void resetStalls() = 0;
    virtual std::optional<PlayMirror> manualTarget(const QDateTime& now) const = 0;
};

// One session's side of the app's mirror switcher: the shared switcher keeps blocks and
// the last switch across episodes, the stall window belongs to this session alone.
// Session clock times become milliseconds since the epoch.
class StandardSessionMirrorSwitcher final : public SessionMirrorSwitcher {
public:
    explicit StandardSessionMirrorSwitcher(std::shared_ptr<MirrorSwitcher> switcher);

    void startEpisode(const QList<PlayMirror>& mirrors, const std::optional<PlayMirror>& current,
                      const QDateTime& now) override;
    void takeMirrors(const QList<PlayMirror>& mirrors, const std::optional<PlayMirror>& current) override;
    void switched(const PlayMirror& mirror, const QDateTime& now) override;
    bool isBlocked(const PlayMirror& mirror, const QDateTime& now) const override;
    PlayMirror pickStart(const QList<PlayMirror>& mirrors, const PlayMirror& candidate,
                         const QDateTime& now) override;
    std::optional<PlayMirror> onFull(const QDateTime& now, const PlayMirror& mirror) override;
    std::optional<PlayMirror> onStats(const QDateTime& now, qint64 stallCount, qint64 waitMs, bool counts,
                                      qint64 openingWaitMs) override;
    void resetStalls() override;
    std::optional<PlayMirror> manualTarget(const QDateTime& now) const override;

private:
    std::shared_ptr<MirrorSwitcher> m_switcher;
    MirrorStallWindow m_stalls;
};

}  // namespace kx
