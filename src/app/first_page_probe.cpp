#include "app/first_page_probe.h"

#include "platform/host_info/process_age.h"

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

}  // namespace

void traceStartup(const char* step) {
    static const bool tracing = !qEnvironmentVariableIsEmpty("KORVANTA_STARTUP_TRACE");
    if (tracing)
        QTextStream(stderr) << "start-up " << qRound(msSinceProcessStart()) << " ms: " << step << "\n";
}

void whenFirstPageShown(QQuickWindow& window, std::function<void()> then) {
    // The page counts as shown once a frame that holds it is swapped. The render thread
    // may swap frames of its own (an animator running there) after the page was made and
    // before it was synced; such a frame's signal, if it came to this thread, would find
    // the page already made. So the page is looked for while a frame syncs, when this
    // thread waits, and the first frame swapped after that sync is the page's.
    struct Watch {
        std::atomic<bool> synced{false};
        std::atomic<bool> swapped{false};
        QMetaObject::Connection sync;
        QMetaObject::Connection swap;
        std::function<void()> then;
    };
    auto watch = std::make_shared<Watch>();
    watch->then = std::move(then);
    watch->sync = QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [&window, watch] {
            if (!watch->synced && showsPage(window))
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

void reportFirstPageWhenAsked(QQuickWindow& window) {
    if (qEnvironmentVariableIsEmpty("KORVANTA_QUIT_AFTER_FIRST_PAGE"))
        return;
    whenFirstPageShown(window, [] {
        traceStartup("first page on screen");
        QTextStream(stdout) << "first page after " << qRound(msSinceProcessStart()) << " ms\n";
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    });
}

}  // namespace kx
