// A view test's QML stated in place: the snippet is built inside Host.qml, and its items
// are found by objectName.
#pragma once

#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QQuickItem>

namespace kxtest {

// Every item below `root` (itself included) named `name`, in tree order.
inline QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == name)
            found << item;
        pending += item->childItems();
    }
    return found;
}

class Snippet {
public:
    explicit Snippet(const QString& qml, QSize size = QSize(800, 600)) : m_fixture(size) {
        m_loaded = m_fixture.load(besideTest(__FILE__, QStringLiteral("Host.qml")), {{QStringLiteral("qml"), qml}});
        if (m_loaded && !content())
            m_errors = m_fixture.root()->property("error").toString();
        else if (!m_loaded)
            m_errors = m_fixture.errors();
        runFor(50);  // the first bindings and queued loads settle
    }

    bool ok() const { return m_loaded && content(); }
    QString errors() const { return m_errors; }
    QQuickItem* content() const { return m_fixture.root()->property("content").value<QQuickItem*>(); }
    QQuickItem* find(const QString& name) const { return m_fixture.find(name); }
    // Every item named `name`, in tree order.
    QList<QQuickItem*> all(const QString& name) const { return itemsNamed(m_fixture.root(), name); }
    // The first item named `name` that lies inside the item named `owner`.
    QQuickItem* within(const QString& owner, const QString& name) const {
        for (QQuickItem* item : all(name)) {
            for (QQuickItem* up = item; up; up = up->parentItem()) {
                if (up->objectName() == owner)
                    return item;
            }
        }
        return nullptr;
    }
    QQuickWindow& window() { return m_fixture.view(); }
    QString grab(const QString& file) { return m_fixture.grab(file); }
    QImage shot() { return m_fixture.shot(); }

private:
    QmlViewFixture m_fixture;
    bool m_loaded = false;
    QString m_errors;
};

}  // namespace kxtest
