// Points every address of an HLS playlist elsewhere: the address lines and the URI
// attributes of its tags, each resolved against the playlist's own address first.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace kx {

// What an address of a playlist leads to.
enum class HlsLinkKind {
    playlist,  // a variant or rendition playlist (after #EXT-X-STREAM-INF, #EXT-X-MEDIA, ...)
    media,     // bytes read as they are: segments, keys, initialisation sections, subtitles
};

// Answers the address written in place of `resolved` (absolute, fully encoded), or an
// empty text when the reference cannot be read as an address.
using HlsLinkMapper = std::function<QString(const QString& resolved, HlsLinkKind kind)>;

// The playlist with each address replaced by what `map` answers for it; lines end with a
// line feed, blank lines and comments stay as they were. A reference that is not a valid
// address is handed to `map` as an empty text.
QString rewriteHlsPlaylist(const QString& text, const QUrl& base, const HlsLinkMapper& map);

}  // namespace kx
