/*
 * Holds the episode list's value maps and serves them to views by role number. A role is a
 * position in movieRowsRoleKeys offset by Qt::UserRole + 1, so roleNames() and data() must share
 * that offset. setRows() compares old and new rows by position and signals just the differences.
 */
#include "features/movie/movie_detail_rows_model.h"

#include <algorithm>

namespace kx {

namespace {

// Every key a row of movie_detail_layout may carry.
const QList<QByteArray> movieRowsRoleKeys = {
    "isHeader",  "header",         "spaced",           "episodeId",     "title",         "playing",
    "fps",       "meta",           "thumb",            "fraction",      "showProgressBar", "duration",
    "sources",   "watched",        "locked",           "watchLockLabel", "downloadLockLabel", "externalLabel",
    "downloadLabel", "phoneDownload", "downloadCell", "spoken",
};

}  // namespace

MovieDetailRowsModel::MovieDetailRowsModel(QObject* parent) : QAbstractListModel(parent) {}

int MovieDetailRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MovieDetailRowsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariantMap& row = m_rows[index.row()];
    if (role == Qt::DisplayRole)
        return row.value(row.value(QStringLiteral("isHeader")).toBool() ? QStringLiteral("header") : QStringLiteral("title"));
    // Undoes the numbering of roleNames(): Qt::UserRole + 5 gives key 4, "title". A role outside
    // the key list gets an invalid value.
    const qsizetype key = role - (Qt::UserRole + 1);
    if (key < 0 || key >= movieRowsRoleKeys.size())
        return {};
    // A key that the row's map lacks also reads as an invalid QVariant.
    return row.value(QString::fromLatin1(movieRowsRoleKeys[key]));
}

QHash<int, QByteArray> MovieDetailRowsModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < movieRowsRoleKeys.size(); ++i)
        names.insert(Qt::UserRole + 1 + int(i), movieRowsRoleKeys[i]);
    names.insert(Qt::DisplayRole, "display");
    return names;
}

// Rows are matched by position, not by episode id, so a row added at the front makes the ones
// after it compare as changed. With 10 old and 7 new rows, 0 to 6 are compared and 7 to 9 removed;
// with 3 old and 5 new, 3 and 4 are inserted.
void MovieDetailRowsModel::setRows(QList<QVariantMap> next) {
    const qsizetype common = std::min(m_rows.size(), next.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (m_rows[i] == next[i])
            continue;
        // Stored before the signal, since a view reads data() back when it arrives.
        m_rows[i] = std::move(next[i]);
        emit dataChanged(index(int(i)), index(int(i)));
    }
    if (next.size() > m_rows.size()) {
        beginInsertRows({}, int(m_rows.size()), int(next.size() - 1));
        for (qsizetype i = m_rows.size(); i < next.size(); ++i)
            m_rows.append(std::move(next[i]));
        endInsertRows();
    } else if (next.size() < m_rows.size()) {
        beginRemoveRows({}, int(next.size()), int(m_rows.size() - 1));
        m_rows.resize(next.size());
        endRemoveRows();
    }
}

}  // namespace kx
