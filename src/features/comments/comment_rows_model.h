// The comment list's rows as a list model keyed by each row's "key": a new list of rows
// updates the rows that stay in place, and inserts and removes only the others, so the
// open reply box and its typed text survive a change elsewhere in the list.
#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

class CommentRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // Maps that each carry a "key", unique in the list.
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1, KeyRole };

    using QAbstractListModel::QAbstractListModel;

    QVariantList rows() const { return m_rows; }
    void setRows(const QVariantList& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void rowsChanged();

private:
    QVariantList m_rows;
};

}  // namespace kx
