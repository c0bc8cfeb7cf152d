// The home page's pure rules: which history entries make the continue-watching row and
// the texts of its cards, poster badges, the VIP promotion, the country tabs of the
// "latest" section and the VIP renewal texts.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct HistoryItem;
struct MovieCard;
struct SignedIn;
struct VipStatus;

// At most 10 unfinished titles, each decided by its first entry in the service's order.
QList<HistoryItem> continueWatchingItems(const QList<HistoryItem>& items);
// The episode's thumb, else the title's poster.
QString continueImage(const HistoryItem& item);
// "<episode> · còn 10 phút"; the episode label alone without a time left.
QString continueMeta(const HistoryItem& item);

// "Tập 7 / 12", else "Hoàn tất" for a completed title, else none.
std::optional<QString> posterEpisodeBadge(const MovieCard& card);
// "Phim lẻ" for a single film, else the card's episode text (maybe none).
std::optional<QString> posterEpisodeSubtitle(const MovieCard& card);

// `signedIn` is the current session while somebody is signed in.
bool showVipPromo(const std::optional<SignedIn>& signedIn);

enum class HomeCountryTab { all, china, japan };
// "Tất cả", "Phim Trung", "Anime Nhật".
QString homeCountryTabLabel(HomeCountryTab tab);
// "all", "china", "japan": the chip key is "tab-" + this.
QString homeCountryTabName(HomeCountryTab tab);
QList<MovieCard> filterByCountry(const QList<MovieCard>& cards, HomeCountryTab tab);

// "VIP còn 3 ngày"; at least one day.
QString renewalDaysText(const VipStatus& vip);
// "VIP còn 3 ngày (hết hạn 20/03/2025)", the date in local time.
QString renewalDesktopText(const VipStatus& vip);

}  // namespace kx
