/*
 * Ties one item index to whichever item currently stands for it and reports that item's focus
 * gains by index. Both a new attach and a matching detach go through release(), which undoes what
 * the earlier attach did. The item is held weakly, so one destroyed without a detach reads as
 * null.
 */
#include "ui/tv_focus/tv_focus_node.h"

#include "ui/focusable_item.h"

namespace kx {

TvFocusNode::TvFocusNode(int index, const QString& name, QObject* parent) : QObject(parent), m_index(index) {
    setObjectName(name);
}

TvFocusNode::~TvFocusNode() {
    // The item can outlive its handle, so its own arrow navigation is given back here.
    release();
}

bool TvFocusNode::attached() const {
    return m_item && m_item->window();
}

void TvFocusNode::attach(QQuickItem* item) {
    if (item == m_item)
        return;
    // Must run before m_item changes, since it restores the item still stored there.
    release();
    m_item = item;
    if (item) {
        if (auto* focusable = qobject_cast<FocusableItem*>(item))
            focusable->setArrowNavigation(false);
        m_focusWatch = connect(item, &QQuickItem::activeFocusChanged, this, [this](bool focused) {
            if (focused)
                emit focusGained(m_index);
        });
    }
    emit itemChanged();
}

void TvFocusNode::detach(QQuickItem* item) {
    if (!item || item != m_item)
        return;
    release();
    emit itemChanged();
}

bool TvFocusNode::requestFocus() {
    if (!attached())
        return false;
    m_item->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

void TvFocusNode::release() {
    disconnect(m_focusWatch);
    if (auto* focusable = qobject_cast<FocusableItem*>(m_item.data()))
        focusable->setArrowNavigation(true);
    m_item = nullptr;
}

}  // namespace kx
