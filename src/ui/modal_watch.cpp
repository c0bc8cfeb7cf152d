/*
 * Keeps a flag for a visible modal pop-up among the children of the window's overlay. Entering or
 * leaving a scene passes the new window to watch, which calls rewatch to rebuild the connections,
 * and that ends in refresh, where the flag is computed again. Later signals from the scene
 * re-enter at rewatch or refresh, so no polling is needed.
 */
#include "ui/modal_watch.h"

#include <QQuickWindow>

namespace kx {

ModalWatch::ModalWatch(QQuickItem* parent) : QQuickItem(parent) {
    setActiveFocusOnTab(false);
}

bool ModalWatch::isShownModal(const QQuickItem* item) {
    if (!item || !item->isVisible() || !item->inherits("QQuickPopupItem"))
        return false;
    // The pop-up item's owner is its pop-up, which says whether it is modal.
    const QObject* popup = item->parent();
    return popup && popup->inherits("QQuickPopup") && popup->property("modal").toBool();
}

bool ModalWatch::hiddenByCover(const QQuickItem* item) {
    if (!item || item->isVisible())
        return false;
    // The outermost hidden item around it is the one hidden itself.
    const QQuickItem* hidden = item;
    // isVisible() is also false for an item inside a hidden parent, so the climb goes on while the
    // parent is hidden and stops below the first visible one.
    while (hidden->parentItem() && !hidden->parentItem()->isVisible())
        hidden = hidden->parentItem();
    return hidden->objectName() == QLatin1String("kx-modal-cover-body");
}

void ModalWatch::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watch(value.window);
}

void ModalWatch::watch(QQuickWindow* window) {
    m_window = window;
    rewatch();
}

void ModalWatch::rewatch() {
    // This runs at each change of children, so old connections go first; otherwise a child that
    // stays would call refresh several times per change.
    for (const QMetaObject::Connection& c : std::as_const(m_watching))
        QObject::disconnect(c);
    m_watching.clear();
    m_overlay = nullptr;
    QQuickItem* root = m_window ? m_window->contentItem() : nullptr;
    if (root) {
        // Connected even when no overlay is found, so one added later triggers a new search.
        m_watching.append(connect(root, &QQuickItem::childrenChanged, this, &ModalWatch::rewatch));
        for (QQuickItem* child : root->childItems()) {
            if (child->inherits("QQuickOverlay")) {
                m_overlay = child;
                break;
            }
        }
    }
    if (m_overlay) {
        m_watching.append(connect(m_overlay, &QQuickItem::childrenChanged, this, &ModalWatch::rewatch));
        for (QQuickItem* child : m_overlay->childItems())
            m_watching.append(connect(child, &QQuickItem::visibleChanged, this, &ModalWatch::refresh));
    }
    refresh();
}

void ModalWatch::refresh() {
    bool open = false;
    if (m_overlay) {
        for (const QQuickItem* child : m_overlay->childItems())
            open = open || isShownModal(child);
    }
    if (open == m_modalOpen)
        return;
    m_modalOpen = open;
    emit modalOpenChanged();
}

}  // namespace kx
