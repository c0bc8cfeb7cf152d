// The centre's notifications as a list model, one row a notification with what its tile
// shows. A new list updates rows in place, removes rows that left and inserts only the
// new ones, so a poll into a long list touches a handful of rows.
#pragma once

#include "data/models/notification.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace kx {

class NotificationListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("given by the notification centre's state")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        TimeTextRole,
        UnreadRole,
        VipRole,  // the VIP colouring of the icon badge
        IconRole,
        SpokenLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setItems(const QList<AppNotification>& items);
    const QList<AppNotification>& items() const { return m_items; }

    // Rows made so far: inserted ones, and every row of a reset.
    qint64 rowsBuilt() const { return m_rowsBuilt; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "Chưa đọc. " when unread, the title, ". ", the time text.
    static QString spokenLabel(const AppNotification& item);
    // The relative time of its creation; empty without one.
    static QString timeText(const AppNotification& item);

private:
    QList<AppNotification> m_items;
    qint64 m_rowsBuilt = 0;
    bool m_unique = true;  // no id twice in m_items
};

}  // namespace kx
