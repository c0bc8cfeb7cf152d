// The rows of the title page's episode list as a list model: one value map per row,
// each key a role. Setting new rows changes only the rows that differ, so the rows on
// screen stay when a like or a progress record changes.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

namespace kx {

class MovieDetailRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MovieDetailRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap>& rows() const { return m_rows; }

private:
    QList<QVariantMap> m_rows;
};

}  // namespace kx
