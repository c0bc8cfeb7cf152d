// Loads a QML view offscreen with prepared initial properties, finds items by
// objectName and saves an image of the result.
#pragma once

#include <QQuickItem>
#include <QQuickView>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace kxtest {

// A QML file kept beside a test source: besideTest(__FILE__, "Sample.qml").
QUrl besideTest(const char* testSourceFile, const QString& fileName);

class QmlViewFixture {
public:
    explicit QmlViewFixture(QSize size = QSize(1280, 800));
    ~QmlViewFixture();

    // Loads the view and waits until it has been rendered once; false on QML errors.
    bool load(const QUrl& source, const QVariantMap& initialProperties = {});
    QString errors() const { return m_errors; }

    QQuickView& view() { return *m_view; }
    QQuickItem* root() const { return m_view->rootObject(); }
    // The first item below the root whose objectName matches (object tree, then visual tree).
    QQuickItem* find(const QString& objectName) const;

    // Renders the window and saves it under the test output folder; returns the path.
    QString grab(const QString& fileName);

private:
    std::unique_ptr<QQuickView> m_view;
    QString m_errors;
};

}  // namespace kxtest
