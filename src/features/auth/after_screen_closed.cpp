#include "features/auth/after_screen_closed.h"

#include "platform/provider/provider.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace kx {

namespace {

// An object that lives exactly as long as the container: a queued task checks it before
// touching the container.
const Provider<std::shared_ptr<QObject>> screenClosedLifeTokenProvider(
    "screenClosedLifeTokenProvider", [](Ref&) { return std::make_shared<QObject>(); });

}  // namespace

void runAfterScreenClosed(ProviderContainer* container, std::function<void(ProviderContainer&)> work) {
    if (!container || !QCoreApplication::instance())
        return;
    QPointer<QObject> alive;
    try {
        alive = container->read(screenClosedLifeTokenProvider).get();
    } catch (...) {
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), [alive, container, work = std::move(work)] {
        if (!alive)
            return;
        try {
            work(*container);
        } catch (...) {
        }
    });
}

}  // namespace kx
