/*
 * Holds one stack of entries and turns each replacement into a change above the pages that stay,
 * described to QML as maps.
 */
#include "platform/router/route_navigator.h"

#include <QQmlEngine>

namespace kx {

QVariantMap RouteNavigator::describe(const RouteEntry& entry) {
    QVariantMap properties = entry.page.properties;
    if (entry.nested) {
        // Keeps the QML garbage collector from deleting a navigator the entry still points to.
        QQmlEngine::setObjectOwnership(entry.nested, QQmlEngine::CppOwnership);
        properties.insert(QStringLiteral("navigator"), QVariant::fromValue<QObject*>(entry.nested));
    }
    return {
        {QStringLiteral("key"), entry.key},
        {QStringLiteral("component"), entry.page.component},
        {QStringLiteral("properties"), properties},
    };
}

QVariantList RouteNavigator::pages() const {
    QVariantList list;
    for (const RouteEntry& entry : m_entries)
        list.append(describe(entry));
    return list;
}

void RouteNavigator::setEntries(std::vector<RouteEntry> entries) {
    size_t keep = 0;
    // Counts the shared bottom keys: going from a, b, c to a, d keeps 1 and adds d.
    while (keep < entries.size() && keep < m_entries.size() && entries[keep].key == m_entries[keep].key)
        ++keep;
    const bool changed = keep != entries.size() || keep != m_entries.size();
    // Entries are stored even when all keys match, but then no signal follows. Storing before the
    // signals lets slots read the new stack.
    m_entries = std::move(entries);
    if (!changed)
        return;
    QVariantList added;
    for (size_t i = keep; i < m_entries.size(); ++i)
        added.append(describe(m_entries[i]));
    emit stackChanged(int(keep), added);
    emit pagesChanged();
}

void RouteNavigator::setLocation(const QString& location) {
    if (location == m_location)
        return;
    m_location = location;
    emit locationChanged();
}

}  // namespace kx
