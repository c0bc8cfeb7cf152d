// Moving stream addresses between mirrors: which mirror serves an address, the same
// address on another mirror, and a whole request moved onto another mirror.
#pragma once

#include "core/player/play_mirror.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct PlaybackRequest;

// The mirror whose base the address starts with (followed by nothing, "/", "?" or "#");
// the longest base wins, the first of equal ones. None for an empty address.
std::optional<PlayMirror> mirrorOfUrl(const QString& address, const QList<PlayMirror>& mirrors);
// The address with its serving mirror's base replaced by the target's; unchanged when no
// mirror serves it.
QString retargetMirrorUrl(const QString& address, const QList<PlayMirror>& mirrors, const PlayMirror& target);
// The target first, then the others in their order; unchanged when the target is first
// already or not in the list.
QList<PlayMirror> mirrorsWithFirst(const QList<PlayMirror>& mirrors, const PlayMirror& target);
// Every address of the request moved onto the target; unchanged with fewer than 2 mirrors.
PlaybackRequest retargetPlaybackRequest(const PlaybackRequest& request, const PlayMirror& target);

}  // namespace kx
