// Which addresses a player may open: the one rule for stream, subtitle, thumbnail and
// mirror addresses, the rule for subtitle files the app wrote itself, and the check of a
// whole request that engines run before they open it.
#pragma once

#include <QString>

#include <optional>

namespace kx {

struct PlaybackRequest;

inline const QString badPlaybackUrlMessage = QStringLiteral("Link phát không hợp lệ.");
inline const QString badSubtitleUrlMessage = QStringLiteral("Link phụ đề không hợp lệ.");

// Whether the text holds white space (Unicode spaces and the byte-order mark included), a
// backslash, a control character or DEL: none belongs in an address a player or a page
// may open.
bool hasForbiddenUrlCharacter(const QString& text);

// https with a host and no user information; or http to the app's own local servers:
// host written exactly "127.0.0.1", an explicit port 1..65535 and a path from "/". Any
// white space (Unicode spaces included), backslash, control character or DEL refuses
// the text, and so does anything strict URL parsing rejects.
bool isAllowedPlaybackUrl(const QString& text);

// An absolute path (a drive path with backslashes only, or a path from a single "/")
// without "." or ".." segments, ending in "korvanta-sub/sub-<digits>-<digits>.ass": the
// files the subtitle styler writes.
bool isAppSubtitleFile(const QString& text);

// The viewer-facing problem of a request, none when it may be opened. Subtitle files of
// the app are accepted as `subtitleUrl` only when `allowAppSubtitleFile` is set; the
// always-on subtitle must be one. Split subtitles and thumbnails are not examined.
std::optional<QString> playbackRequestProblem(const PlaybackRequest& request, bool allowAppSubtitleFile = false);

}  // namespace kx
