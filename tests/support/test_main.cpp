// Test main: a QGuiApplication on the offscreen platform, then every GoogleTest case,
// or with --kx-area=NAME only the cases written under tests/NAME/.
#include "area_filter.h"
#include "main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <clocale>

namespace {

// How many of the process's threads carry a name that starts with `prefix` (Linux).
int threadsNamed(const QByteArray& prefix) {
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith(prefix))
            ++count;
    }
    return count;
}

// The last tests' network pools finish their threads on the event loop, a little after
// they are destroyed; exiting before that lets such a thread run on while the statics
// it relies on are torn down.
void letNetworkThreadsEnd() {
    QElapsedTimer waited;
    waited.start();
    while (threadsNamed("QNetworkAccess") > 0 && waited.elapsed() < 10000) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // The app's data folder (its download lock, databases, caches of the web engine) is
    // this run's own: test programs run side by side, and one's lock or files must not
    // reach another's.
    QTemporaryDir dataHome(QDir::tempPath() + QStringLiteral("/korvanta-test-data-XXXXXX"));
    if (dataHome.isValid())
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    const std::string area = kxtest::takeAreaArgument(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!area.empty()) {
        const std::string filter = kxtest::areaFilter(*::testing::UnitTest::GetInstance(), area);
        if (filter.empty()) {
            fprintf(stderr, "no tests in area %s\n", area.c_str());
            return 1;
        }
        GTEST_FLAG_SET(filter, filter);
    }
    // The embed web view loads the web engine when a test first shows one; the engine
    // needs OpenGL contexts shared from before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    kx::prepareToolkit();
    const int failed = RUN_ALL_TESTS();
    letNetworkThreadsEnd();
    return failed;
}
