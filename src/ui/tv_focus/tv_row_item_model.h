// The rows of a TV row's list, one per item and without data of their own. A new count
// inserts or removes rows at the end, so the items already built (and the focus on
// one of them) stay when a row grows or shrinks. A list scrolled past the new end does
// not build the items left after a removal and stays empty: it asks for a rebuild.
#pragma once

#include <QAbstractListModel>

namespace kx {

class TvRowItemModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // `rebuild` lays out every row anew when the count shrinks, instead of removing rows.
    void setCount(int count, bool rebuild = false);

private:
    int m_count = 0;
};

}  // namespace kx
