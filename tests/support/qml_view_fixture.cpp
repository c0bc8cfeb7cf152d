#include "qml_view_fixture.h"

#include "main.h"
#include "test_support.h"

#include <QFileInfo>
#include <QImage>
#include <QQmlError>

namespace kxtest {

QUrl besideTest(const char* testSourceFile, const QString& fileName) {
    // __FILE__ is relative to the build folder when the compiler cache rewrites paths, and
    // absolute otherwise: take the part below tests/ and find it in this checkout's tests.
    QString source = QString::fromUtf8(testSourceFile);
    const qsizetype below = source.lastIndexOf(QStringLiteral("tests/"));
    if (below >= 0)
        source = QStringLiteral(KORVANTA_TESTS_SOURCE_DIR "/") + source.mid(below + 6);
    return QUrl::fromLocalFile(QFileInfo(source).absolutePath() + QLatin1Char('/') + fileName);
}

QmlViewFixture::QmlViewFixture(QSize size) : m_view(std::make_unique<QQuickView>()) {
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(size);
    m_view->setColor(QColor(0x0A, 0x0F, 0x0C));
    kx::prepareQmlEngine(*m_view->engine());
}

QmlViewFixture::~QmlViewFixture() = default;

bool QmlViewFixture::load(const QUrl& source, const QVariantMap& initialProperties) {
    if (!initialProperties.isEmpty())
        m_view->setInitialProperties(initialProperties);
    m_view->setSource(source);
    if (m_view->status() != QQuickView::Ready) {
        m_errors.clear();
        for (const QQmlError& error : m_view->errors())
            m_errors += error.toString() + QLatin1Char('\n');
        return false;
    }
    m_view->show();
    runUntil([this] { return m_view->isExposed(); }, 2000);
    return true;
}

QQuickItem* QmlViewFixture::find(const QString& objectName) const {
    QQuickItem* rootItem = root();
    if (!rootItem)
        return nullptr;
    if (rootItem->objectName() == objectName)
        return rootItem;
    if (auto* child = rootItem->findChild<QQuickItem*>(objectName))
        return child;
    // Items made by repeaters and loaders are in the visual tree only.
    QList<QQuickItem*> pending = rootItem->childItems();
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == objectName)
            return item;
        pending += item->childItems();
    }
    return nullptr;
}

QString QmlViewFixture::grab(const QString& fileName) {
    const QImage image = m_view->grabWindow();
    const QString path = outputPath(fileName);
    image.save(path);
    return path;
}

}  // namespace kxtest
