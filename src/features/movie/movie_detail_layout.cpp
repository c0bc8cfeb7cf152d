/*
 * Turns the movie detail view data into string-keyed maps: one for the page as a whole and one for
 * each row of the episode list. It keeps no state; each call reads the view it is given and builds
 * fresh values. Phone and desktop variants of a value stand side by side in the same map, so the
 * choice between them is left to the reader of the map. Headers and episodes share one row list
 * and are told apart by "isHeader". Locks, labels and fallbacks are settled here, so missing data
 * arrives as an empty string, a dash, -1 or 0.
 */
#include "features/movie/movie_detail_layout.h"

#include "core/layout/form_factor.h"
#include "data/format.h"
#include "features/movie/movie_detail_screen.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Shared by the box's heading and the desktop note, so that the two always use the same words.
const QString movieLayoutVipNeeded = QStringLiteral("Cần VIP để xem và tải phim");

QString movieLayoutImageBadge(DetailImageKind kind) {
    switch (kind) {
    case DetailImageKind::poster: return QStringLiteral("Poster");
    case DetailImageKind::banner: return QStringLiteral("Banner");
    case DetailImageKind::other: break;
    }
    // Other pictures get no badge, while movieLayoutImageKind() still names them "other".
    return {};
}

QString movieLayoutImageKind(DetailImageKind kind) {
    switch (kind) {
    case DetailImageKind::poster: return QStringLiteral("poster");
    case DetailImageKind::banner: return QStringLiteral("banner");
    case DetailImageKind::other: break;
    }
    return QStringLiteral("other");
}

QVariantList movieLayoutTagValues(const MovieDetail& detail, bool large) {
    QVariantList tags;
    for (const DetailTag& tag : buildDetailTags(detail, large))
        tags.append(QVariantMap{{QStringLiteral("label"), tag.label}, {QStringLiteral("highlighted"), tag.highlighted}});
    return tags;
}

// What a screen reader says for an episode row: the title, then the table's columns
// (duration, sizes, watched), and whether it is the one playing.
QString movieLayoutEpisodeSpoken(const Episode& episode, const std::optional<ProgressItem>& record, bool playing) {
    QStringList parts{episode.title};
    // An unknown duration is left out of the speech, unlike the visible column, which shows a
    // dash.
    if (const double duration = episode.durationSec(); duration > 0)
        parts.append(formatClock(duration));
    parts.append(episodeSourceLines(episode));
    // The column's "Chưa", "Xong" or percentage, said in words.
    const QString watched = watchedLabel(record);
    // Completion is tested first, so a finished episode is never read out as a percentage.
    // Otherwise a label ending in "%" is spoken as it is, and everything else, including no record
    // at all, counts as not watched.
    if (record && record->completed)
        parts.append(QStringLiteral("đã xem hết"));
    else if (watched.endsWith(QLatin1Char('%')))
        parts.append(QStringLiteral("đã xem ") + watched);
    else
        parts.append(QStringLiteral("chưa xem"));
    if (playing)
        parts.append(QStringLiteral("đang phát"));
    // An episode titled "Tập 3" with no duration or sources, a watched label of "40%" and now
    // playing gives "Tập 3, đã xem 40%, đang phát".
    return parts.join(QStringLiteral(", "));
}

QVariantMap movieLayoutEpisodeRow(const MovieDetailViewData& view, const Episode& episode) {
    const bool locked = !view.canWatch;
    // An episode without an entry gets an empty record, which the label and fraction helpers below
    // accept as an optional.
    const auto found = view.progress.constFind(episode.id);
    const std::optional<ProgressItem> record =
        found != view.progress.constEnd() ? std::optional<ProgressItem>(*found) : std::nullopt;
    // A locked row gets no progress bar, even if the viewer watched part of the episode earlier.
    // The watched label and the spoken text still use the record.
    const double fraction = locked ? 0.0 : progressFraction(record);
    const QString inlineTitle = episodeInlineTitle(episode);
    const double duration = episode.durationSec();
    const QStringList sources = episodeSourceLines(episode);
    const bool offerDownload = canOfferDownload(episode);
    // A label is asked for only when the episode reports a frame rate above 0; otherwise the row
    // carries an empty string.
    const std::optional<QString> fps = episode.highFrameRate() > 0 ? episode.highFrameRateLabel() : std::nullopt;

    // What the desktop table's last column holds: the download slot, the lock or a gap.
    QString downloadCell = QStringLiteral("none");
    // The lock is tested first, so it also appears on episodes that offer no download. "slot"
    // therefore always means that the viewer may watch and the episode can be offered.
    if (!view.canWatch)
        downloadCell = QStringLiteral("lock");
    else if (offerDownload)
        downloadCell = QStringLiteral("slot");

    // The first four keys are the ones header rows carry too, so keep both maps in step.
    // "fraction" is passed on for finished episodes as well, and "showProgressBar" is what hides
    // the desktop bar: an unfinished record at 0.4 shows it, a completed one does not.
    // "phoneDownload" asks the view's own rule, while "downloadCell" rests on canOfferDownload().
    return {
        {QStringLiteral("isHeader"), false},
        {QStringLiteral("header"), QString()},
        {QStringLiteral("spaced"), false},
        {QStringLiteral("episodeId"), episode.id},
        {QStringLiteral("title"), episode.title},
        {QStringLiteral("playing"), view.playingEpisodeId == episode.id},
        {QStringLiteral("spoken"), movieLayoutEpisodeSpoken(episode, record, view.playingEpisodeId == episode.id)},
        {QStringLiteral("fps"), fps.value_or(QString())},
        {QStringLiteral("meta"), episodeMeta(episode)},
        {QStringLiteral("thumb"), episodeImageUrl(episode, view.detail)},
        {QStringLiteral("fraction"), fraction},
        // The desktop's bar leaves finished episodes out; the phone's thumbnail bar does not.
        {QStringLiteral("showProgressBar"), view.canWatch && record && !record->completed && fraction > 0},
        {QStringLiteral("duration"), duration > 0 ? formatClock(duration) : QStringLiteral("—")},
        {QStringLiteral("sources"), sources.isEmpty() ? QStringList{QStringLiteral("—")} : sources},
        {QStringLiteral("watched"), watchedLabel(record)},
        {QStringLiteral("locked"), locked},
        {QStringLiteral("watchLockLabel"), QStringLiteral("Cần VIP để xem ") + inlineTitle},
        {QStringLiteral("downloadLockLabel"), QStringLiteral("Cần VIP để tải ") + inlineTitle},
        {QStringLiteral("externalLabel"), QStringLiteral("Xem ") + inlineTitle + QStringLiteral(" bằng player ngoài")},
        {QStringLiteral("downloadLabel"), QStringLiteral("Tải ") + inlineTitle},
        {QStringLiteral("phoneDownload"), !locked && view.showDownloadFor(episode)},
        {QStringLiteral("downloadCell"), downloadCell},
    };
}

}  // namespace

QList<DetailTag> buildDetailTags(const MovieDetail& detail, bool large) {
    // The order of appending is the order of display: quality, which is the only highlighted tag,
    // then languages, then the episode count. Labels that are missing are skipped, so the list can
    // be empty.
    QList<DetailTag> tags;
    if (const std::optional<QString> quality = qualityTagLabel(detail))
        tags.append({*quality, true, large});
    for (const QString& language : languageTagLabels(detail))
        tags.append({language, false, large});
    if (const std::optional<QString> episodes = episodesTagLabel(detail))
        tags.append({*episodes, false, large});
    return tags;
}

double desktopInlinePlayerWidth(double availableWidth, double availableHeight) {
    // The incoming width stays the first argument: std::min returns its first argument when a
    // comparison with NaN fails, so an unknown width survives to the test at the end instead of
    // turning into 1200.
    double width = std::min(availableWidth, 1200.0);
    // Limits the player to 60% of the height at 16:9. For 1600 by 900 the width is first cut to
    // 1200, then to 900 * 0.6 * 16 / 9 = 960, which makes the player 540 high. An unbounded height
    // skips this step and leaves 1200.
    if (std::isfinite(availableHeight))
        width = std::min(width, availableHeight * 0.6 * 16.0 / 9.0);
    // NaN compares false everywhere: an unknown width gives no player.
    return width > 0 ? width : 0.0;
}

QString detailRangeLabel(const QList<EpisodeRange>& ranges, qsizetype index) {
    // Must come before the clamp, whose upper bound would be -1 for an empty list and so lie below
    // the lower one. With three ranges, index 7 gives the last label and -1 the first.
    if (ranges.isEmpty())
        return {};
    return ranges[std::clamp<qsizetype>(index, 0, ranges.size() - 1)].label;
}

QVariantMap movieDetailPageValues(const MovieDetailViewData& view) {
    const MovieDetail& detail = view.detail;
    const QString title = detail.card.title;
    const bool hasImages = !view.images.isEmpty();
    const bool bannerShown = !detail.banner.trimmed().isEmpty();
    // Only a signed-in viewer meets the VIP wall. The row locks depend on canWatch alone, so a
    // signed-out viewer who cannot watch has locked rows but no VIP box.
    const bool vipWall = view.signedIn && !view.canWatch;

    QVariantList images;
    const qsizetype imageCount = view.images.size();
    // Positions are shown from 1 while the index keys further down count from 0: the third of five
    // pictures has the label "Xem ảnh 3/5" and index 2.
    for (qsizetype i = 0; i < imageCount; ++i) {
        const DetailImage& image = view.images[i];
        images.append(QVariantMap{
            {QStringLiteral("url"), image.url},
            {QStringLiteral("kind"), movieLayoutImageKind(image.kind)},
            {QStringLiteral("badge"), movieLayoutImageBadge(image.kind)},
            {QStringLiteral("ordinal"), QString::number(i + 1)},
            {QStringLiteral("label"), QStringLiteral("Xem ảnh %1/%2").arg(i + 1).arg(imageCount)},
        });
    }

    // Kept in the order of view.ranges, so that "rangeIndex" points at the matching label.
    QStringList rangeLabels;
    for (const EpisodeRange& range : view.ranges)
        rangeLabels.append(range.label);

    // One downloadable episode is enough. An empty episode list gives false, which hides the
    // button for downloading unwatched episodes.
    const bool downloadsOffered = std::any_of(detail.episodes.begin(), detail.episodes.end(),
                                              [](const Episode& e) { return canOfferDownload(e); });

    // Behind the VIP wall the main button is "vip" or, with payments off, stays "none"; a watch
    // target does not change that. Without the wall it is "watch" if there is a target and "none"
    // if there is not.
    QString desktopMain = QStringLiteral("none");
    if (vipWall) {
        if (view.paymentsEnabled)
            desktopMain = QStringLiteral("vip");
    } else if (view.watchTarget) {
        desktopMain = QStringLiteral("watch");
    }

    // Picture indexes refer to the "images" list and are -1 when it is empty. "rangeIndex" is
    // clamped in the same way as in detailRangeLabel(), so index and label agree even if the view
    // holds an outdated index; with no ranges they are 0 and an empty string. "latestLabel" needs
    // both targets, so it is empty without a watch target, whereas "latestEpisodeId" depends on
    // the latest target alone.
    return {
        {QStringLiteral("movieId"), detail.card.id},
        {QStringLiteral("alias"), detail.card.alias},
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), detail.description.trimmed()},
        {QStringLiteral("phoneTags"), movieLayoutTagValues(detail, false)},
        {QStringLiteral("desktopTags"), movieLayoutTagValues(detail, true)},
        // The phone's wide picture: the banner, else the poster.
        {QStringLiteral("heroImage"), detail.banner.isEmpty() ? detail.card.poster : detail.banner},
        {QStringLiteral("heroImageIndex"),
         hasImages ? int(imageIndexOf(view.images, bannerShown ? DetailImageKind::banner : DetailImageKind::poster)) : -1},
        {QStringLiteral("heroLabel"), QStringLiteral("Ảnh nền phim ") + title},
        // The desktop's 2:3 picture: the poster, else the banner.
        {QStringLiteral("posterImage"), detail.card.poster.isEmpty() ? detail.banner : detail.card.poster},
        {QStringLiteral("posterImageIndex"), hasImages ? int(imageIndexOf(view.images, DetailImageKind::poster)) : -1},
        {QStringLiteral("posterLabel"), QStringLiteral("Ảnh bìa ") + title},
        {QStringLiteral("liked"), view.liked},
        {QStringLiteral("likeBusy"), view.likeBusy},
        {QStringLiteral("likeLabel"), view.likeLabel()},
        {QStringLiteral("likeSemantics"), (view.liked ? QStringLiteral("Bỏ thích") : QStringLiteral("Thích")) +
                                              QStringLiteral(", ") + QString::number(view.likeCount) +
                                              QStringLiteral(" lượt thích")},
        {QStringLiteral("commentsEnabled"), view.commentsEnabled},
        {QStringLiteral("commentLabel"), view.commentLabel()},
        {QStringLiteral("hasStory"), view.hasStory},
        {QStringLiteral("favorite"), view.favorite},
        {QStringLiteral("favoriteBusy"), view.favoriteBusy},
        {QStringLiteral("favoriteSemantics"),
         view.favorite ? QStringLiteral("Bỏ khỏi yêu thích") : QStringLiteral("Thêm vào yêu thích")},
        {QStringLiteral("favoriteLabel"), view.favorite ? QStringLiteral("Đã yêu thích") : QStringLiteral("+ Yêu thích")},
        {QStringLiteral("signedIn"), view.signedIn},
        {QStringLiteral("canWatch"), view.canWatch},
        {QStringLiteral("paymentsEnabled"), view.paymentsEnabled},
        {QStringLiteral("offlineEnabled"), view.offlineEnabled},
        {QStringLiteral("showVipBox"), vipWall},
        {QStringLiteral("vipLabel"), view.vipLabel},
        {QStringLiteral("vipHeading"), movieLayoutVipNeeded},
        {QStringLiteral("phoneVipNote"), vipUpsellText(QStringLiteral("Mua VIP trong app sắp mở"))},
        {QStringLiteral("desktopVipNote"),
         view.paymentsEnabled
             ? movieLayoutVipNeeded
             : vipUpsellText(movieLayoutVipNeeded + QStringLiteral(" · Mua VIP trong app sắp mở"), movieLayoutVipNeeded)},
        {QStringLiteral("desktopMain"), desktopMain},
        {QStringLiteral("watchLabel"), view.watchTarget ? view.watchTarget->label() : QString()},
        {QStringLiteral("latestLabel"), view.watchTarget && view.latestTarget ? view.latestTarget->label() : QString()},
        {QStringLiteral("latestEpisodeId"), view.latestTarget ? view.latestTarget->episode.id : QString()},
        {QStringLiteral("showDownloadUnwatched"), view.canWatch && view.offlineEnabled && downloadsOffered},
        {QStringLiteral("images"), images},
        {QStringLiteral("imagesSuffix"), QStringLiteral("· %1 ảnh").arg(imageCount)},
        {QStringLiteral("countLabel"), episodeCountLabel(detail).value_or(QString())},
        {QStringLiteral("rangeLabels"), rangeLabels},
        {QStringLiteral("rangeIndex"),
         view.ranges.isEmpty() ? 0 : int(std::clamp<qsizetype>(view.rangeIndex, 0, view.ranges.size() - 1))},
        {QStringLiteral("rangeLabel"), detailRangeLabel(view.ranges, view.rangeIndex)},
        {QStringLiteral("hasEpisodes"), !detail.episodes.isEmpty()},
        {QStringLiteral("backLabel"), view.canPop ? QStringLiteral("Quay lại") : QStringLiteral("Trang chủ")},
        {QStringLiteral("playingEpisodeId"), view.playingEpisodeId.value_or(QString())},
    };
}

QList<QVariantMap> movieDetailRowValues(const MovieDetailViewData& view) {
    QList<QVariantMap> rows;
    // Held in a local because the loop below takes references into it. Rows keep this order one to
    // one, so a row's position is also its entry's position.
    const auto entries = view.visibleEntries();
    rows.reserve(entries.size());
    for (const auto& entry : entries) {
        if (entry.isHeader()) {
            // "spaced" is worked out before the row is appended, so a header at the very top gets
            // no gap. For header, episode, episode, header it is false on the first and true on
            // the fourth. The empty episode id keeps a header from matching a real episode.
            rows.append(QVariantMap{{QStringLiteral("isHeader"), true},
                                    {QStringLiteral("header"), *entry.header},
                                    {QStringLiteral("spaced"), !rows.isEmpty()},
                                    {QStringLiteral("episodeId"), QString()}});
        } else {
            // Every entry that is not a header must hold an item; its second part is the episode.
            rows.append(movieLayoutEpisodeRow(view, entry.item->second));
        }
    }
    return rows;
}

}  // namespace kx
