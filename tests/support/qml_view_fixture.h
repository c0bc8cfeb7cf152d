// Loads a QML view offscreen with prepared initial properties, finds items by
// objectName and saves an image of the result.
#pragma once

#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace kxtest {

// A QML file kept beside a test source: besideTest(__FILE__, "Sample.qml").
QUrl besideTest(const char* testSourceFile, const QString& fileName);

// The first item named `objectName` at or under `root` in the visual tree, breadth first;
// items made by repeaters and loaders are found there only.
QQuickItem* findInVisualTree(QQuickItem* root, const QString& objectName);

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

    // Runs the event loop until nothing that comes to an end is moving: colour, size and
    // other behaviours, transitions, popups opening or closing, flicks, stack views and
    // started animations. Endless ones (spinners, pulsing placeholders, a blinking
    // cursor) go on, as do objects still being built (asynchronous loaders, delegates).
    // Fails the test, naming what still moves, after `timeoutMs`: generous, as a loaded
    // machine draws fewer frames and frame-driven animations take longer.
    void settle(int timeoutMs = 15000);
    // What is still moving, for messages; empty when settled.
    QString moving() const;

    // True once no network picture on or near view is still loading (loaded or failed):
    // wait for it before a screenshot that should show the pictures.
    bool picturesLoaded() const;

    // The window once settled, as a picture.
    QImage shot();
    // Saves the settled window under the test output folder; returns the path.
    QString grab(const QString& fileName);

private:
    std::unique_ptr<QQuickView> m_view;
    QString m_errors;
};

}  // namespace kxtest
