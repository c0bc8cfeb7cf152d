/*
 * Ends the application through a replaceable handler. requestAppExit runs the one held by the
 * global container, and falls back to a queued quit when there is no container or when reading or
 * running the handler throws a std::exception.
 */
#include "ui/nav/app_exit.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcExit, "korvanta.exit")

void quitSoon() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace

const Provider<AppExit> appExitProvider("appExitProvider", [](Ref&) -> AppExit { return quitSoon; });

void requestAppExit() {
    if (ProviderContainer* container = ProviderContainer::global()) {
        try {
            container->read(appExitProvider)();
            return;
        } catch (const std::exception& e) {
            qCWarning(lcExit) << "exit handler failed:" << e.what();
        }
    }
    quitSoon();
}

}  // namespace kx
