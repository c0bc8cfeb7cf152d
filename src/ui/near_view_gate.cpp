#include "ui/near_view_gate.h"

namespace kx {

NearViewGate::NearViewGate(QQuickItem* parent)
    : QQuickItem(parent), m_watch(this, [this](bool near) {
          if (near)
              reach();
      }) {}

void NearViewGate::setNeeded(bool needed) {
    if (needed == m_needed)
        return;
    m_needed = needed;
    emit neededChanged();
    if (needed)
        reach();
}

void NearViewGate::componentComplete() {
    QQuickItem::componentComplete();
    watch();
}

void NearViewGate::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && isComponentComplete())
        watch();
}

// Judged at the window's frames only: a page is built before its window takes it, and
// a window that never shows needs no cards.
void NearViewGate::watch() {
    if (!m_reached && window())
        m_watch.setActive(true);
}

void NearViewGate::reach() {
    m_watch.setActive(false);
    if (m_reached)
        return;
    m_reached = true;
    emit reachedChanged();
}

}  // namespace kx
