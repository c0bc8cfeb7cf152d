#include "core/player/session_mirror_switcher.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace kx {

namespace {

int sessionSwitcherStallCount(qint64 count) {
    return int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
}

}  // namespace

StandardSessionMirrorSwitcher::StandardSessionMirrorSwitcher(std::shared_ptr<MirrorSwitcher> switcher)
    : m_switcher(std::move(switcher)) {}

void StandardSessionMirrorSwitcher::startEpisode(const QList<PlayMirror>& mirrors,
                                                 const std::optional<PlayMirror>& current, const QDateTime& now) {
    m_switcher->startEpisode(mirrors, current, now.toMSecsSinceEpoch());
}

void StandardSessionMirrorSwitcher::takeMirrors(const QList<PlayMirror>& mirrors,
                                                const std::optional<PlayMirror>& current) {
    m_switcher->updateMirrors(mirrors, current);
}

void StandardSessionMirrorSwitcher::switched(const PlayMirror& mirror, const QDateTime& now) {
    m_switcher->switched(mirror, now.toMSecsSinceEpoch());
}

bool StandardSessionMirrorSwitcher::isBlocked(const PlayMirror& mirror, const QDateTime& now) const {
    return m_switcher->isBlocked(mirror, now.toMSecsSinceEpoch());
}

PlayMirror StandardSessionMirrorSwitcher::pickStart(const QList<PlayMirror>& mirrors, const PlayMirror& candidate,
                                                    const QDateTime& now) {
    return m_switcher->pickStart(mirrors, candidate, now.toMSecsSinceEpoch());
}

std::optional<PlayMirror> StandardSessionMirrorSwitcher::onFull(const QDateTime& now, const PlayMirror& mirror) {
    return m_switcher->onFull(now.toMSecsSinceEpoch(), mirror);
}

std::optional<PlayMirror> StandardSessionMirrorSwitcher::onStats(const QDateTime& now, qint64 stallCount,
                                                                 qint64 waitMs, bool counts, qint64 openingWaitMs) {
    const qint64 nowMs = now.toMSecsSinceEpoch();
    m_stalls.add(nowMs, sessionSwitcherStallCount(stallCount), waitMs);
    if (!counts)
        return std::nullopt;
    const qint64 longestWaitMs = std::max(m_stalls.currentWaitMs(), openingWaitMs);
    return m_switcher->onNetwork(m_stalls.stallsWithin(nowMs), longestWaitMs, nowMs);
}

void StandardSessionMirrorSwitcher::resetStalls() {
    m_stalls.reset();
}

std::optional<PlayMirror> StandardSessionMirrorSwitcher::manualTarget(const QDateTime& now) const {
    return m_switcher->manualTarget(now.toMSecsSinceEpoch());
}

}  // namespace kx
