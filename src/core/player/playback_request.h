// What a playback engine is asked to open: one stream of one episode, with its subtitles,
// start point, quality menu, episode list, mirrors and the viewer's gesture settings.
#pragma once

#include "core/player/optional_change.h"
#include "core/player/play_mirror.h"
#include "core/player/playback_thumbnails.h"
#include "core/player/player_enums.h"
#include "core/player/player_gesture_settings.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kx {

// One entry of the player's quality menu.
struct PlayerVariantOption {
    QString id;  // the source id, or "auto" for the automatic entry
    QString label;
    std::optional<SourceKind> kind;

    QJsonObject toJson() const;  // {"id", "label", "kind"}; "kind" only when set

    bool operator==(const PlayerVariantOption&) const = default;
};

// One entry of the player's episode list.
struct PlayerEpisodeItem {
    QString id;
    QString title;

    QJsonObject toJson() const;  // {"id", "title"}

    bool operator==(const PlayerEpisodeItem&) const = default;
};

struct PlaybackRequest {
    QString movieId;
    QString episodeId;
    QString sourceId;
    SourceKind kind = SourceKind::mkv;
    QString url;  // must pass isAllowedPlaybackUrl
    // A service address, or a subtitle file the app wrote (isAppSubtitleFile).
    std::optional<QString> subtitleUrl;
    QString title;
    QString episodeTitle;
    qint64 resumeSec = 0;
    qint64 skipIntroSec = 0;  // 0: no intro mark
    QString variant;          // the quality label the player shows
    QMap<QString, QString> headers;
    qint64 bitrateKbps = 0;  // 0: unknown
    AudioPreference preferredAudio = AudioPreference::original;
    std::optional<QString> nextEpisodeTitle;  // none: no next episode
    bool autoplayNext = false;
    QList<PlayerVariantOption> variants;
    std::optional<QString> selectedVariantId;  // "auto" for the automatic entry
    QString videoRange;                        // empty without video facts
    std::optional<QString> dvProfile;
    std::optional<PlaybackThumbnails> thumbnails;
    std::optional<QString> lighterVariantId;
    bool subtitleInfoOnly = false;  // the app-made file holds only the information lines
    bool subtitleStyled = false;    // the app-made file is restyled to the viewer's style
    // The two halves of a split subtitle, both set or neither.
    std::optional<QString> dialogSubtitleUrl;
    std::optional<QString> infoSubtitleUrl;
    // An app-made file that stays shown while the viewer has subtitles off.
    std::optional<QString> alwaysOnSubtitleUrl;
    PlayerGestureSettings gestures;
    QList<PlayerEpisodeItem> episodes;
    QList<PlayMirror> mirrors;

    // The fields a copy may change. A field left out keeps its value; the optional ones
    // can also be set to none.
    struct Changes {
        std::optional<QString> url;
        OptionalChange<QString> subtitleUrl;
        std::optional<qint64> resumeSec;
        std::optional<bool> subtitleInfoOnly;
        std::optional<bool> subtitleStyled;
        OptionalChange<PlaybackThumbnails> thumbnails;
        OptionalChange<QString> lighterVariantId;
        OptionalChange<QString> dialogSubtitleUrl;
        OptionalChange<QString> infoSubtitleUrl;
        OptionalChange<QString> alwaysOnSubtitleUrl;
        std::optional<PlayerGestureSettings> gestures;
        std::optional<QList<PlayMirror>> mirrors;
    };
    PlaybackRequest copyWith(const Changes& changes) const;

    bool operator==(const PlaybackRequest&) const = default;
};

}  // namespace kx
