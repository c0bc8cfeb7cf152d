/*
 * Finds which mirror serves an address and rewrites addresses from one mirror to another.
 * mirrorOfUrl matches by base, retargetMirrorUrl swaps the matched base for the target's, and
 * retargetPlaybackRequest applies that to the media, subtitle and thumbnail addresses of a
 * request, then moves the target to the front of its mirror list. An address that no listed base
 * serves comes back unchanged.
 */
#include "core/player/mirror_address_rules.h"

#include "core/player/playback_request.h"

#include <algorithm>

namespace kx {

namespace {

bool mirrorBaseServes(const QString& base, const QString& url) {
    if (base.isEmpty() || !url.startsWith(base))
        return false;
    if (url.size() == base.size())
        return true;
    // The base must end at a boundary: /v1 serves /v1/a.ts but not /v10/a.ts. Bases are expected
    // without a trailing slash, since the slash is looked for after them.
    const QChar next = url.at(base.size());
    return next == u'/' || next == u'?' || next == u'#';
}

std::optional<QString> retargetOptionalMirrorUrl(const std::optional<QString>& url, const QList<PlayMirror>& mirrors,
                                                 const PlayMirror& target) {
    if (!url)
        return std::nullopt;
    return retargetMirrorUrl(*url, mirrors, target);
}

}  // namespace

std::optional<PlayMirror> mirrorOfUrl(const QString& url, const QList<PlayMirror>& mirrors) {
    if (url.isEmpty())
        return std::nullopt;
    std::optional<PlayMirror> best;
    for (const PlayMirror& mirror : mirrors) {
        // The longest base wins when they nest: for /v/eu/a.ts, /v/eu beats /v. Equal lengths keep
        // the earlier mirror.
        if (mirrorBaseServes(mirror.base, url) && (!best || mirror.base.size() > best->base.size()))
            best = mirror;
    }
    return best;
}

QString retargetMirrorUrl(const QString& url, const QList<PlayMirror>& mirrors, const PlayMirror& target) {
    const std::optional<PlayMirror> serving = mirrorOfUrl(url, mirrors);
    if (!serving || serving->base == target.base)
        return url;
    // Path, query and fragment stay: /a/x.ts?k=1 with serving base /a and target base /b becomes
    // /b/x.ts?k=1.
    return target.base + url.mid(serving->base.size());
}

PlaybackRequest retargetPlaybackRequest(const PlaybackRequest& request, const PlayMirror& target) {
    const QList<PlayMirror>& mirrors = request.mirrors;
    if (mirrors.size() < 2)
        return request;
    PlaybackRequest::Changes changes;
    changes.url = retargetMirrorUrl(request.url, mirrors, target);
    changes.subtitleUrl = retargetOptionalMirrorUrl(request.subtitleUrl, mirrors, target);
    changes.dialogSubtitleUrl = retargetOptionalMirrorUrl(request.dialogSubtitleUrl, mirrors, target);
    changes.infoSubtitleUrl = retargetOptionalMirrorUrl(request.infoSubtitleUrl, mirrors, target);
    changes.alwaysOnSubtitleUrl = retargetOptionalMirrorUrl(request.alwaysOnSubtitleUrl, mirrors, target);
    if (request.thumbnails) {
        PlaybackThumbnails thumbnails = *request.thumbnails;
        thumbnails.sprite = retargetMirrorUrl(thumbnails.sprite, mirrors, target);
        thumbnails.vtt = retargetMirrorUrl(thumbnails.vtt, mirrors, target);
        changes.thumbnails = thumbnails;
    }
    changes.mirrors = mirrorsWithFirst(mirrors, target);
    return request.copyWith(changes);
}

QList<PlayMirror> mirrorsWithFirst(const QList<PlayMirror>& mirrors, const PlayMirror& target) {
    if (mirrors.isEmpty() || mirrors.first().id == target.id)
        return mirrors;
    const bool holdsTarget =
        std::any_of(mirrors.begin(), mirrors.end(), [&](const PlayMirror& mirror) { return mirror.id == target.id; });
    // Without this check a mirror the list does not know would be added to it.
    if (!holdsTarget)
        return mirrors;
    // Mirrors a, b, c with target c become c, a, b; the others keep their order.
    QList<PlayMirror> ordered{target};
    for (const PlayMirror& mirror : mirrors) {
        if (mirror.id != target.id)
            ordered.append(mirror);
    }
    return ordered;
}

}  // namespace kx
