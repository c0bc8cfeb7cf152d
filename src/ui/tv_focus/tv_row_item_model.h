// The rows of a TV row's list, one per item and without data of their own. A new count
// inserts or removes rows at the end, so the items already built (and the focus on
// one of them) stay when a row grows or shrinks.
#pragma once

#include <QAbstractListModel>

namespace kx {

class TvRowItemModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void setCount(int count);

private:
    int m_count = 0;
};

}  // namespace kx
