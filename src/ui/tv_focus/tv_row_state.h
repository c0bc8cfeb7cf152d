// The state of a TV row: a section whose items sit in a horizontal ListView (or, for a
// plain row, side by side without scrolling). The focused item is kept 48 px inside
// both edges of the list.
#pragma once

#include "ui/tv_focus/tv_row_item_model.h"
#include "ui/tv_focus/tv_section_state.h"

namespace kx {

class TvRowState : public TvSectionState {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTvRowState)
    // The row's horizontal ListView; null for a plain row. Its left margin is the
    // row's leading inset.
    Q_PROPERTY(QQuickItem* list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(qreal itemExtent READ itemExtent WRITE setItemExtent NOTIFY layoutChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    // The list's model: one row per item, following the item count.
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)

public:
    explicit TvRowState(QObject* parent = nullptr);

    QQuickItem* list() const { return m_list; }
    void setList(QQuickItem* list);
    qreal itemExtent() const { return m_itemExtent; }
    void setItemExtent(qreal extent);
    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    QAbstractItemModel* model() { return &m_model; }

    bool scrollToIndex(int index) override;

signals:
    void listChanged();
    void layoutChanged();

private:
    // Whether the list shows a stretch past where `count` items end.
    bool scrolledPastItems(int count) const;

    QPointer<QQuickItem> m_list;
    TvRowItemModel m_model;
    qreal m_itemExtent = 0;
    qreal m_spacing = 0;
};

}  // namespace kx
