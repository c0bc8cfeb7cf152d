/*
 * Serves a list of card maps to a view under one role, and swaps in a new list by rewriting the
 * rows both lists share before trimming or extending the tail.
 */
#include "features/free_hd/free_hd_card_model.h"

#include <algorithm>

namespace kx {

void FreeHdCardModel::setCards(const QVariantList& cards) {
    const int kept = int(std::min(m_cards.size(), cards.size()));
    // One signal for each run of kept rows that differ.
    for (int i = 0; i < kept;) {
        if (m_cards[i] == cards[i]) {
            ++i;
            continue;
        }
        const int first = i;
        for (; i < kept && m_cards[i] != cards[i]; ++i)
            m_cards[i] = cards[i];
        emit dataChanged(index(first), index(i - 1), {CardRole});
    }
    // The last row is inclusive: going from 20 cards to 18 keeps 18 and removes rows 18 to 19.
    // Equal sizes need neither branch.
    if (cards.size() < m_cards.size()) {
        beginRemoveRows({}, kept, int(m_cards.size()) - 1);
        m_cards.erase(m_cards.begin() + kept, m_cards.end());
        endRemoveRows();
    } else if (cards.size() > m_cards.size()) {
        beginInsertRows({}, kept, int(cards.size()) - 1);
        m_cards.append(cards.mid(kept));
        endInsertRows();
    }
}

// The list is flat, so a valid parent, meaning a card, has no rows beneath it.
int FreeHdCardModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant FreeHdCardModel::data(const QModelIndex& index, int role) const {
    if (role != CardRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_cards[index.row()];
}

QHash<int, QByteArray> FreeHdCardModel::roleNames() const {
    return {{CardRole, "card"}};
}

}  // namespace kx
