/*
 * Copies a free-HD card into the home row's form, choosing its image and badge.
 */
#include "features/home/home_free_hd_card.h"

#include "services/free_hd/free_hd_home_row.h"

namespace kx {

HomeFreeHdCard HomeFreeHdCard::fromCard(const FreeHdCard& card) {
    HomeFreeHdCard out;
    out.slug = card.slug;
    out.name = card.name;
    out.image = card.poster.value_or(card.thumb.value_or(QString()));
    const QString current = card.episodeCurrent.trimmed();
    // A finished title with "Tập 12" keeps that text; with blank text it gets "Hoàn tất".
    // Unfinished and blank gives no badge.
    if (card.done && (current.isEmpty() || current.toLower().contains(QStringLiteral("hoàn tất"))))
        out.badge = QStringLiteral("Hoàn tất");
    else if (!current.isEmpty())
        out.badge = current;
    return out;
}

}  // namespace kx
