/*
 * Keeps a map of the padded scroll views and brings it in line with the item tree on each pass of
 * apply. A pass collects the visible views that reach the page's bottom, gives back the margin of
 * those that dropped out and pads the new ones. The setters restore all margins before they change
 * the page or the padding, then run a pass. A repeating timer runs further passes while there is a
 * page and a positive padding.
 */
#include "ui/page_end_padding.h"

#include <QVariant>

namespace kx {

namespace {

constexpr const char* bottomMarginName = "bottomMargin";

bool isScrollView(const QQuickItem* item) {
    // ListView and GridView derive from Flickable, so they match as well.
    return item->inherits("QQuickFlickable");
}

// Scrolls up and down: not a horizontal row of cards.
bool scrollsVertically(const QQuickItem* item) {
    // ListView.Horizontal, GridView.FlowTopToBottom and Flickable.HorizontalFlick.
    const QVariant orientation = item->property("orientation");
    if (orientation.isValid() && item->inherits("QQuickListView") && orientation.toInt() == Qt::Horizontal)
        return false;
    const QVariant flow = item->property("flow");
    if (flow.isValid() && item->inherits("QQuickGridView") && flow.toInt() == 1)
        return false;
    return item->property("flickableDirection").toInt() != 1;
}

}  // namespace

PageEndPadding::PageEndPadding(QObject* parent) : QObject(parent) {
    m_recheck.setInterval(recheckMs);
    connect(&m_recheck, &QTimer::timeout, this, &PageEndPadding::apply);
}

PageEndPadding::~PageEndPadding() {
    restoreAll();
}

void PageEndPadding::setPage(QQuickItem* page) {
    if (page == m_page)
        return;
    restoreAll();
    m_page = page;
    apply();
    emit pageChanged();
}

void PageEndPadding::setPadding(qreal padding) {
    padding = qMax<qreal>(0, padding);
    // qFuzzyCompare is no use when one side is 0, so both sides are shifted by 1.
    if (qFuzzyCompare(padding + 1, m_padding + 1))
        return;
    // apply skips views already in the map, so without this they would keep the old padding.
    restoreAll();
    m_padding = padding;
    apply();
    emit paddingChanged();
}

void PageEndPadding::apply() {
    if (!m_page || m_padding <= 0) {
        restoreAll();
        m_recheck.stop();
        return;
    }
    QList<QQuickItem*> found;
    collect(m_page, found);
    // Unpad what no longer reaches the edge (or is gone).
    for (auto it = m_padded.begin(); it != m_padded.end();) {
        // The key may point to a destroyed view; the QPointer in the value is null then, so only
        // it may be dereferenced.
        QQuickItem* view = it.value().first;
        if (view && found.contains(view)) {
            ++it;
            continue;
        }
        if (view)
            view->setProperty(bottomMarginName, it.value().second);
        it = m_padded.erase(it);
    }
    for (QQuickItem* view : found) {
        if (m_padded.contains(view))
            continue;
        // A margin of 16 with a padding of 72 becomes 88, and 16 is put back later.
        const qreal before = view->property(bottomMarginName).toReal();
        m_padded.insert(view, {QPointer<QQuickItem>(view), before});
        view->setProperty(bottomMarginName, before + m_padding);
    }
    if (!m_recheck.isActive())
        m_recheck.start();
}

void PageEndPadding::collect(QQuickItem* item, QList<QQuickItem*>& out) const {
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (isScrollView(child) && scrollsVertically(child) && reachesBottom(child)) {
            // Its own scroll views scroll inside it: the outer one takes the room.
            out.append(child);
            continue;
        }
        collect(child, out);
    }
}

bool PageEndPadding::reachesBottom(QQuickItem* item) const {
    const QPointF bottom = item->mapToItem(m_page, QPointF(0, item->height()));
    // The slack of 1 lets a view ending at 799.5 on a page 800 high count as reaching the edge.
    return item->height() > 0 && bottom.y() >= m_page->height() - 1;
}

void PageEndPadding::restoreAll() {
    for (const auto& [view, before] : std::as_const(m_padded)) {
        if (view)
            view->setProperty(bottomMarginName, before);
    }
    m_padded.clear();
}

}  // namespace kx
