#include "app/first_page_probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <ctime>
#include <memory>
#include <unistd.h>

namespace kx {

namespace {

// A page is on screen once the shell around the routed pages is visible.
bool showsPage(QQuickWindow& window) {
    const auto* shell = window.contentItem()->findChild<QQuickItem*>(QStringLiteral("app-shell"));
    return shell && shell->isVisible() && shell->width() > 0;
}

}  // namespace

double msSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name (which may hold spaces) start after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int startTimeField = 22 - 3;  // field 22, counted from field 3
    if (fields.size() <= startTimeField)
        return -1;
    const double startSec = fields.at(startTimeField).toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startSec) * 1000.0;
}

void traceStartup(const char* step) {
    static const bool tracing = !qEnvironmentVariableIsEmpty("KORVANTA_STARTUP_TRACE");
    if (tracing)
        QTextStream(stderr) << "start-up " << qRound(msSinceProcessStart()) << " ms: " << step << "\n";
}

void whenFirstPageShown(QQuickWindow& window, std::function<void()> then) {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window,
                                   [&window, connection, then = std::move(then)] {
                                       if (!*connection || !showsPage(window))
                                           return;
                                       QObject::disconnect(*connection);
                                       *connection = {};
                                       then();
                                   });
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
