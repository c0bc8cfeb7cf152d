// The full record of one title: its card, texts, episodes and each episode's playable
// sources with their video facts and audio tracks. Read leniently from the title answer.
#pragma once

#include "data/models/movie_card.h"
#include "data/models/story.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

struct VideoInfo {
    QString codec;
    qint64 width = 0;   // pixels
    qint64 height = 0;  // pixels
    double fps = 0;
    QString range;  // dynamic range name
    std::optional<QString> dvProfile;

    // An empty "dvProfile" gives none.
    static VideoInfo fromJson(const QJsonValue& value);
    // "4K", "<height>p", "1080p" or the empty text.
    QString resolutionLabel() const;

    bool operator==(const VideoInfo&) const = default;
};

struct AudioTrack {
    QString lang;
    QString codec;
    qint64 channels = 0;
    bool atmos = false;
    QString title;

    static AudioTrack fromJson(const QJsonValue& value);
    bool operator==(const AudioTrack&) const = default;
};

struct EpisodeSource {
    QString id;
    QString kind;     // "hls" or "mkv"
    QString variant;  // quality variant name
    qint64 fps = 0;
    qint64 sizeBytes = 0;
    double durationSec = 0;
    qint64 bitrateAvgKbps = 0;
    std::optional<VideoInfo> video;  // only when "video" is an object
    QList<AudioTrack> audio;
    bool hasSubtitle = false;

    static EpisodeSource fromJson(const QJsonValue& value);
    // Exactly "hls", letter case included.
    bool isHls() const { return kind == QLatin1String("hls"); }

    bool operator==(const EpisodeSource&) const = default;
};

struct Episode {
    QString id;
    QString title;
    QString alias;
    QString thumb;  // image address
    qint64 skipIntroSec = 0;
    QString session;  // season or part label, trimmed
    QList<EpisodeSource> sources;

    static Episode fromJson(const QJsonValue& value);
    // The duration of the first source that has one above 0; 0 when none has.
    double durationSec() const;
    // The largest frame rate of 48 or more among the sources; 0 when none reaches 48.
    qint64 highFrameRate() const;
    // "60 FPS"; none without a high frame rate.
    std::optional<QString> highFrameRateLabel() const;

    bool operator==(const Episode&) const = default;
};

struct MovieDetail {
    MovieCard card;  // the card keys stand at the top level of the answer
    QString banner;  // image address
    QStringList gallery;
    QString description;
    qint64 likeCount = 0;
    qint64 commentCount = 0;
    std::optional<bool> liked;  // only a JSON boolean counts
    QList<Episode> episodes;
    std::optional<MovieStoryRef> story;

    static MovieDetail fromJson(const QJsonValue& value);
    bool operator==(const MovieDetail&) const = default;
};

}  // namespace kx
