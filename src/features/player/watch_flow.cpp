/*
 * Starts detached coroutines and turns whatever they throw into warnings that share one rate
 * limit.
 */
#include "features/player/watch_flow.h"

#include "platform/async/spawn.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(watchScreenLog, "kx.player.watch")

}  // namespace

void watchLogThrottled(const QString& what) {
    static QElapsedTimer last;
    // The second counts from the last line written, not the last attempt: calls at 0, 400 and 1100
    // ms log the first and third. One clock serves all callers, so a different message inside that
    // second is dropped too.
    if (last.isValid() && last.elapsed() < 1000)
        return;
    last.start();
    qCWarning(watchScreenLog) << what;
}

void watchRunDetached(QCoro::Task<> task, const char* what) {
    // The handler keeps only the pointer, so `what` must outlive the task, as a string literal
    // does.
    spawn(std::move(task), [] {}, [what](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            watchLogThrottled(QStringLiteral("%1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
        } catch (...) {
            watchLogThrottled(QStringLiteral("%1 failed").arg(QLatin1String(what)));
        }
    });
}

}  // namespace kx
