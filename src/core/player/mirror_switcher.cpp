/*
 * Decides which mirror to move to when the current one is full, the network stalls or the user
 * asks. The deciding methods only propose a mirror; the current one changes through switched,
 * which also starts the gap that holds back onNetwork, or through startEpisode and updateMirrors.
 * Blocks set by onFull are shared by all the choices and outlast a new episode or list.
 */
#include "core/player/mirror_switcher.h"

namespace kx {

QString mirrorSwitchReasonText(MirrorSwitchReason reason) {
    switch (reason) {
    case MirrorSwitchReason::autoSwitch:
        return QStringLiteral("MirrorSwitchReason.auto");
    case MirrorSwitchReason::full:
        return QStringLiteral("MirrorSwitchReason.full");
    case MirrorSwitchReason::manual:
        return QStringLiteral("MirrorSwitchReason.manual");
    }
    return {};
}

void MirrorSwitcher::startEpisode(const QList<PlayMirror>& mirrors, const std::optional<PlayMirror>& current,
                                  qint64 /*nowMs*/) {
    m_mirrors = mirrors;
    m_current = current;
}

void MirrorSwitcher::updateMirrors(const QList<PlayMirror>& mirrors, const std::optional<PlayMirror>& current) {
    m_mirrors = mirrors;
    m_current = current;
}

void MirrorSwitcher::switched(const PlayMirror& mirror, qint64 nowMs) {
    m_current = mirror;
    m_lastSwitchMs = nowMs;
}

// The block ends exactly at its stored time. Expired entries may stay in the map, as the
// comparison makes them count for nothing.
bool MirrorSwitcher::isBlocked(const PlayMirror& mirror, qint64 nowMs) const {
    const auto found = m_blockedUntilMs.constFind(mirror.id);
    return found != m_blockedUntilMs.constEnd() && nowMs < found.value();
}

// If everything is blocked the candidate is returned after all, so playback always has a mirror to
// start on.
PlayMirror MirrorSwitcher::pickStart(const QList<PlayMirror>& mirrors, const PlayMirror& candidate,
                                     qint64 nowMs) const {
    if (!isBlocked(candidate, nowMs))
        return candidate;
    for (const PlayMirror& mirror : mirrors) {
        if (!isBlocked(mirror, nowMs))
            return mirror;
    }
    return candidate;
}

std::optional<PlayMirror> MirrorSwitcher::onFull(qint64 nowMs, const PlayMirror& mirror) {
    if (m_mirrors.size() < 2)
        return std::nullopt;
    // Recorded before looking at the current mirror, so a full mirror that is not playing is still
    // avoided later, though nothing switches now.
    m_blockedUntilMs.insert(mirror.id, nowMs + fullBlockMs);
    if (!m_current || m_current->id != mirror.id)
        return std::nullopt;
    for (const PlayMirror& other : m_mirrors) {
        if (other.id != mirror.id && !isBlocked(other, nowMs))
            return other;
    }
    return std::nullopt;
}

std::optional<PlayMirror> MirrorSwitcher::onNetwork(int stallsWithin, qint64 waitMs, qint64 nowMs) const {
    if (m_mirrors.size() < 2 || !m_current)
        return std::nullopt;
    // Either sign is enough: many stalls, or one long wait.
    if (stallsWithin < stallLimit && waitMs < waitLimitMs)
        return std::nullopt;
    // Keeps a bad network from bouncing playback between mirrors. A full mirror or a manual
    // request is not held back by this gap.
    if (m_lastSwitchMs && nowMs - *m_lastSwitchMs < switchGapMs)
        return std::nullopt;
    return nextAfterCurrent(nowMs);
}

std::optional<PlayMirror> MirrorSwitcher::manualTarget(qint64 nowMs) const {
    if (m_mirrors.size() < 2 || !m_current)
        return std::nullopt;
    if (std::optional<PlayMirror> next = nextAfterCurrent(nowMs))
        return next;
    // Every other mirror is blocked here, yet a manual request still moves on, to the next in the
    // list whatever its block. With three mirrors and the last one current, (2 + 1) % 3 leads back
    // to the first.
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_mirrors.size(); ++i) {
        if (m_mirrors.at(i).id == m_current->id) {
            at = i;
            break;
        }
    }
    const PlayMirror& following = at < 0 ? m_mirrors.first() : m_mirrors.at((at + 1) % m_mirrors.size());
    // Can only be true when the list holds the same id twice.
    if (following.id == m_current->id)
        return std::nullopt;
    return following;
}

std::optional<PlayMirror> MirrorSwitcher::nextAfterCurrent(qint64 nowMs) const {
    if (!m_current)
        return std::nullopt;
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_mirrors.size(); ++i) {
        if (m_mirrors.at(i).id == m_current->id) {
            at = i;
            break;
        }
    }
    const qsizetype count = m_mirrors.size();
    // After the current one, wrapping round; the whole list when it is not in it.
    for (qsizetype step = 0; step < count; ++step) {
        // With three mirrors and index 1 current, the steps visit 2, 0 and 1; the last is the
        // current one, which the id check turns down.
        const PlayMirror& candidate = m_mirrors.at(at < 0 ? step : (at + 1 + step) % count);
        if (candidate.id != m_current->id && !isBlocked(candidate, nowMs))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace kx
