/*
 * Turns favourites, history items, sort options and errors into plain values with finished texts.
 * The functions keep no state, and the current time is passed in, so equal input and time give
 * values that compare equal.
 */
#include "features/library/library_view_values.h"

#include "core/network/api_exception.h"
#include "data/format.h"

namespace kx {

LibraryFavoriteCell LibraryFavoriteCell::of(const FavoriteItem& item, const QDateTime& now) {
    LibraryFavoriteCell cell;
    cell.movieId = item.movie.id;
    cell.title = item.movie.title;
    cell.poster = item.movie.poster;
    cell.newLabel = favoriteNewLabel(item);
    // The watch state wins; the added date is used only when there is none and the date is valid,
    // otherwise the line stays empty.
    if (const std::optional<QString> meta = favoriteMeta(item))
        cell.metaLine = *meta;
    else if (item.addedAt && item.addedAt->isValid())
        cell.metaLine = QStringLiteral("Thêm ") + formatRelative(*item.addedAt, now);
    cell.removeLabel = QStringLiteral("Bỏ yêu thích ") + item.movie.title;
    return cell;
}

LibraryHistoryRow LibraryHistoryRow::of(const HistoryItem& item, const QDateTime& now) {
    LibraryHistoryRow row;
    row.movieId = item.movie.id;
    row.title = historyTitle(item);
    row.meta = historyMeta(item);
    QStringList info;
    if (item.watchedAt && item.watchedAt->isValid())
        info.append(formatRelative(*item.watchedAt, now));
    if (const std::optional<QString> device = historyDevice(item))
        info.append(*device);
    row.infoLine = info.join(QStringLiteral(" · "));
    row.thumb = item.episode.thumb.isEmpty() ? item.movie.poster : item.episode.thumb;
    row.progress = historyProgress(item);
    row.openLabel = QStringLiteral("Xem tiếp ") + row.title;
    QStringList shown{row.meta, row.infoLine};
    // Drops parts without text, so a row lacking an info line is described by its meta alone, with
    // no trailing comma.
    shown.removeAll(QString());
    row.description = shown.join(QStringLiteral(", "));
    row.removeLabel = QStringLiteral("Xóa ") + item.movie.title + QStringLiteral(" khỏi lịch sử");
    return row;
}

QList<LibrarySortChoice> LibrarySortChoice::menu(const QList<FavoriteSort>& options, FavoriteSort current) {
    QList<LibrarySortChoice> choices;
    // The enum travels as an int. If `current` is not among the options, no choice is marked.
    for (FavoriteSort option : options)
        choices.append(LibrarySortChoice{int(option), favoriteSortLabel(option), option == current});
    return choices;
}

LibraryErrorTexts LibraryErrorTexts::of(const std::exception_ptr& error) {
    LibraryErrorTexts texts;
    texts.title = QStringLiteral("Không tải được dữ liệu");
    try {
        // Rethrowing is how the stored exception's type is found. A null pointer must not be
        // rethrown; it keeps the general title and an empty message, as do exceptions other than
        // ApiException.
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& apiError) {
        texts.offline = apiError.isNetwork();
        if (texts.offline)
            texts.title = QStringLiteral("Không có kết nối mạng");
        texts.message = apiError.message();
    } catch (...) {
    }
    return texts;
}

}  // namespace kx
