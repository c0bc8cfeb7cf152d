#include "test_support.h"

#include <QDir>
#include <QEventLoop>

namespace kxtest {

bool runUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void runFor(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString outputPath(const QString& fileName) {
    // Runs of the suite side by side (scripts/loaded-tests) each name a folder of their own.
    const QString chosen = qEnvironmentVariable("KORVANTA_TEST_OUTPUT_DIR");
    const QString dir = chosen.isEmpty() ? QStringLiteral(KORVANTA_TEST_OUTPUT_DIR) : chosen;
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + fileName;
}

}  // namespace kxtest
