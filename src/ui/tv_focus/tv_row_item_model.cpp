/*
 * Reports a count change to the attached view as rows appended, rows removed from the end or a
 * full reset; an unchanged count reports nothing.
 */
#include "ui/tv_focus/tv_row_item_model.h"

#include <algorithm>

namespace kx {

int TvRowItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

QVariant TvRowItemModel::data(const QModelIndex&, int) const {
    return {};
}

void TvRowItemModel::setCount(int count, bool rebuild) {
    count = std::max(0, count);
    if (count > m_count) {
        // Row ranges include both ends: growing from 3 to 5 inserts rows 3 to 4.
        beginInsertRows(QModelIndex(), m_count, count - 1);
        m_count = count;
        endInsertRows();
    } else if (count < m_count && rebuild) {
        beginResetModel();
        m_count = count;
        endResetModel();
    } else if (count < m_count) {
        beginRemoveRows(QModelIndex(), count, m_count - 1);
        m_count = count;
        endRemoveRows();
    }
}

}  // namespace kx
