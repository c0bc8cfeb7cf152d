#include "qml_view_fixture.h"

#include "input_events.h"

#include "main.h"
#include "test_support.h"
#include "ui/near_view.h"
#include "ui/near_view_gate.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QQmlError>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQmlProperty>
#include <QSet>

#include <cmath>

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
    runUntil([this] { return m_view->isExposed(); });
    return true;
}

QQuickItem* QmlViewFixture::find(const QString& objectName) const {
    QQuickItem* rootItem = root();
    if (!rootItem)
        return nullptr;
    if (rootItem->objectName() == objectName)
        return rootItem;
    // An item a loader has just replaced is out of the window but alive until its deferred
    // delete: finding it would test a page nobody sees.
    for (QQuickItem* child : rootItem->findChildren<QQuickItem*>(objectName)) {
        if (child->window() == m_view.get())
            return child;
    }
    // Items made by repeaters and loaders are in the visual tree only.
    return findInVisualTree(rootItem, objectName);
}

QQuickItem* findInVisualTree(QQuickItem* root, const QString& objectName) {
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item && item->objectName() == objectName)
            return item;
        if (item)
            pending += item->childItems();
    }
    return nullptr;
}

namespace {

// Whether a Behavior's property has reached the value it was last given.
bool behaviorDone(const QObject* behavior) {
    if (behavior->property("enabled").isValid() && !behavior->property("enabled").toBool())
        return true;
    const QVariant target = behavior->property("targetValue");
    const QQmlProperty property = behavior->property("targetProperty").value<QQmlProperty>();
    if (!target.isValid() || !property.isValid())
        return true;
    const QVariant now = property.read();
    if (now.metaType() == QMetaType::fromType<QColor>() || target.metaType() == QMetaType::fromType<QColor>())
        return now.value<QColor>().rgba() == target.value<QColor>().rgba();
    bool numbers = false;
    const double a = now.toDouble(&numbers);
    bool both = false;
    const double b = target.toDouble(&both);
    if (numbers && both)
        return std::abs(a - b) < 1e-3;
    return now == target;
}

// What keeps `object` moving for a while yet; empty when it is at rest or moves forever.
QString movement(const QObject* object) {
    const auto name = [object] {
        const QObject* owner = object->parent() ? object->parent() : object;
        return QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(" in ")
               + QString::fromLatin1(owner->metaObject()->className()) + QLatin1Char(' ') + owner->objectName();
    };
    if (object->inherits("QQuickBehavior"))
        return behaviorDone(object) ? QString() : name();
    if (object->inherits("QQuickTransition") && object->property("running").toBool())
        return name();
    if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool()) {
        // Animation.Infinite is -2; an endless animation is never waited for.
        const int loops = object->property("loops").toInt();
        return loops > 0 ? name() : QString();
    }
    if (object->inherits("QQuickPopup") && object->property("visible").toBool() && !object->property("opened").toBool())
        return name();
    if (object->inherits("QQuickFlickable") && object->property("moving").toBool())
        return name();
    if (object->inherits("QQuickStackView") && object->property("busy").toBool())
        return name();
    // A loader building its item asynchronously (Loader.Loading).
    if (object->inherits("QQuickLoader") && object->property("status").toInt() == 2)
        return name();
    return {};
}

}  // namespace

QString QmlViewFixture::moving() const {
    // Objects still being built across frames (asynchronous loaders and delegates).
    if (QQmlIncubationController* incubation = m_view->engine()->incubationController();
        incubation && incubation->incubatingObjectCount() > 0)
        return QStringLiteral("%1 objects still being built").arg(incubation->incubatingObjectCount());
    // Parts near view waiting for a frame with time to build them.
    if (const int waiting = kx::NearViewGate::waitingCount(); waiting > 0)
        return QStringLiteral("%1 parts near view still to be built").arg(waiting);
    // Behaviors, animations and popups hang off the object tree; popups' items and
    // items made by views sit in the visual tree: walk both from the window's root.
    QList<QObject*> pending{m_view->contentItem()};
    QSet<QObject*> seen;
    while (!pending.isEmpty()) {
        QObject* object = pending.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        const QString what = movement(object);
        if (!what.isEmpty())
            return what;
        for (QObject* child : object->children())
            pending.append(child);
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : item->childItems())
                pending.append(child);
        }
    }
    return {};
}

bool QmlViewFixture::picturesLoaded() const {
    QList<QQuickItem*> pending{m_view->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        // Still loading; a picture far from view waits for a scroll by design.
        if (item->objectName() == QLatin1String("kx-network-image-picture") &&
            item->property("status").toInt() == 1 && kx::isNearView(*item))
            return false;
        pending.append(item->childItems());
    }
    return true;
}

void QmlViewFixture::settle(int timeoutMs) {
    if (!runUntil([this] { return moving().isEmpty(); }, timeoutMs))
        ADD_FAILURE() << "still moving after " << timeoutMs << " ms: " << moving().toStdString();
    // One more turn of the loop, then the frame that lays out and polishes the last values.
    runFor(20);
    waitForLayout(m_view.get());
}

QImage QmlViewFixture::shot() {
    settle();
    return m_view->grabWindow();
}

QString QmlViewFixture::grab(const QString& fileName) {
    const QImage image = shot();
    const QString path = outputPath(fileName);
    image.save(path);
    return path;
}

}  // namespace kxtest
