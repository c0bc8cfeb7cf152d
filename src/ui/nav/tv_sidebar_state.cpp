/*
 * Each sidebar object enters one process-wide list when constructed and leaves it when destroyed;
 * the static focus calls walk that list from its end and stop at the first sidebar whose tryFocus
 * succeeds. Targets sit in slots as weak pointers, so setCount has to make a slot before setTarget
 * can fill it.
 */
#include "ui/nav/tv_sidebar_state.h"

#include "ui/brand.h"
#include "ui/focus_search.h"

namespace kx {

namespace {

// Sidebars in the order they appeared.
QList<QPointer<TvSidebarState>>& mountedSidebars() {
    static QList<QPointer<TvSidebarState>> list;
    return list;
}

}  // namespace

QString TvSidebarState::logoLabel() const {
    return QString::fromUtf8(productName);
}

TvSidebarState::TvSidebarState(QObject* parent) : QObject(parent) {
    mountedSidebars().append(this);
}

TvSidebarState::~TvSidebarState() {
    // The pointer to this object is not yet null here, hence the second test.
    mountedSidebars().removeIf([this](const QPointer<TvSidebarState>& s) { return s.isNull() || s == this; });
}

void TvSidebarState::setSelectedIndex(int index) {
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

void TvSidebarState::setCount(int count) {
    count = std::max(0, count);
    if (count == m_targets.size())
        return;
    // Growing adds null slots; an entry dropped by shrinking must be set again after regrowing.
    m_targets.resize(count);
    emit countChanged();
}

void TvSidebarState::setTarget(int index, QQuickItem* item) {
    if (index < 0 || index >= m_targets.size())
        return;
    m_targets[index] = item;
}

QQuickItem* TvSidebarState::target(int index) const {
    return index >= 0 && index < m_targets.size() ? m_targets[index].data() : nullptr;
}

bool TvSidebarState::tryFocus(int index) {
    if (m_targets.isEmpty())
        return false;
    // With 3 targets, both -1 (the initial selection) and 3 become 0.
    if (index < 0 || index >= m_targets.size())
        index = 0;
    QQuickItem* item = m_targets[index];
    if (!item || !canTakeFocus(item))
        return false;
    item->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

template <typename IndexOf>
bool TvSidebarState::focusNewest(IndexOf indexOf) {
    // A copy: focusing may create or destroy views.
    const QList<QPointer<TvSidebarState>> sidebars = mountedSidebars();
    // An earlier try may have destroyed a sidebar in the copy, so each pointer is tested when
    // reached.
    for (auto it = sidebars.rbegin(); it != sidebars.rend(); ++it) {
        if (TvSidebarState* sidebar = *it; sidebar && sidebar->tryFocus(indexOf(*sidebar)))
            return true;
    }
    return false;
}

bool TvSidebarState::focusSelected() {
    return focusNewest([](const TvSidebarState& s) { return s.m_selectedIndex; });
}

bool TvSidebarState::focusIndex(int index) {
    return focusNewest([index](const TvSidebarState&) { return index; });
}

}  // namespace kx
