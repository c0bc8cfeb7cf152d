/*
 * Sorts sibling items by position and restacks them to match. A change of the content's children
 * or height, or of the view's contentY where it has one, leads to schedule(), which queues one
 * apply() for later; apply() reads the children afresh and hands them to stackInReadingOrder().
 */
#include "ui/reading_order.h"

#include <algorithm>

namespace kx {

bool readsBefore(const QQuickItem* a, const QQuickItem* b) {
    if (a->y() != b->y())
        return a->y() < b->y();
    return a->x() < b->x();
}

void stackInReadingOrder(const QList<QQuickItem*>& children) {
    QList<QQuickItem*> sorted = children;
    std::stable_sort(sorted.begin(), sorted.end(), readsBefore);
    if (sorted == children)
        return;
    // Each item goes directly after the one before it, so children at y 80, 0 and 40 end up
    // stacked as 0, 40, 80.
    for (qsizetype i = 1; i < sorted.size(); ++i)
        sorted[i]->stackAfter(sorted[i - 1]);
}

ReadingOrder::ReadingOrder(QObject* parent) : QObject(parent) {}

void ReadingOrder::setView(QQuickItem* view) {
    if (view == m_view)
        return;
    for (const QMetaObject::Connection& c : std::as_const(m_watching))
        QObject::disconnect(c);
    m_watching.clear();
    m_view = view;
    // A flickable's content item holds its rows; a plain item's children are its own.
    QQuickItem* content = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
    m_content = content ? content : view;
    if (m_content) {
        m_watching << connect(m_content, &QQuickItem::childrenChanged, this, &ReadingOrder::schedule);
        // Rows are placed after they are made, and move as the list lays out again.
        m_watching << connect(m_content, &QQuickItem::heightChanged, this, &ReadingOrder::schedule);
        // QQuickItem does not declare this signal, so it is looked up and connected by name;
        // schedule() has to stay a slot for that.
        if (view->metaObject()->indexOfSignal("contentYChanged()") >= 0)
            m_watching << connect(view, SIGNAL(contentYChanged()), this, SLOT(schedule()));
        schedule();
    }
    emit viewChanged();
}

void ReadingOrder::schedule() {
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the restack, so that a change raised during apply() can queue another
        // pass.
        m_pending = false;
        apply();
    }, Qt::QueuedConnection);
}

void ReadingOrder::apply() {
    if (m_content)
        stackInReadingOrder(m_content->childItems());
}

}  // namespace kx
