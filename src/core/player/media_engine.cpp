#include "core/player/media_engine.h"

#include "platform/async/run_on_worker.h"

#include <QCoro/QCoroFuture>
#include <QFuture>

#include <clocale>

namespace kx {

namespace {

// UI thread only.
QFuture<const MpvApi*>& loading() {
    static QFuture<const MpvApi*> future;
    return future;
}

// A future that ended with an error counts as cancelled.
bool failed(const QFuture<const MpvApi*>& future) {
    return future.isFinished() && future.isCanceled();
}

}  // namespace

void initMediaEngine() {
    // The toolkit adopts the user's locale at start-up; number parsing inside the media
    // library must not see decimal commas.
    std::setlocale(LC_NUMERIC, "C");
}

void preloadMediaEngine() {
    QFuture<const MpvApi*>& future = loading();
    if (future.isValid() && !failed(future))
        return;
    future = runOnWorker([]() -> const MpvApi* { return &MpvLibrary::load(); });
}

QCoro::Task<const MpvApi*> mediaEngine() {
    preloadMediaEngine();
    QFuture<const MpvApi*> future = loading();
    try {
        co_return co_await future;
    } catch (const std::exception& e) {
        throw MediaEngineError(e.what());
    }
}

}  // namespace kx
