// One stack of pages: the router's root stack, or the stack inside one shell page.
// The router sets its entries; a QML view mirrors them by applying each change.
#pragma once

#include "platform/router/route.h"

#include <QObject>
#include <QVariantList>

#include <vector>

namespace kx {

class RouteNavigator;

struct RouteEntry {
    QString key;                         // unique for the router's lifetime
    const Route* route = nullptr;        // null for the router's error page
    RouteState state;
    RoutePage page;
    RouteNavigator* nested = nullptr;    // the shell's own navigator (shell entries)
    bool pushed = false;                 // a page no location names (Router::pushPage)
};

class RouteNavigator : public QObject {
    Q_OBJECT
    // Each page as {key, component, properties}, bottom first.
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(int depth READ depth NOTIFY pagesChanged)
    // The location of the page on top of this stack (or of its shell's stack).
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)

public:
    using QObject::QObject;

    const std::vector<RouteEntry>& entries() const { return m_entries; }
    QVariantList pages() const;
    int depth() const { return int(m_entries.size()); }
    QString location() const { return m_location; }

    // Replaces the stack. Entries whose keys match the current bottom ones stay; the
    // rest is announced as one change.
    void setEntries(std::vector<RouteEntry> entries);
    void setLocation(const QString& location);

    static QVariantMap describe(const RouteEntry& entry);

signals:
    // The view keeps its bottom `keep` pages and puts `added` (descriptions, bottom
    // first) above them: a push when nothing is dropped, a pop when nothing is added,
    // a replacement otherwise.
    void stackChanged(int keep, const QVariantList& added);
    void pagesChanged();
    void locationChanged();

private:
    std::vector<RouteEntry> m_entries;
    QString m_location;
};

}  // namespace kx
