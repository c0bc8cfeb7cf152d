/*
 * Serves row specs to delegates through roles and item maps, and applies each new list as a
 * difference instead of a model reset. setRows alone changes the stored rows and the first order;
 * data reads both, so a change to either has to be announced by a signal. Rows are matched by id:
 * vanished ones are removed, then one walk over the new list updates or inserts, and last the
 * orders are announced. Item maps are built afresh by itemsOf at each read, not stored.
 */
#include "features/home/tv_home_row_model.h"

#include "services/catalog/home_rules.h"
#include "ui/nav/routes.h"

namespace kx {

namespace {

// Fills every key a delegate may read with a neutral value, and itemsOf overwrites the ones its
// row has. A free HD item thus still carries a progress of 0.0 and a false "hot" instead of
// lacking the keys.
QVariantMap tvHomeItem(const QString& key, const QString& title, const QString& image, const QString& path) {
    return {{QStringLiteral("key"), key},   {QStringLiteral("title"), title}, {QStringLiteral("image"), image},
            {QStringLiteral("path"), path}, {QStringLiteral("subtitle"), QString()},
            {QStringLiteral("cornerLabel"), QString()}, {QStringLiteral("badge"), QString()},
            {QStringLiteral("hot"), false}, {QStringLiteral("progress"), 0.0}};
}

}  // namespace

TvHomeRowModel::TvHomeRowModel(QObject* parent) : QAbstractListModel(parent) {}

int TvHomeRowModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TvHomeRowModel::data(const QModelIndex& index, int role) const {
    // Indexes that are invalid, out of range or from another model stop here, so at() below gets
    // an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TvHomeRowSpec& row = m_rows.at(index.row());
    switch (role) {
    case RowIdRole: return row.id;
    case TitleRole: return row.title;
    case ItemCountRole: return row.length();
    case SlotWidthRole: return row.slotWidth();
    case RowHeightRole: return row.rowHeight();
    // Derived from the place, not stored: with a first order of 2 the third row reports 4.
    case OrderRole: return m_firstOrder + index.row();
    // Built from the id, so the key survives rows coming and going above.
    case MemoryKeyRole: return QStringLiteral("tv-home/") + row.id;
    case ItemsRole: return itemsOf(row);
    case InviteRole: return row.signInInvite;
    default: return {};
    }
}

QHash<int, QByteArray> TvHomeRowModel::roleNames() const {
    return {{RowIdRole, "rowId"},         {TitleRole, "title"},         {ItemCountRole, "itemCount"},
            {SlotWidthRole, "slotWidth"}, {RowHeightRole, "rowHeight"}, {OrderRole, "order"},
            {MemoryKeyRole, "memoryKey"}, {ItemsRole, "items"},         {InviteRole, "invite"}};
}

// Ids must be unique, and rows kept from the last call must stand in the same relative order, as
// no moves are made. From hot, latest, airing to continue, hot, airing: latest is removed,
// continue is inserted at 0, and the other two match.
void TvHomeRowModel::setRows(const QList<TvHomeRowSpec>& rows, qreal firstOrder) {
    const auto holds = [](const QList<TvHomeRowSpec>& list, const QString& id) {
        return std::any_of(list.begin(), list.end(), [&](const TvHomeRowSpec& row) { return row.id == id; });
    };
    // Rows that are gone leave first; what stays is then in the new order already, as
    // every list follows the page's one order of rows.
    bool shifted = false;
    // Backwards, so that a removal does not shift the indexes still to be visited.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (holds(rows, m_rows.at(i).id))
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.removeAt(i);
        endRemoveRows();
        shifted = true;
    }
    const bool orderMoved = firstOrder != m_firstOrder;
    // Set before the inserts, so that a delegate created by one reads the new order at once.
    m_firstOrder = firstOrder;
    for (int i = 0; i < rows.size(); ++i) {
        // Places before i already equal the new list, so another id here means the new row is
        // missing and goes in at i.
        if (i < m_rows.size() && m_rows.at(i).id == rows.at(i).id) {
            // The whole spec is compared, so an unchanged row stays silent; a changed one names no
            // roles, which makes views read all of them again.
            if (m_rows.at(i) != rows.at(i)) {
                m_rows[i] = rows.at(i);
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        beginInsertRows(QModelIndex(), i, i);
        m_rows.insert(i, rows.at(i));
        endInsertRows();
        shifted = true;
    }
    // A row's order is its place: rows that moved up or down with an insert or a removal
    // must say so, or two rows share an order and the focus skips one of them.
    if ((orderMoved || shifted) && !m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {OrderRole});
}

// Branches in the same order as TvHomeRowSpec::length(), so the number of maps equals the item
// count; a new kind of row needs its branch in both.
QVariantList TvHomeRowModel::itemsOf(const TvHomeRowSpec& row) {
    QVariantList items;
    if (row.signInInvite) {
        items.append(tvHomeItem(QStringLiteral("tv-home-signin"), QString(), QString(), QStringLiteral("/dang-nhap")));
        return items;
    }
    if (row.id == QStringLiteral("continue")) {
        for (int i = 0; i < row.continueItems.size(); ++i) {
            const HistoryItem& entry = row.continueItems.at(i);
            // The key holds the position, not the movie, so a place keeps its key when its content
            // changes.
            QVariantMap item = tvHomeItem(QStringLiteral("tv-home-continue-%1").arg(i), entry.movie.title,
                                          continueImage(entry),
                                          Routes::watchEpisode(entry.movie.alias, entry.episode.id));
            item.insert(QStringLiteral("subtitle"), continueMeta(entry));
            item.insert(QStringLiteral("progress"), entry.fraction());
            items.append(item);
        }
        return items;
    }
    if (row.id == QStringLiteral("freeHd")) {
        for (int i = 0; i < row.freeHdCards.size(); ++i) {
            const HomeFreeHdCard& card = row.freeHdCards.at(i);
            QVariantMap item = tvHomeItem(QStringLiteral("tv-home-freeHd-%1").arg(i), card.name, card.image,
                                          Routes::freeHdDetail(card.slug));
            item.insert(QStringLiteral("badge"), card.badge.value_or(QString()));
            items.append(item);
        }
        return items;
    }
    for (int i = 0; i < row.movies.size(); ++i) {
        const MovieCard& card = row.movies.at(i);
        QVariantMap item = tvHomeItem(QStringLiteral("tv-home-%1-%2").arg(row.id).arg(i), card.title, card.poster,
                                      Routes::movie(card.alias));
        item.insert(QStringLiteral("subtitle"), posterEpisodeSubtitle(card).value_or(QString()));
        item.insert(QStringLiteral("cornerLabel"), posterEpisodeBadge(card).value_or(QString()));
        item.insert(QStringLiteral("hot"), card.hot);
        items.append(item);
    }
    return items;
}

}  // namespace kx
