// Under AddressSanitizer: a libmpv player disposed twice (and then destroyed) releases its
// handle exactly once and touches no freed memory. Exit 0 on success, 1 on a wrong count;
// the sanitizer ends the program on a memory fault.
#include "platform/media/mpv_library.h"
#include "platform/media/mpv_player.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <clocale>
#include <cstdio>
#include <memory>

using namespace kx;

namespace {

bool disposeAsanWait(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const MpvApi& api = MpvLibrary::load();
    MpvPlayerSetup setup;
    setup.optionsBeforeInit = {{"vid", "no"}, {"ao", "null"}, {"load-scripts", "no"}};
    setup.observed = {"pause", "idle-active"};
    std::unique_ptr<MpvPlayer> player;
    bool failed = false;
    [](const MpvApi& mpv, MpvPlayerSetup s, std::unique_ptr<MpvPlayer>& out, bool& failure) -> QCoro::Task<> {
        try {
            out = co_await MpvPlayer::create(mpv, s);
        } catch (const std::exception&) {
            failure = true;
        }
    }(api, setup, player, failed);
    if (!disposeAsanWait([&] { return player != nullptr || failed; }, 10000) || failed) {
        std::fprintf(stderr, "no player\n");
        return 1;
    }
    const int before = MpvPlayer::destroyedHandles();
    player->dispose(std::chrono::milliseconds(0));
    player->dispose(std::chrono::milliseconds(0));
    player.reset();  // the destructor disposes a third time
    disposeAsanWait([&] { return MpvPlayer::destroyedHandles() > before; }, 10000);
    disposeAsanWait([] { return false; }, 300);
    const int released = MpvPlayer::destroyedHandles() - before;
    std::printf("handles released: %d\n", released);
    return released == 1 ? 0 : 1;
}
