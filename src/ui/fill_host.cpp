/*
 * Moves an item between hosts, with signal connections keeping its size current.
 */
#include "ui/fill_host.h"

#include <QQuickItem>

namespace kx {

void fillHostWith(QQuickItem* host, QQuickItem* item) {
    // Must run before reparenting, while parentItem() still gives the old host; refilling the same
    // host then adds no second watch.
    if (QQuickItem* previousHost = item->parentItem())
        QObject::disconnect(previousHost, nullptr, item, nullptr);
    item->setParentItem(host);
    item->setParent(host);
    item->setSize(host->size());
    QObject::connect(host, &QQuickItem::widthChanged, item, [item, host] { item->setWidth(host->width()); });
    QObject::connect(host, &QQuickItem::heightChanged, item, [item, host] { item->setHeight(host->height()); });
}

}  // namespace kx
