// KxReadingOrder: Tab walks the items of a list in the order they stand on the screen.
// A list view makes its rows, its header and its footer as it scrolls, in whatever order
// they are needed, and Qt Quick's Tab follows the order in which items were added; this
// keeps the items of the view's content stacked top to bottom (then left to right), so
// that Tab goes down the list, past its last row, to what follows it.
//
//   ListView { id: list; KxReadingOrder { view: list } }
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

// Whether `a` stands before `b` in reading order: higher up, or level and further left.
bool readsBefore(const QQuickItem* a, const QQuickItem* b);

// Restacks `children` (siblings) into reading order, moving only those out of place.
void stackInReadingOrder(const QList<QQuickItem*>& children);

class ReadingOrder : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxReadingOrder)
    // The list, grid or flickable whose content is kept in order.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit ReadingOrder(QObject* parent = nullptr);

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);

signals:
    void viewChanged();

private slots:
    void schedule();

private:
    void apply();

    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_content;
    QList<QMetaObject::Connection> m_watching;
    bool m_pending = false;
};

}  // namespace kx
