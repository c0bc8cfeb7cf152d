/*
 * Decides what the home screen shows from data it is handed: the continue-watching row, card
 * badges, the VIP promotion, the country tabs and the renewal notice. The functions keep no state
 * and change none of their input, so the caller must run them again when the history, cards or
 * session change.
 */
#include "services/catalog/home_rules.h"

#include "data/episode_display.h"
#include "data/format.h"
#include "data/models/history.h"
#include "data/models/movie_card.h"
#include "data/models/vip.h"
#include "services/session/session_state.h"

#include <QSet>

namespace kx {

namespace {
constexpr qsizetype homeContinueRowLimit = 10;
}  // namespace

// Expects the newest entry first, since the first usable entry of each title decides for it. With
// A finished, A unfinished and B unfinished, in that order, only B is kept.
QList<HistoryItem> continueWatchingItems(const QList<HistoryItem>& items) {
    QList<HistoryItem> out;
    QSet<QString> decidedAliases;
    for (const HistoryItem& item : items) {
        // Skipped before the alias is recorded, so an entry without an episode id does not decide
        // its title; a later complete one still can.
        if (item.movie.alias.isEmpty() || item.episode.id.isEmpty())
            continue;
        if (decidedAliases.contains(item.movie.alias))
            continue;
        decidedAliases.insert(item.movie.alias);
        // A finished newest entry drops the title, older unfinished ones included.
        if (item.completed)
            continue;
        out.append(item);
        // Counts kept titles, not entries read, so finished or repeated ones do not use up the
        // row.
        if (out.size() >= homeContinueRowLimit)
            break;
    }
    return out;
}

QString continueImage(const HistoryItem& item) {
    return item.episode.thumb.isEmpty() ? item.movie.poster : item.episode.thumb;
}

QString continueMeta(const HistoryItem& item) {
    const QString label = item.episode.title.isEmpty() ? item.episode.alias : item.episode.title;
    if (item.durationSec <= 0)
        return label;
    const qint64 remaining = item.durationSec - item.positionSec;
    // A position at or past the end leaves nothing to announce, so only the label shows.
    if (remaining <= 0)
        return label;
    // Whole minutes, rounded up, so a few seconds never read as "0 phút".
    const qint64 rounded = (remaining + 59) / 60 * 60;
    const QString left = QStringLiteral("còn ") + formatDurationText(double(rounded));
    return label.isEmpty() ? left : label + QStringLiteral(" · ") + left;
}

std::optional<QString> posterEpisodeBadge(const MovieCard& card) {
    if (std::optional<QString> badge = episodeBadgeText(card))
        return badge;
    if (card.status() == MovieStatus::completed)
        return QStringLiteral("Hoàn tất");
    return std::nullopt;
}

std::optional<QString> posterEpisodeSubtitle(const MovieCard& card) {
    if (isSingleFilm(card))
        return QStringLiteral("Phim lẻ");
    return episodeDisplayText(card);
}

bool showVipPromo(const std::optional<SignedIn>& signedIn) {
    if (!signedIn)
        return true;
    // Comes before the VIP flags, so they are not consulted while the session is offline.
    if (signedIn->offline)
        return false;
    return !signedIn->vip.isVip && !signedIn->vip.isSuperadmin;
}

QString homeCountryTabLabel(HomeCountryTab tab) {
    switch (tab) {
    case HomeCountryTab::all:
        return QStringLiteral("Tất cả");
    case HomeCountryTab::china:
        return QStringLiteral("Phim Trung");
    case HomeCountryTab::japan:
        return QStringLiteral("Anime Nhật");
    }
    return {};
}

QString homeCountryTabName(HomeCountryTab tab) {
    switch (tab) {
    case HomeCountryTab::all:
        return QStringLiteral("all");
    case HomeCountryTab::china:
        return QStringLiteral("china");
    case HomeCountryTab::japan:
        return QStringLiteral("japan");
    }
    return {};
}

QList<MovieCard> filterByCountry(const QList<MovieCard>& cards, HomeCountryTab tab) {
    if (tab == HomeCountryTab::all)
        return cards;
    QList<MovieCard> kept;
    for (const MovieCard& card : cards) {
        // Composed form, so "nhật" written with a combining mark still matches.
        const QString country = card.country.normalized(QString::NormalizationForm_C).toLower().trimmed();
        // Every tab other than china gets the Japanese test here, so a new tab needs its own
        // branch. "japan" must be the whole country text, whereas the Vietnamese names may be part
        // of a longer one.
        const bool keep = tab == HomeCountryTab::china
                              ? country.contains(QStringLiteral("trung"))
                              : country.contains(QStringLiteral("nhật")) || country.contains(QStringLiteral("nhat")) ||
                                    country == QStringLiteral("japan");
        if (keep)
            kept.append(card);
    }
    return kept;
}

QString renewalDaysText(const VipStatus& vip) {
    // Zero or negative days read as 1, so the notice never says "còn 0 ngày".
    const qint64 days = vip.daysLeft > 0 ? vip.daysLeft : 1;
    return QStringLiteral("VIP còn %1 ngày").arg(days);
}

QString renewalDesktopText(const VipStatus& vip) {
    QString text = renewalDaysText(vip);
    // The optional can hold an invalid date, which would print as empty brackets. The day shown is
    // the device's local one: an expiry at 20:00 UTC falls on the next day in UTC+7.
    if (vip.expiresAt && vip.expiresAt->isValid())
        text += QStringLiteral(" (hết hạn %1)").arg(vip.expiresAt->toLocalTime().toString(QStringLiteral("dd/MM/yyyy")));
    return text;
}

}  // namespace kx
