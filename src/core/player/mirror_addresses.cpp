/*
 * Finds the mirror an address lies on and swaps that mirror's base for another's, leaving the rest
 * of the address alone. The lookup in mirrorOfUrl underlies each move: retargetPlaybackRequest
 * runs the addresses of a request through retargetMirrorUrl one by one, then reorders the mirror
 * list. Nothing is changed in place and no state is kept; results are new values or plain copies
 * of the input.
 */
#include "core/player/mirror_addresses.h"

#include "core/player/playback_request.h"

#include <algorithm>

namespace kx {

namespace {

std::optional<QString> movedMirrorAddress(const std::optional<QString>& address, const QList<PlayMirror>& mirrors,
                                          const PlayMirror& target) {
    if (!address)
        return std::nullopt;
    return retargetMirrorUrl(*address, mirrors, target);
}

}  // namespace

std::optional<PlayMirror> mirrorOfUrl(const QString& address, const QList<PlayMirror>& mirrors) {
    if (address.isEmpty())
        return std::nullopt;
    std::optional<PlayMirror> best;
    for (const PlayMirror& mirror : mirrors) {
        // An empty base would be a prefix of any address, so it is passed over.
        if (mirror.base.isEmpty() || !address.startsWith(mirror.base))
            continue;
        const qsizetype end = mirror.base.size();
        // The length is tested first because at(end) would be out of range when the address is
        // exactly the base. The boundary stops a base ending in /vod from claiming an address that
        // goes on as /vod2.
        const bool boundary = address.size() == end || address.at(end) == u'/' || address.at(end) == u'?' ||
                              address.at(end) == u'#';
        if (boundary && (!best || mirror.base.size() > best->base.size()))
            best = mirror;
    }
    return best;
}

QString retargetMirrorUrl(const QString& address, const QList<PlayMirror>& mirrors, const PlayMirror& target) {
    const std::optional<PlayMirror> serving = mirrorOfUrl(address, mirrors);
    if (!serving || serving->base == target.base)
        return address;
    return target.base + address.mid(serving->base.size());
}

// Mirrors are compared by id alone. With a, b, c and target c the result is c, a, b, where c is
// the target as passed in, not the list's entry.
QList<PlayMirror> mirrorsWithFirst(const QList<PlayMirror>& mirrors, const PlayMirror& target) {
    if (mirrors.isEmpty() || mirrors.first().id == target.id)
        return mirrors;
    const bool listed = std::any_of(mirrors.begin(), mirrors.end(),
                                    [&target](const PlayMirror& mirror) { return mirror.id == target.id; });
    if (!listed)
        return mirrors;
    QList<PlayMirror> ordered;
    ordered.append(target);
    for (const PlayMirror& mirror : mirrors) {
        if (mirror.id != target.id)
            ordered.append(mirror);
    }
    return ordered;
}

PlaybackRequest retargetPlaybackRequest(const PlaybackRequest& request, const PlayMirror& target) {
    const QList<PlayMirror>& mirrors = request.mirrors;
    if (mirrors.size() < 2)
        return request;
    PlaybackRequest::Changes changes;
    // Each address is looked up on its own against the old list, so one that lies on no listed
    // mirror stays as it is while the others move.
    changes.url = retargetMirrorUrl(request.url, mirrors, target);
    changes.subtitleUrl = movedMirrorAddress(request.subtitleUrl, mirrors, target);
    changes.dialogSubtitleUrl = movedMirrorAddress(request.dialogSubtitleUrl, mirrors, target);
    changes.infoSubtitleUrl = movedMirrorAddress(request.infoSubtitleUrl, mirrors, target);
    changes.alwaysOnSubtitleUrl = movedMirrorAddress(request.alwaysOnSubtitleUrl, mirrors, target);
    if (request.thumbnails) {
        PlaybackThumbnails moved = *request.thumbnails;
        moved.sprite = retargetMirrorUrl(moved.sprite, mirrors, target);
        moved.vtt = retargetMirrorUrl(moved.vtt, mirrors, target);
        changes.thumbnails = moved;
    }
    changes.mirrors = mirrorsWithFirst(mirrors, target);
    return request.copyWith(changes);
}

}  // namespace kx
