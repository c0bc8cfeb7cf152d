// Decides during playback when to leave the current mirror and for which one: after
// repeated stalls or long waits, after a server said it is full, or on the viewer's
// request. One switcher serves the whole run of the app, so blocks and the time of the
// last switch outlive an episode. Times are milliseconds of the session clock.
#pragma once

#include "core/player/play_mirror.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

enum class MirrorSwitchReason { autoSwitch, full, manual };

// "MirrorSwitchReason.auto", "MirrorSwitchReason.full", "MirrorSwitchReason.manual".
QString mirrorSwitchReasonText(MirrorSwitchReason reason);

class MirrorSwitcher {
public:
    static constexpr qint64 fullBlockMs = 900000;
    static constexpr qint64 switchGapMs = 600000;
    static constexpr int stallLimit = 3;
    static constexpr qint64 waitLimitMs = 15000;

    // Takes the grant's mirrors and the mirror now played; blocks and the last switch stay.
    void startEpisode(const QList<PlayMirror>& mirrors, const std::optional<PlayMirror>& current, qint64 nowMs);
    // A refreshed link: only the list and the current mirror change.
    void updateMirrors(const QList<PlayMirror>& mirrors, const std::optional<PlayMirror>& current);
    void switched(const PlayMirror& mirror, qint64 nowMs);

    bool isBlocked(const PlayMirror& mirror, qint64 nowMs) const;
    // The candidate unless blocked; else the first mirror not blocked; else the candidate.
    PlayMirror pickStart(const QList<PlayMirror>& mirrors, const PlayMirror& candidate, qint64 nowMs) const;

    // The mirror answered "full": it is blocked for a while. Only when it is the current
    // one is a target given.
    std::optional<PlayMirror> onFull(qint64 nowMs, const PlayMirror& mirror);
    // A target after too many stalls or too long a wait, at most once per gap.
    std::optional<PlayMirror> onNetwork(int stallsWithin, qint64 waitMs, qint64 nowMs) const;
    // The viewer asked for another mirror; a blocked one is taken when nothing else is free.
    std::optional<PlayMirror> manualTarget(qint64 nowMs) const;

    const QList<PlayMirror>& mirrors() const { return m_mirrors; }
    const std::optional<PlayMirror>& current() const { return m_current; }
    std::optional<qint64> lastSwitchMs() const { return m_lastSwitchMs; }

private:
    std::optional<PlayMirror> nextAfterCurrent(qint64 nowMs) const;

    QList<PlayMirror> m_mirrors;
    std::optional<PlayMirror> m_current;
    std::optional<qint64> m_lastSwitchMs;
    QHash<QString, qint64> m_blockedUntilMs;
};

}  // namespace kx
