/*
 * Builds a title's record from JSON by nesting: the title reader hands its episodes to the episode
 * reader, which hands on the sources, whose reader takes in the video facts and audio tracks. Each
 * reader starts from a default-constructed value and fills it key by key, so the readers share no
 * state. The remaining methods derive a label, duration or frame rate from fields already read and
 * compute it anew on each call, so they follow later changes to those fields.
 */
#include "data/models/movie_detail.h"

#include "data/models/catalog_json.h"
#include "data/models/json_fields.h"

namespace kx {

using namespace catalog_json;

VideoInfo VideoInfo::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    VideoInfo info;
    info.codec = jStr(o.value(QLatin1String("codec")));
    info.width = jInt(o.value(QLatin1String("width")));
    info.height = jInt(o.value(QLatin1String("height")));
    info.fps = jDouble(o.value(QLatin1String("fps")));
    info.range = jStr(o.value(QLatin1String("range")));
    // Held in a local first: assigning it directly would set the optional even for an empty text.
    const QString profile = jStr(o.value(QLatin1String("dvProfile")));
    if (!profile.isEmpty())
        info.dvProfile = profile;
    return info;
}

// Either dimension is enough for "4K", so a wide 3840x1600 picture counts although its height is
// below 2000. Below that the height decides: 1280x720 gives "720p". The width is consulted again
// only when no positive height is known: 1920 alone gives "1080p", 1280 alone gives the empty
// text.
QString VideoInfo::resolutionLabel() const {
    if (width >= 3000 || height >= 2000)
        return QStringLiteral("4K");
    if (height > 0)
        return QString::number(height) + QLatin1Char('p');
    if (width >= 1900)
        return QStringLiteral("1080p");
    return {};
}

AudioTrack AudioTrack::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    AudioTrack track;
    track.lang = jStr(o.value(QLatin1String("lang")));
    track.codec = jStr(o.value(QLatin1String("codec")));
    track.channels = jInt(o.value(QLatin1String("channels")));
    track.atmos = jBool(o.value(QLatin1String("atmos")));
    track.title = jStr(o.value(QLatin1String("title")));
    return track;
}

EpisodeSource EpisodeSource::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    EpisodeSource source;
    source.id = jStr(o.value(QLatin1String("id")));
    source.kind = jStr(o.value(QLatin1String("kind")));
    source.variant = jStr(o.value(QLatin1String("variant")));
    source.fps = jInt(o.value(QLatin1String("fps")));
    source.sizeBytes = jInt(o.value(QLatin1String("sizeBytes")));
    source.durationSec = jDouble(o.value(QLatin1String("durationSec")));
    source.bitrateAvgKbps = jInt(o.value(QLatin1String("bitrateAvgKbps")));
    // Without the object test a missing or null "video" would also set the optional, and absence
    // could no longer be told from a record of defaults.
    if (const QJsonValue video = o.value(QLatin1String("video")); video.isObject())
        source.video = VideoInfo::fromJson(video);
    source.audio = json::listOf<AudioTrack>(o.value(QLatin1String("audio")));
    source.hasSubtitle = jBool(o.value(QLatin1String("hasSubtitle")));
    return source;
}

Episode Episode::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    Episode episode;
    episode.id = jStr(o.value(QLatin1String("id")));
    episode.title = jStr(o.value(QLatin1String("title")));
    episode.alias = jStr(o.value(QLatin1String("alias")));
    episode.thumb = jStr(o.value(QLatin1String("thumb")));
    episode.skipIntroSec = jInt(o.value(QLatin1String("skipIntroSec")));
    // Trimmed here so that labels differing only in outer spaces compare equal, and one made of
    // spaces alone becomes empty.
    episode.session = jStr(o.value(QLatin1String("session"))).trimmed();
    episode.sources = json::listOf<EpisodeSource>(o.value(QLatin1String("sources")));
    return episode;
}

// List order decides, not length: sources of 0, 1420.5 and 1500 seconds give 1420.5.
double Episode::durationSec() const {
    for (const EpisodeSource& source : sources) {
        if (source.durationSec > 0)
            return source.durationSec;
    }
    return 0;
}

// Uses the source's own whole-number rate, not the one in its video facts. Rates of 24, 50 and 60
// give 60; 24 and 30 give 0.
qint64 Episode::highFrameRate() const {
    qint64 best = 0;
    for (const EpisodeSource& source : sources) {
        if (source.fps >= 48 && source.fps > best)
            best = source.fps;
    }
    return best;
}

std::optional<QString> Episode::highFrameRateLabel() const {
    const qint64 fps = highFrameRate();
    // The search returns either 0 or at least 48, so this test catches exactly the case of no high
    // rate.
    if (fps < 1)
        return std::nullopt;
    return QString::number(fps) + QStringLiteral(" FPS");
}

MovieDetail MovieDetail::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    MovieDetail detail;
    detail.card = MovieCard::fromJson(o);
    detail.banner = jStr(o.value(QLatin1String("banner")));
    detail.gallery = jStrList(o.value(QLatin1String("gallery")));
    detail.description = jStr(o.value(QLatin1String("description")));
    detail.likeCount = jInt(o.value(QLatin1String("likeCount")));
    detail.commentCount = jInt(o.value(QLatin1String("commentCount")));
    // Keeps three states apart: true, false and not stated. A null, a 1 or the text "true" leaves
    // the value unset.
    if (const QJsonValue liked = o.value(QLatin1String("liked")); liked.isBool())
        detail.liked = liked.toBool();
    detail.episodes = json::listOf<Episode>(o.value(QLatin1String("episodes")));
    detail.story = MovieStoryRef::fromJson(o.value(QLatin1String("story")));
    return detail;
}

}  // namespace kx
