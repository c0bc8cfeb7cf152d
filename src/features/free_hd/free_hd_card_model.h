// The catalogue grid's cards as a list model, one row a card map of
// FreeHdListState.cards. A new list changes the rows in place and inserts or removes
// only the difference at the end, so a page change gives the cards already built their
// new titles instead of building all of them again.
#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

class FreeHdCardModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("given by the catalogue's state")

public:
    enum Role { CardRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setCards(const QVariantList& cards);
    const QVariantList& cards() const { return m_cards; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QVariantList m_cards;
};

}  // namespace kx
