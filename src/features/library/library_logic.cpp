/*
 * Computes the texts, sort orders and day groups for favourites and history entries from the items
 * alone, without changing them. Favourites first get the orders their data allows, then the
 * effective order, then the sorted copy. History entries are labelled by local calendar day and
 * grouped by that label, and separate functions word the title, progress and device of a single
 * entry. Missing data leads to a fallback text, an empty string or no value.
 */
#include "features/library/library_logic.h"

#include "features/library/history_edit_supported.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

bool libraryStartsWithDigit(const QString& text) {
    return !text.isEmpty() && text.at(0).isDigit();
}

// Local midnight of the time's calendar day.
QDateTime libraryLocalMidnight(const QDateTime& time) {
    // Dropping the time of day lets two moments be compared by calendar date instead of by the
    // hours between them.
    return QDateTime(time.toLocalTime().date(), QTime(0, 0));
}

}  // namespace

QString favoriteSortLabel(FavoriteSort sort) {
    switch (sort) {
    case FavoriteSort::newEpisodes:
        return QStringLiteral("Có tập mới");
    case FavoriteSort::recent:
        return QStringLiteral("Mới thêm");
    case FavoriteSort::titleAz:
        return QStringLiteral("Tên A–Z");
    }
    return {};
}

QString favoriteSortName(FavoriteSort sort) {
    switch (sort) {
    case FavoriteSort::newEpisodes:
        return QStringLiteral("FavoriteSort.newEpisodes");
    case FavoriteSort::recent:
        return QStringLiteral("FavoriteSort.recent");
    case FavoriteSort::titleAz:
        return QStringLiteral("FavoriteSort.titleAz");
    }
    return {};
}

bool favoritesHaveWatchInfo(const QList<FavoriteItem>& items) {
    // The presence of the key counts, not its value: a single entry that reports 0 new episodes is
    // enough.
    return std::any_of(items.begin(), items.end(), [](const FavoriteItem& item) { return item.hasNewEpisodesKey; });
}

QList<FavoriteSort> favoriteSortOptions(const QList<FavoriteItem>& items) {
    if (favoritesHaveWatchInfo(items))
        return {FavoriteSort::newEpisodes, FavoriteSort::recent, FavoriteSort::titleAz};
    return {FavoriteSort::recent, FavoriteSort::titleAz};
}

FavoriteSort effectiveFavoriteSort(std::optional<FavoriteSort> chosen, const QList<FavoriteItem>& items) {
    const QList<FavoriteSort> options = favoriteSortOptions(items);
    // A choice can stop being offered when the list changes: newEpisodes chosen for a list without
    // watch information falls back to recent. Neither option list is empty, so first() always has
    // an element.
    if (chosen && options.contains(*chosen))
        return *chosen;
    return options.first();
}

QList<FavoriteItem> sortFavorites(const QList<FavoriteItem>& items, FavoriteSort sort) {
    switch (sort) {
    case FavoriteSort::recent:
        // The order received is taken as the recent one, so nothing is moved.
        return items;
    case FavoriteSort::newEpisodes: {
        QList<FavoriteItem> sorted = items;
        // Splits into two blocks and does not rank by count: entries with 0, 2, 0, 5 new episodes
        // come out as 2, 5, 0, 0. Within each block the received order stays.
        std::stable_partition(sorted.begin(), sorted.end(),
                              [](const FavoriteItem& item) { return item.newEpisodes.value_or(0) > 0; });
        return sorted;
    }
    case FavoriteSort::titleAz: {
        QList<FavoriteItem> sorted = items;
        std::stable_sort(sorted.begin(), sorted.end(), [](const FavoriteItem& a, const FavoriteItem& b) {
            // Code unit order puts accented letters outside ASCII after z, so a title starting
            // with "Đ" follows one starting with "Z". Equal titles keep their received order
            // because the sort is stable.
            return a.movie.title.toLower() < b.movie.title.toLower();  // by UTF-16 code units
        });
        return sorted;
    }
    }
    return items;
}

QString historyDayLabel(const std::optional<QDateTime>& watchedAt, const QDateTime& now) {
    if (!watchedAt || !watchedAt->isValid())
        return QStringLiteral("TRƯỚC ĐÂY");
    const QDateTime today = libraryLocalMidnight(now);
    const QDateTime day = libraryLocalMidnight(*watchedAt);
    // Measured between midnights: an entry watched at 23:50 and looked at 00:10 is one day old,
    // not 20 minutes. A day in the future gives a negative number and falls through to the date.
    const qint64 days = day.msecsTo(today) / 86'400'000;  // truncated, as the service's clients count
    if (days == 0)
        return QStringLiteral("HÔM NAY");
    if (days == 1)
        return QStringLiteral("HÔM QUA");
    return day.date().toString(QStringLiteral("dd/MM/")) + QString::number(day.date().year());
}

QString historyDayLabel(const std::optional<QDateTime>& watchedAt) {
    return historyDayLabel(watchedAt, QDateTime::currentDateTime());
}

QList<HistoryGroup> groupHistoryByDay(const QList<HistoryItem>& items, const QDateTime& now) {
    QList<HistoryGroup> groups;
    for (const HistoryItem& item : items) {
        QString label = historyDayLabel(item.watchedAt, now);
        // Only the last group is compared, which keeps the entries in their order; the comparison
        // must come before the label is moved away.
        if (groups.isEmpty() || groups.last().label != label)
            groups.append(HistoryGroup{std::move(label), {}});
        groups.last().items.append(item);
    }
    return groups;
}

QList<HistoryGroup> groupHistoryByDay(const QList<HistoryItem>& items) {
    return groupHistoryByDay(items, QDateTime::currentDateTime());
}

QString favoriteNewLabel(const FavoriteItem& item) {
    const qint64 count = item.newEpisodes.value_or(0);
    if (count < 1)
        return {};
    return QString::number(count) + QStringLiteral(" tập mới");
}

QString episodeLabel(const QString& episodeTitle) {
    // Built once and reused. The space after the word is optional, so "Tập12" becomes "tập 12",
    // while a bare "Tập" captures nothing and the outer trim leaves "tập".
    static const QRegularExpression episodeWord(QStringLiteral("^tập\\s*(.*)$"),
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::UseUnicodePropertiesOption |
                                                    QRegularExpression::DotMatchesEverythingOption);
    const QString trimmed = episodeTitle.trimmed();
    const QRegularExpressionMatch match = episodeWord.match(trimmed);
    if (match.hasMatch())
        return (QStringLiteral("tập ") + match.captured(1).trimmed()).trimmed();
    if (libraryStartsWithDigit(trimmed))
        return QStringLiteral("tập ") + trimmed;
    return trimmed;
}

std::optional<QString> favoriteMeta(const FavoriteItem& item) {
    if (!item.hasNewEpisodesKey)
        return std::nullopt;
    if (!item.watchingEpisode)
        return QStringLiteral("Chưa xem");
    const QString label = episodeLabel(item.watchingEpisode->title);
    if (!item.watchingEpisode->completed)
        return label.isEmpty() ? QStringLiteral("Đang xem dở") : QStringLiteral("Đang xem ") + label;
    // Reached only for a completed episode. The episode is named when newer ones wait, as in "Đã
    // xem tập 12"; without new episodes, or without a usable title, the text says all is watched.
    if (item.newEpisodes.value_or(0) > 0 && !label.isEmpty())
        return QStringLiteral("Đã xem ") + label;
    return QStringLiteral("Đã xem hết");
}

QString historyMeta(const HistoryItem& item) {
    if (item.completed)
        return QStringLiteral("Đã xem hết");
    // Without a known length no remaining time can be told.
    if (item.durationSec < 1)
        return QStringLiteral("Đang xem dở");
    const qint64 remaining = item.durationSec - item.positionSec;
    // Rounds to the nearest minute, halves upward: 89 seconds give 1 and 90 give 2. A position
    // beyond the end makes the rest negative and lands in the text for under a minute.
    if (remaining > 59)
        return QStringLiteral("Còn %1 phút").arg(static_cast<qint64>(std::floor(remaining / 60.0 + 0.5)));
    return QStringLiteral("Còn dưới 1 phút");
}

double historyProgress(const HistoryItem& item) {
    return item.completed ? 1.0 : item.fraction();
}

std::optional<QString> historyDevice(const HistoryItem& item) {
    const QString type = item.deviceType.value_or(QString());
    QString kind;
    if (type == QLatin1String("phone"))
        kind = QStringLiteral("Điện thoại");
    else if (type == QLatin1String("tv"))
        kind = QStringLiteral("Android TV");
    else if (type == QLatin1String("desktop"))
        kind = QStringLiteral("Máy tính");

    // The device in use is told by its type alone and its name is ignored; a desktop and an
    // unknown type share the last text.
    if (item.isThisDevice) {
        if (type == QLatin1String("phone"))
            return QStringLiteral("Điện thoại này");
        if (type == QLatin1String("tv"))
            return QStringLiteral("TV này");
        return QStringLiteral("Máy này");
    }
    const QString name = item.deviceName.value_or(QString()).trimmed();
    if (name.isEmpty())
        return kind.isEmpty() ? std::nullopt : std::optional<QString>(kind);
    if (kind.isEmpty())
        return name;
    // Avoids saying the kind twice: a TV named "Android TV phòng ngủ" keeps its name alone, while
    // "Phòng khách" becomes "Android TV · Phòng khách".
    if (name.toLower().contains(kind.toLower()))
        return name;
    return kind + QStringLiteral(" · ") + name;
}

QString historyTitle(const HistoryItem& item) {
    const QString episode = item.episode.title.trimmed();
    if (episode.isEmpty())
        return item.movie.title;
    // Only a title that starts with a digit gets the word: "12" becomes "Tập 12", and "Tập 12"
    // stays as it is.
    const QString episodeText = libraryStartsWithDigit(episode) ? QStringLiteral("Tập ") + episode : episode;
    return item.movie.title + QStringLiteral(" · ") + episodeText;
}

QString historyEditFailureText(const std::exception_ptr& error) {
    if (historyEditUnsupportedError(error))
        return QStringLiteral("Máy chủ chưa hỗ trợ xóa lịch sử.");
    return QStringLiteral("Không xóa được. Thử lại sau.");
}

QString tvFavoritesSubtitle(qsizetype count, bool watchInfo) {
    return QString::number(count) + QStringLiteral(" phim · ") +
           (watchInfo ? QStringLiteral("phim có tập mới xếp trước") : QStringLiteral("mới thêm trước"));
}

}  // namespace kx
