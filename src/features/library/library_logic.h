// Texts, orders and day groups of the favourites and the watch history: pure functions
// of the items, shared by the phone, desktop and TV screens.
#pragma once

#include "data/models/favorite.h"
#include "data/models/history.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace kx {

enum class FavoriteSort { newEpisodes, recent, titleAz };

// The sort menu's label ("Có tập mới", "Mới thêm", "Tên A–Z").
QString favoriteSortLabel(FavoriteSort sort);
// "FavoriteSort." and the value's name, as the choice is remembered.
QString favoriteSortName(FavoriteSort sort);

// True when some entry carried "newEpisodes" at all.
bool favoritesHaveWatchInfo(const QList<FavoriteItem>& items);
// The orders offered: new episodes first only when the list carries watch information.
QList<FavoriteSort> favoriteSortOptions(const QList<FavoriteItem>& items);
// The chosen order when it is offered, else the first one offered.
FavoriteSort effectiveFavoriteSort(std::optional<FavoriteSort> chosen, const QList<FavoriteItem>& items);
QList<FavoriteItem> sortFavorites(const QList<FavoriteItem>& items, FavoriteSort sort);

struct HistoryGroup {
    QString label;
    QList<HistoryItem> items;
    bool operator==(const HistoryGroup&) const = default;
};

// "HÔM NAY", "HÔM QUA", the date as dd/MM/yyyy, or "TRƯỚC ĐÂY" without a time; by local
// calendar days.
QString historyDayLabel(const std::optional<QDateTime>& watchedAt, const QDateTime& now);
QString historyDayLabel(const std::optional<QDateTime>& watchedAt);
// Consecutive entries with the same day label form a group; a label may come back later.
QList<HistoryGroup> groupHistoryByDay(const QList<HistoryItem>& items, const QDateTime& now);
QList<HistoryGroup> groupHistoryByDay(const QList<HistoryItem>& items);

// "<n> tập mới", or empty below one new episode.
QString favoriteNewLabel(const FavoriteItem& item);
// "tập 12" from "TẬP 12" or "12"; other texts trimmed.
QString episodeLabel(const QString& episodeTitle);
// None when the answer carried no watch information.
std::optional<QString> favoriteMeta(const FavoriteItem& item);
QString historyMeta(const HistoryItem& item);
double historyProgress(const HistoryItem& item);
std::optional<QString> historyDevice(const HistoryItem& item);
QString historyTitle(const HistoryItem& item);

// The TV favourites' subtitle: "3 phim · mới thêm trước", or "… · phim có tập mới xếp
// trước" when the list carries watch information.
QString tvFavoritesSubtitle(qsizetype count, bool watchInfo);

// What a failed history edit tells the user: unsupported by the service (404, 405) or failed.
QString historyEditFailureText(const std::exception_ptr& error);

}  // namespace kx
