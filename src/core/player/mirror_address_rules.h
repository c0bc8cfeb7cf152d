// Which mirror serves an address, and moving addresses or a whole request onto another
// mirror.
#pragma once

#include "core/player/play_mirror.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct PlaybackRequest;

// The mirror whose base the address starts with, followed by nothing, "/", "?" or "#";
// the longest such base wins, the earlier mirror between equal lengths. None for an
// empty address.
std::optional<PlayMirror> mirrorOfUrl(const QString& url, const QList<PlayMirror>& mirrors);

// The address with its serving mirror's base replaced by the target's; unchanged when no
// mirror serves it or it already lies on the target's base.
QString retargetMirrorUrl(const QString& url, const QList<PlayMirror>& mirrors, const PlayMirror& target);

// The request with every service address moved onto the target and the target first in
// its mirrors; unchanged with fewer than 2 mirrors.
PlaybackRequest retargetPlaybackRequest(const PlaybackRequest& request, const PlayMirror& target);

// The target first, then the others in their order; unchanged when the list is empty,
// already starts with the target or does not hold it.
QList<PlayMirror> mirrorsWithFirst(const QList<PlayMirror>& mirrors, const PlayMirror& target);

}  // namespace kx
