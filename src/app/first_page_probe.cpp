#include "app/first_page_probe.h"

#include "platform/host_info/process_age.h"
#include "ui/network_image_item.h"
#include "ui/skeleton_item.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <memory>

namespace kx {

namespace {

// A page is on screen once the shell around the routed pages is visible.
bool showsPage(QQuickWindow& window) {
    const auto* shell = window.contentItem()->findChild<QQuickItem*>(QStringLiteral("app-shell"));
    return shell && shell->isVisible() && shell->width() > 0;
}

// Whether something seen in the window still waits: a placeholder, or a picture loading.
bool waitsInView(QQuickItem& item, const QRectF& window) {
    if (!item.isVisible() || item.opacity() <= 0)
        return false;
    const bool waiting = qobject_cast<SkeletonItem*>(&item) ||
                         (qobject_cast<NetworkImageItem*>(&item) &&
                          static_cast<NetworkImageItem&>(item).status() == NetworkImageItem::Loading);
    if (waiting && item.width() > 0 && item.height() > 0 &&
        item.mapRectToScene(QRectF(0, 0, item.width(), item.height())).intersects(window))
        return true;
    const QList<QQuickItem*> children = item.childItems();
    for (QQuickItem* child : children)
        if (waitsInView(*child, window))
            return true;
    return false;
}

// Whether an item of that name shows, looked for along the scene (a repeater's items are
// not the QObject children of their parent).
bool shows(const QQuickItem& item, QLatin1String name) {
    if (!item.isVisible())
        return false;
    if (item.objectName() == name)
        return true;
    const QList<QQuickItem*> children = item.childItems();
    for (const QQuickItem* child : children)
        if (shows(*child, name))
            return true;
    return false;
}

// The signed-in home has settled once its lists and its continue row show and nothing in
// view waits.
bool showsSettledHome(QQuickWindow& window) {
    QQuickItem& root = *window.contentItem();
    return showsPage(window) && shows(root, QLatin1String("home-list")) && shows(root, QLatin1String("home-continue-card")) &&
           !waitsInView(root, QRectF(QPointF(0, 0), window.size()));
}

// Calls `then` once, on the UI thread, after the first frame swapped whose sync found
// `shows` true. The scene is looked at while a frame syncs, when this thread waits (the
// render thread may swap frames of its own in between).
void whenFrameShows(QQuickWindow& window, std::function<bool(QQuickWindow&)> shows, std::function<void()> then) {
    struct Watch {
        std::atomic<bool> synced{false};
        std::atomic<bool> swapped{false};
        QMetaObject::Connection sync;
        QMetaObject::Connection swap;
        std::function<bool(QQuickWindow&)> shows;
        std::function<void()> then;
    };
    auto watch = std::make_shared<Watch>();
    watch->shows = std::move(shows);
    watch->then = std::move(then);
    watch->sync = QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [&window, watch] {
            if (!watch->synced && watch->shows(window))
                watch->synced = true;
        },
        Qt::DirectConnection);
    watch->swap = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&window, watch] {
            if (!watch->synced || watch->swapped.exchange(true))
                return;
            QMetaObject::invokeMethod(
                &window,
                [watch] {
                    QObject::disconnect(watch->sync);
                    QObject::disconnect(watch->swap);
                    watch->then();
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

}  // namespace

void traceStartup(const char* step) {
    static const bool tracing = !qEnvironmentVariableIsEmpty("KORVANTA_STARTUP_TRACE");
    if (tracing)
        QTextStream(stderr) << "start-up " << qRound(msSinceProcessStart()) << " ms: " << step << "\n";
}

void whenFirstPageShown(QQuickWindow& window, std::function<void()> then) {
    // The page counts as shown once a frame that holds it is swapped.
    whenFrameShows(window, showsPage, std::move(then));
}

void reportFirstPageWhenAsked(QQuickWindow& window) {
    if (qEnvironmentVariableIsEmpty("KORVANTA_QUIT_AFTER_FIRST_PAGE"))
        return;
    whenFirstPageShown(window, [] {
        traceStartup("first page on screen");
        QTextStream(stdout) << "first page after " << qRound(msSinceProcessStart()) << " ms\n";
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    });
}

void reportHomeSettledWhenAsked(QQuickWindow& window) {
    if (qEnvironmentVariableIsEmpty("KORVANTA_REPORT_HOME_SETTLED"))
        return;
    whenFrameShows(window, showsSettledHome, [] {
        QTextStream(stdout) << "home settled after " << qRound(msSinceProcessStart()) << " ms" << Qt::endl;
    });
}

}  // namespace kx
