/*
 * Turns a whole new list of rows into small model changes, matching old and new rows by key.
 * setRows first removes rows whose key is gone, then walks the new list and updates, moves or
 * inserts at each position. Every structural change sits between its begin and end calls, as Qt's
 * views require.
 */
#include "features/comments/comment_rows_model.h"

#include <QSet>
#include <QVariantMap>

namespace kx {

namespace {

QString keyOf(const QVariant& row) {
    return row.toMap().value(QStringLiteral("key")).toString();
}

}  // namespace

void CommentRowsModel::setRows(const QVariantList& rows) {
    QSet<QString> wanted;
    for (const QVariant& row : rows)
        wanted.insert(keyOf(row));
    // Rows whose key is gone leave first, from the end.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!wanted.contains(keyOf(m_rows[i]))) {
            beginRemoveRows({}, i, i);
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    // After step i, positions 0 to i equal the new list. From [A, B, C] to [C, A, D]: B has
    // already gone, C moves to 0, A then matches at 1, and D is inserted at 2. Keys being unique,
    // no old row is left over at the end.
    for (int i = 0; i < rows.size(); ++i) {
        const QString key = keyOf(rows[i]);
        if (i < m_rows.size() && keyOf(m_rows[i]) == key) {
            if (m_rows[i] != rows[i]) {
                m_rows[i] = rows[i];
                emit dataChanged(index(i), index(i), {RowRole});
            }
            continue;
        }
        // Elsewhere further down: move it here; else a new row.
        int found = -1;
        for (int j = i + 1; j < m_rows.size(); ++j) {
            if (keyOf(m_rows[j]) == key) {
                found = j;
                break;
            }
        }
        if (found >= 0) {
            // The search starts at i + 1, so the row always moves up, and the destination i means
            // "before row i" in Qt's numbering.
            beginMoveRows({}, found, found, {}, i);
            m_rows.move(found, i);
            endMoveRows();
            if (m_rows[i] != rows[i]) {
                m_rows[i] = rows[i];
                emit dataChanged(index(i), index(i), {RowRole});
            }
        } else {
            beginInsertRows({}, i, i);
            m_rows.insert(i, rows[i]);
            endInsertRows();
        }
    }
    emit rowsChanged();
}

int CommentRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CommentRowsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == RowRole)
        return m_rows[index.row()];
    if (role == KeyRole)
        return keyOf(m_rows[index.row()]);
    return {};
}

QHash<int, QByteArray> CommentRowsModel::roleNames() const {
    return {{RowRole, "row"}, {KeyRole, "key"}};
}

}  // namespace kx
