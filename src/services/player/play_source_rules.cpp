/*
 * Stateless rules that turn catalogue entries into play sources, build the quality menu and read a
 * pick back, find a replacement for a source that is too heavy or fails, and fill in the start
 * request. A menu id is either "auto" or a source id, so the functions that take a pick look the
 * source up again in the list. The fall-back functions skip unsupported options and the current
 * source. "No answer" is an empty optional or a default value, not an error.
 */
#include "services/player/play_source_rules.h"

#include "core/player/audio_track_rules.h"
#include "core/player/play_grant.h"
#include "core/player/play_mirror.h"
#include "core/player/playback_request.h"
#include "core/player/playback_target.h"
#include "core/player/variant_labels.h"
#include "core/player/variant_selection.h"
#include "data/format.h"
#include "data/models/movie_detail.h"
#include "services/settings/setting_enums.h"

#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Both the remembered choice and the remembered preference test against this limit: 50 and 60
// count as high, 24 and 30 do not.
constexpr qint64 playRulesHighFrameRate = 48;

bool playRulesIsSupported(const VariantOption& option) {
    return option.fit != SourceFit::unsupported;
}

// The result points into `sources`, so it is valid only while that list lives unchanged. Null when
// no id matches; the first match wins among duplicates.
const PlaySource* playRulesSourceWithId(const QString& id, const QList<PlaySource>& sources) {
    for (const PlaySource& source : sources) {
        if (source.id == id)
            return &source;
    }
    return nullptr;
}

bool playRulesHasHighFrameRate(const QList<PlaySource>& sources) {
    return std::any_of(sources.begin(), sources.end(),
                       [](const PlaySource& source) { return source.fps >= playRulesHighFrameRate; });
}

}  // namespace

QList<PlaySource> playSourcesOf(const Episode& episode) {
    QList<PlaySource> result;
    for (const EpisodeSource& entry : episode.sources) {
        if (entry.id.isEmpty())
            continue;
        const std::optional<SourceKind> kind = sourceKindFromApi(QJsonValue(entry.kind));
        if (!kind)
            continue;
        PlaySource source;
        source.id = entry.id;
        source.kind = *kind;
        source.variant = sourceVariantFromApi(QJsonValue(entry.variant));
        source.fps = entry.fps;
        source.sizeBytes = entry.sizeBytes;
        source.durationSec = entry.durationSec;
        source.bitrateAvgKbps = static_cast<double>(entry.bitrateAvgKbps);
        // Without video facts `source.video` stays empty, and decodeDifficulty then goes by the
        // bit rate.
        if (entry.video) {
            SourceVideo video;
            video.codec = entry.video->codec.toLower();
            video.width = entry.video->width;
            video.height = entry.video->height;
            video.fps = entry.video->fps;
            // An empty range is stored as "sdr", so decodeDifficulty does not apply its factor for
            // other ranges to it.
            video.range = entry.video->range.isEmpty() ? QStringLiteral("sdr") : entry.video->range;
            // An empty profile becomes none, because needsServerPick tests only whether a profile
            // is present.
            video.dvProfile = entry.video->dvProfile && !entry.video->dvProfile->isEmpty()
                                  ? entry.video->dvProfile
                                  : std::nullopt;
            source.video = video;
        }
        result.append(source);
    }
    return result;
}

QString variantOptionLabel(const VariantOption& option) {
    const bool hls = option.source.kind == SourceKind::hls;
    QStringList parts;
    // For HLS the kind takes the place of the option's own label, which is not shown at all.
    parts.append(hls ? QStringLiteral("HLS") : option.label);
    const QString resolution = resolutionLabelOf(option.source.video);
    if (!resolution.isEmpty())
        parts.append(resolution);
    const QString rate = frameRateLabelOf(option.source);
    if (!rate.isEmpty())
        parts.append(rate);
    // This test comes first, so an HLS option shows no size even when one is known. Other options
    // drop the part when the size is 0 or less.
    if (hls)
        parts.append(QStringLiteral("phụ đề chỉnh được"));
    else if (option.source.sizeBytes > 0)
        parts.append(formatBytes(option.source.sizeBytes));
    return parts.join(QStringLiteral(" · "));
}

QList<PlayerVariantOption> playerVariantOptions(const VariantSelection& selection) {
    QString autoLabel = QStringLiteral("Tự động");
    for (const VariantOption& option : selection.options) {
        // Only the first option marked auto is described; without one the entry keeps its bare
        // label.
        if (option.isAuto) {
            autoLabel += QStringLiteral(" · ") + variantOptionLabel(option);
            break;
        }
    }
    QList<PlayerVariantOption> menu{{QStringLiteral("auto"), autoLabel, std::nullopt}};
    for (const VariantOption& option : selection.options) {
        if (playRulesIsSupported(option))
            menu.append({option.source.id, variantOptionLabel(option), option.source.kind});
    }
    return menu;
}

// Gives the default choice both for "auto" and for an id that is not in `sources`, so a stale menu
// id acts like automatic.
VariantChoice choiceForOption(const QString& menuId, const QList<PlaySource>& sources) {
    if (menuId == QLatin1String("auto"))
        return {};
    const PlaySource* picked = playRulesSourceWithId(menuId, sources);
    if (!picked)
        return {};
    VariantChoice choice;
    choice.variant = picked->variant;
    choice.kind = picked->kind;
    // The rate is stored only where it tells sources apart by the limit of 48. With sources at 24
    // and 60, picking the first stores 24; with 24 and 30, `fps` keeps its default.
    if (playRulesHasHighFrameRate(sources))
        choice.fps = picked->fps;
    return choice;
}

// None means that the pick says nothing about the preference, which differs from false. With
// sources at 24 and 60, picking 24 gives false and 60 gives true; with 24 and 30, either pick
// gives none.
std::optional<bool> highFrameRatePreferenceAfter(const QString& menuId, const QList<PlaySource>& sources) {
    if (menuId == QLatin1String("auto") || !playRulesHasHighFrameRate(sources))
        return std::nullopt;
    const PlaySource* picked = playRulesSourceWithId(menuId, sources);
    if (!picked)
        return std::nullopt;
    return picked->fps >= playRulesHighFrameRate;
}

// A relative load for comparing sources, not a unit of time. A 3840x2160 HEVC source at 24 frames
// in a range other than "sdr" gives 8,294,400 * 24 * 1.15 * 1.3, about 298 million; 1920x1080 at
// 24 without either factor gives about 50 million.
double decodeDifficulty(const PlaySource& source) {
    if (!source.video || source.video->width <= 0 || source.video->height <= 0)
        return source.bitrateAvgKbps * 100;
    const SourceVideo& video = *source.video;
    // The video's own rate comes first, then the source's, then 24 when neither is usable.
    double rate = 24;
    if (video.fps > 0)
        rate = video.fps;
    else if (source.fps >= 1)
        rate = static_cast<double>(source.fps);
    // Keeps an odd reported rate from dominating the product: 1 counts as 12, and 1000 as 240.
    rate = std::clamp(rate, 12.0, 240.0);
    const double codec = video.isHevc() ? 1.15 : 1.0;
    const double range = video.range == QLatin1String("sdr") ? 1.0 : 1.3;
    const qint64 pixels = video.width * video.height;
    return static_cast<double>(pixels) * rate * codec * range;
}

// Takes the heaviest option that is still below the current load, so quality drops by the smallest
// step: from 300, with 200 and 100 on offer, it picks 200. An equal load does not qualify, so
// feeding each result back in goes strictly down and ends with none.
std::optional<PlaySource> decodeFallbackSource(const PlaySource& current, const VariantSelection& selection) {
    const double currentLoad = decodeDifficulty(current);
    std::optional<PlaySource> best;
    double bestLoad = 0;
    for (const VariantOption& option : selection.options) {
        if (!playRulesIsSupported(option) || option.source.id == current.id)
            continue;
        const double load = decodeDifficulty(option.source);
        // Strictly higher keeps the earlier of equal loads.
        if (load < currentLoad && (!best || load > bestLoad)) {
            best = option.source;
            bestLoad = load;
        }
    }
    return best;
}

// Takes the smallest known size, not the next one down: from 12 GB, with 8 GB and 3 GB on offer,
// it picks 3 GB. A current source of unknown size gives none, as there is nothing to compare with.
std::optional<PlaySource> lighterSourceThan(const PlaySource& current, const VariantSelection& selection) {
    if (current.sizeBytes <= 0)
        return std::nullopt;
    std::optional<PlaySource> best;
    for (const VariantOption& option : selection.options) {
        if (!playRulesIsSupported(option) || option.source.id == current.id)
            continue;
        const qint64 size = option.source.sizeBytes;
        // Options without a size are passed over here; errorFallbackSource can still reach them
        // through its later steps.
        if (size > 0 && size < current.sizeBytes && (!best || size < best->sizeBytes))
            best = option.source;
    }
    return best;
}

// Tries the smallest file first, then an easier decode, then whatever else is supported. No record
// is kept of sources already tried, so repeated calls can lead back to an earlier one.
std::optional<PlaySource> errorFallbackSource(const PlaySource& current, const VariantSelection& selection) {
    if (auto lighter = lighterSourceThan(current, selection))
        return lighter;
    if (auto easier = decodeFallbackSource(current, selection))
        return easier;
    // This last step ignores size and load, so the result may be heavier than the current source.
    for (const VariantOption& option : selection.options) {
        if (playRulesIsSupported(option) && option.source.id != current.id)
            return option.source;
    }
    return std::nullopt;
}

bool needsServerPick(const VariantSelection& selection) {
    if (!selection.picked)
        return true;
    // A pick that came from a choice stands, even when the range test below would ask the server.
    if (selection.fromChoice)
        return false;
    const std::optional<SourceVideo>& video = selection.picked->video;
    return video && video->range == QLatin1String("dv") && !video->dvProfile;
}

// Follows the list order of `detail.episodes`. The last episode and an unknown id both give none.
std::optional<Episode> nextEpisodeOf(const MovieDetail& detail, const QString& episodeId) {
    for (qsizetype i = 0; i < detail.episodes.size(); ++i) {
        if (detail.episodes[i].id == episodeId) {
            if (i + 1 < detail.episodes.size())
                return detail.episodes[i + 1];
            return std::nullopt;
        }
    }
    return std::nullopt;
}

PlaybackRequest playbackRequestOf(const PlayGrant& grant, const PlaybackTarget& target,
                                  const QMap<QString, QString>& headers) {
    PlaybackRequest request;
    request.movieId = target.movieId;
    request.episodeId = target.episodeId;
    request.sourceId = grant.source.id;
    request.kind = grant.source.kind;
    request.url = grant.url;
    request.title = target.title;
    request.episodeTitle = target.episodeTitle;
    request.subtitleUrl = grant.subtitleUrl;
    request.dialogSubtitleUrl = grant.dialogSubtitleUrl;
    request.infoSubtitleUrl = grant.infoSubtitleUrl;
    // Rounds down, so 125.9 resumes at 125 and nothing unseen is skipped.
    request.resumeSec = static_cast<qint64>(std::floor(grant.resumeSec));
    request.skipIntroSec = target.skipIntroSec;
    request.variant = variantLabelWithFps(grant.source);
    request.headers = headers;
    request.bitrateKbps = std::llround(grant.source.bitrateAvgKbps);
    request.preferredAudio = AudioPreference::original;
    return request;
}

// None covers two cases: the preference is not dub, or no track counts as voice-over. Among
// several, the first in track order wins.
std::optional<AudioTrackInfo> preferredAudioTrackFor(const QList<AudioTrackInfo>& tracks,
                                                     AudioPreference preference) {
    if (preference != AudioPreference::dub)
        return std::nullopt;
    for (const AudioTrackInfo& track : tracks) {
        if (isVoiceOverTrack(track))
            return track;
    }
    return std::nullopt;
}

std::optional<bool> matchFrameRateArg(FrameRateMatch setting) {
    switch (setting) {
    case FrameRateMatch::on:
        return true;
    case FrameRateMatch::off:
        return false;
    // The device default must stay apart from `off`, so it becomes none and not false.
    case FrameRateMatch::deviceDefault:
        break;
    }
    return std::nullopt;
}

bool isNetworkCode(const std::optional<QString>& code) {
    return code && (*code == QLatin1String("NETWORK") || *code == QLatin1String("TIMEOUT"));
}

// A code without a text of its own ends at the general message, so a new code still gets a title.
QString playFailedTitle(const QString& code) {
    if (code == QLatin1String("NO_SOURCE"))
        return QStringLiteral("Tập này chưa có bản phát phù hợp");
    if (code == QLatin1String("NOT_FOUND"))
        return QStringLiteral("Không tìm thấy tập phim");
    if (isNetworkCode(code))
        return QStringLiteral("Không kết nối được máy chủ");
    if (code == QLatin1String("RATE_LIMITED"))
        return QStringLiteral("Bạn mở phim quá nhanh");
    return QStringLiteral("Không mở được phim");
}

QString mirrorSwitchedMessage(const PlayMirror& mirror) {
    return QStringLiteral("Đã chuyển sang máy phát ") + mirror.label;
}

}  // namespace kx
