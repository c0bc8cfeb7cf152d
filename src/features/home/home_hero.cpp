/*
 * Picks the film for the home page's hero and derives its tags and texts from the list card and,
 * once loaded, the detail. HomeHeroInfo::of() gathers the results of the free functions, which
 * hold no state and also work without a detail. Quality and languages come from the sources of the
 * latest episode; the episode number and the language line fall back to the card when the detail
 * yields nothing.
 */
#include "features/home/home_hero.h"

#include "core/player/audio_track_rules.h"
#include "data/episode_display.h"

#include <QRegularExpression>

namespace kx {

namespace {

QList<EpisodeSource> heroSourcesOf(const std::optional<MovieDetail>& detail) {
    const std::optional<Episode> latest = latestEpisode(detail);
    return latest ? latest->sources : QList<EpisodeSource>{};
}

}  // namespace

HomeHeroInfo HomeHeroInfo::of(const MovieCard& card, const std::optional<MovieDetail>& detail) {
    HomeHeroInfo info;
    info.card = card;
    info.detail = detail;
    info.qualityTag = heroQualityTag(detail);
    info.episodeTag = heroEpisodeTag(card, detail);
    info.languageLine = heroLanguageLine(card, detail);
    info.episodeNumber = heroEpisodeNumber(card, detail);
    // Qualified because the member of the same name hides the free function here.
    info.latestEpisode = kx::latestEpisode(detail);
    return info;
}

QString HomeHeroInfo::image() const {
    if (detail && !detail->banner.isEmpty())
        return detail->banner;
    return card.poster;
}

QString HomeHeroInfo::description() const {
    return detail ? detail->description.trimmed() : QString();
}

std::optional<MovieCard> pickHeroMovie(const QList<MovieCard>& hot, const QList<MovieCard>& latest) {
    // The whole hot list is searched before the latest one. Cards without an alias are passed
    // over, and none is returned when no card has one.
    for (const QList<MovieCard>* list : {&hot, &latest}) {
        for (const MovieCard& card : *list) {
            if (!card.alias.isEmpty())
                return card;
        }
    }
    return std::nullopt;
}

std::optional<Episode> latestEpisode(const std::optional<MovieDetail>& detail) {
    if (!detail || detail->episodes.isEmpty())
        return std::nullopt;
    // Takes the last entry as the latest, so it relies on the list's order and compares no
    // numbers.
    return detail->episodes.last();
}

std::optional<qint64> leadingEpisodeNumber(const QString& text) {
    static const QRegularExpression heroDigitRun(QStringLiteral("[0-9]+"));
    // Only the first run of digits counts: "Tập 12-13" gives 12, and "0 - 5" gives none because
    // its first run is 0. A run too long for 64 bits fails the conversion and also gives none.
    const QRegularExpressionMatch match = heroDigitRun.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = match.captured(0).toLongLong(&ok);
    if (!ok || number == 0)
        return std::nullopt;
    return number;
}

std::optional<qint64> heroEpisodeNumber(const MovieCard& card, const std::optional<MovieDetail>& detail) {
    if (const std::optional<Episode> latest = latestEpisode(detail)) {
        // The alias stands in only for an empty title. A title without digits, such as "Full",
        // goes straight on to the card's progress.
        const QString name = latest->title.isEmpty() ? latest->alias : latest->title;
        if (const std::optional<qint64> number = leadingEpisodeNumber(name))
            return number;
    }
    return episodeProgress(card).current;
}

std::optional<QString> heroEpisodeTag(const MovieCard& card, const std::optional<MovieDetail>& detail) {
    const std::optional<qint64> number = heroEpisodeNumber(card, detail);
    const bool completed = card.status() == MovieStatus::completed;
    if (!number)
        return completed ? std::optional<QString>(QStringLiteral("Hoàn tất")) : std::nullopt;
    // Episode 12 reads "Tập 12" for a completed film and "Tập 12 mới" otherwise.
    const QString tag = QStringLiteral("Tập %1").arg(*number);
    return completed ? tag : tag + QStringLiteral(" mới");
}

QString heroLanguageLine(const MovieCard& card, const std::optional<MovieDetail>& detail) {
    QStringList names;
    bool subtitled = false;
    for (const EpisodeSource& source : heroSourcesOf(detail)) {
        if (source.hasSubtitle)
            subtitled = true;
        // Restarts for each source and counts skipped tracks too, so a track's number is its
        // position within its own source.
        int number = 0;
        for (const AudioTrack& track : source.audio) {
            ++number;
            AudioTrackInfo info;
            info.id = QString::number(number);
            // Empty texts and a channel count of 0 are left unset, so the label rules see them as
            // unknown and not as values.
            if (!track.title.isEmpty())
                info.title = track.title;
            if (!track.lang.isEmpty())
                info.language = track.lang;
            if (!track.codec.isEmpty())
                info.codec = track.codec;
            if (track.channels > 0)
                info.channels = track.channels;
            // Keeps only the part of the label before the first " · ", so tracks that differ in
            // later parts share a name and are listed once.
            const QString name = audioTrackLabel(info, number).section(QStringLiteral(" · "), 0, 0);
            // "Luồng 2" is a track without a usable name.
            if (name.startsWith(QStringLiteral("Luồng ")) || names.contains(name))
                continue;
            names.append(name);
        }
    }
    // Added after the audio names, and once however many sources have subtitles. It also makes the
    // list non-empty, so the country shows only when there is neither a usable audio name nor a
    // subtitle.
    if (subtitled)
        names.append(QStringLiteral("Phụ đề Việt"));
    if (names.isEmpty() && !card.country.isEmpty())
        names.append(card.country);
    return names.join(QStringLiteral(" · "));
}

QString heroQualityTag(const std::optional<MovieDetail>& detail) {
    QString resolution;
    QString range;
    for (const EpisodeSource& source : heroSourcesOf(detail)) {
        if (!source.video)
            continue;
        const QString label = source.video->resolutionLabel();
        // The first resolution stays unless a later source is 4K.
        if (resolution.isEmpty() || label == QStringLiteral("4K"))
            resolution = label.isEmpty() ? resolution : label;
        const QString text = source.video->range.toLower();
        // Dolby Vision replaces an HDR found earlier, while the HDR branch needs an empty range
        // and so cannot replace Dolby Vision. The order of the sources therefore does not matter
        // for the range.
        if (text.contains(QStringLiteral("dv")) || text.contains(QStringLiteral("dolby")) ||
            text.contains(QStringLiteral("dovi")))
            range = QStringLiteral("Dolby Vision");
        else if (range.isEmpty() && (text.contains(QStringLiteral("hdr")) || text == QStringLiteral("hlg") ||
                                     text == QStringLiteral("pq")))
            range = QStringLiteral("HDR");
    }
    if (resolution.isEmpty())
        resolution = QStringLiteral("4K");
    // Resolution and range are chosen separately, so a 4K source and another one with HDR together
    // give "4K HDR".
    return range.isEmpty() ? resolution : resolution + QLatin1Char(' ') + range;
}

}  // namespace kx
