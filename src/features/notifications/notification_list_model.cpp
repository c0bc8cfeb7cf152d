/*
 * Feeds the tiles from a sorted notification list and turns each new list into the smallest set of
 * row signals it can. setItems compares old and new rows by id, drops those that left, then walks
 * the new list, updating matches and inserting runs. That works only when ids are unique and the
 * shared ones keep their order; otherwise it resets the model. data() works out each role from the
 * row when asked, with the title, kind and icon rules taken from kx::centre.
 */
#include "features/notifications/notification_list_model.h"

#include "data/format.h"
#include "features/notifications/notification_centre.h"

#include <QHash>
#include <QSet>

namespace kx {

namespace {

// Whether the ids both lists share come in the same order in both.
bool sharedInSameOrder(const QList<AppNotification>& before, const QList<AppNotification>& after,
                       const QSet<QString>& kept) {
    // j only moves forward, so a shared id lying behind the last match is not found. Before [a,
    // b], after [b, a]: a matches at 1, j becomes 2, b is missed and the answer is false.
    qsizetype j = 0;
    for (const AppNotification& item : before) {
        if (!kept.contains(item.id))
            continue;
        while (j < after.size() && after[j].id != item.id)
            ++j;
        if (j == after.size())
            return false;
        ++j;
    }
    return true;
}

// The title as a sentence of its own: a title that already ends one keeps its stop.
QString asSentence(const QString& text) {
    static const QString stops = QStringLiteral(".!?…");
    // The empty test comes first because back() needs a character. "Xong!" gives "Xong! " and
    // "Xong" gives "Xong. ".
    if (!text.isEmpty() && stops.contains(text.back()))
        return text + QLatin1Char(' ');
    return text + QStringLiteral(". ");
}

}  // namespace

void NotificationListModel::setItems(const QList<AppNotification>& items) {
    QSet<QString> incoming;
    incoming.reserve(items.size());
    bool unique = true;
    for (const AppNotification& item : items) {
        if (incoming.contains(item.id))
            unique = false;
        incoming.insert(item.id);
    }
    QSet<QString> kept;
    for (const AppNotification& item : m_items) {
        if (incoming.contains(item.id))
            kept.insert(item.id);
    }
    // Ids twice, or rows that changed places: the model starts over.
    if (!unique || !m_unique || !sharedInSameOrder(m_items, items, kept)) {
        beginResetModel();
        m_items = items;
        // Remembered for the next call, since rows can be matched by id only if the old list was
        // free of repeats too.
        m_unique = unique;
        endResetModel();
        m_rowsBuilt += items.size();
        return;
    }
    // Rows that left go first, from the end.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        // Going down leaves the smaller indexes still to visit unchanged by a removal.
        if (!kept.contains(m_items[i].id)) {
            beginRemoveRows({}, int(i), int(i));
            m_items.removeAt(i);
            endRemoveRows();
        }
    }
    // What stays is in order now: walk both, inserting runs of new rows.
    qsizetype i = 0;
    // With [a, c] held and [x, y, a, b, c] given, x and y go in at 0, a matches at 2, b goes in at
    // 3 and c matches at 4: three rows built.
    while (i < items.size()) {
        if (i < m_items.size() && m_items[i].id == items[i].id) {
            if (!(m_items[i] == items[i])) {
                m_items[i] = items[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
            ++i;
            continue;
        }
        // The run holds at least one row: a kept id here would have matched m_items[i], as both
        // lists agree on order. An empty run would loop forever.
        qsizetype end = i;
        while (end < items.size() && !kept.contains(items[end].id))
            ++end;
        beginInsertRows({}, int(i), int(end - 1));
        for (qsizetype k = i; k < end; ++k)
            m_items.insert(k, items[k]);
        endInsertRows();
        m_rowsBuilt += end - i;
        i = end;
    }
}

int NotificationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QString NotificationListModel::timeText(const AppNotification& item) {
    return item.createdAt ? formatRelative(*item.createdAt) : QString();
}

QString NotificationListModel::spokenLabel(const AppNotification& item) {
    return (item.read ? QString() : QStringLiteral("Chưa đọc. ")) + asSentence(centre::notificationTitle(item)) +
           timeText(item);
}

QVariant NotificationListModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid, out-of-range and other models' indexes, so the row lookup below stays in
    // bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const AppNotification& item = m_items[index.row()];
    switch (role) {
    case IdRole:
        return item.id;
    case TitleRole:
        return centre::notificationTitle(item);
    case TimeTextRole:
        return timeText(item);
    case UnreadRole:
        return !item.read;
    case VipRole:
        return centre::notificationKindOf(item.type) == centre::NotificationKind::vip;
    case IconRole:
        return centre::notificationIconSvg(centre::notificationKindOf(item.type));
    case SpokenLabelRole:
        return spokenLabel(item);
    default:
        return {};
    }
}

QHash<int, QByteArray> NotificationListModel::roleNames() const {
    return {{IdRole, "notificationId"}, {TitleRole, "title"},       {TimeTextRole, "timeText"},
            {UnreadRole, "unread"},     {VipRole, "vip"},           {IconRole, "iconSvg"},
            {SpokenLabelRole, "spokenLabel"}};
}

}  // namespace kx
