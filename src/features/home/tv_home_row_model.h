// The content rows of the TV home page as a list model that changes in place: a row that
// stays keeps its delegate (and with it its items and focus), a row that empties goes.
#pragma once

#include "features/home/tv_home_rules.h"

#include <QAbstractListModel>
#include <QVariantList>

namespace kx {

class TvHomeRowModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        TitleRole,
        ItemCountRole,
        SlotWidthRole,
        RowHeightRole,
        OrderRole,
        MemoryKeyRole,
        ItemsRole,
        InviteRole,
    };

    explicit TvHomeRowModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows in page order; the first takes `firstOrder`, each next one 1 more.
    void setRows(const QList<TvHomeRowSpec>& rows, qreal firstOrder);
    const QList<TvHomeRowSpec>& rows() const { return m_rows; }

    // The items of a row for its delegates: maps of "key", "title", "subtitle", "image",
    // "cornerLabel", "badge", "hot", "progress" and "path".
    static QVariantList itemsOf(const TvHomeRowSpec& row);

private:
    QList<TvHomeRowSpec> m_rows;
    qreal m_firstOrder = 0;
};

}  // namespace kx
