// Frames libmpv decodes and draws per second through the OpenGL render API, as fast as it
// can (no clock, no audio), against the clip's own frame rate. Meant for Mesa's software
// renderer under Xvfb: bench/video_decode_rate.sh makes the clips and runs this.
// Usage: video_decode_rate_bench CLIP SOURCE_FPS [LABEL]
#include "core/player/media_engine.h"
#include "platform/media/mpv_gl_renderer.h"
#include "platform/media/mpv_player.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

using namespace kx;

namespace {

// `context` is the QOpenGLContext that `main` hands to the renderer along with this function.
// Lookups go through that context, so it has to outlive the renderer.
void* benchProcAddress(void* context, const char* name) {
    return reinterpret_cast<void*>(static_cast<QOpenGLContext*>(context)->getProcAddress(name));
}

// Runs a task to its end from plain code by turning the Qt event loop until the task reports back,
// then returns its value or rethrows its exception here.
template <typename T>
T benchAwait(QCoro::Task<T> task) {
    std::optional<T> out;
    std::exception_ptr failure;
    bool done = false;
    // The lambda captures nothing and takes everything as parameters: these live in the
    // coroutine's frame, while a capture would die with the temporary lambda at the first
    // suspension. The references stay valid because the loop below does not leave before
    // `finished` is set.
    [](QCoro::Task<T> inner, std::optional<T>& result, std::exception_ptr& error, bool& finished) -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(inner));
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    }(std::move(task), out, failure, done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*out);
}

// `std::optional<void>` cannot exist, so the task is wrapped in one that yields a dummy int; an
// exception still passes through.
void benchAwaitVoid(QCoro::Task<> task) {
    benchAwait([](QCoro::Task<> inner) -> QCoro::Task<int> {
        co_await std::move(inner);
        co_return 0;
    }(std::move(task)));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CLIP SOURCE_FPS [LABEL]\n", argv[0]);
        return 2;
    }
    const QString clip = QString::fromLocal8Bit(argv[1]);
    const double sourceFps = std::atof(argv[2]);
    const char* label = argc > 3 ? argv[3] : argv[1];

    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext gl;
    if (!gl.create() || !gl.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    // Needs the context made current above.
    QOpenGLFramebufferObject fbo(1920, 1080);

    const MpvApi* api = benchAwait(mediaEngine());
    initMediaEngine();
    MpvPlayerSetup setup;
    // "untimed" and "framedrop" off make mpv hand over frames without waiting for their time or
    // skipping late ones; "keep-open" off lets the file end, which stops the loop below.
    setup.optionsBeforeInit = {{"vo", "libmpv"}, {"ao", "null"}, {"audio", "no"}, {"untimed", "yes"},
                               {"video-sync", "display-desync"}, {"hwdec", "auto"}, {"load-scripts", "no"},
                               {"keep-open", "no"}, {"framedrop", "no"}};
    std::unique_ptr<MpvPlayer> player = benchAwait(MpvPlayer::create(*api, setup));

    std::atomic<bool> frameDue{false};
    MpvGlRenderer renderer(player->renderSource(), benchProcAddress, &gl, [&frameDue] { frameDue = true; });
    bool started = false;
    bool ended = false;
    QElapsedTimer clock;
    // Connected before `loadfile`, since waiting for that command already turns the event loop.
    QObject::connect(player.get(), &MpvPlayer::fileStarted, [&] {
        started = true;
        clock.start();
    });
    // An end reported before any start is ignored.
    QObject::connect(player.get(), &MpvPlayer::fileEnded, [&] { ended = started; });
    benchAwaitVoid(player->command({QStringLiteral("loadfile"), clip}));

    long frames = 0;
    qint64 lastFrameNs = 0;
    while (!ended) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Cleared before drawing, so a frame announced during the draw is kept for the next pass.
        if (frameDue.exchange(false)) {
            if (renderer.render(static_cast<int>(fbo.handle()), fbo.width(), fbo.height(), false) && started) {
                // Waits until the drawing is really done; otherwise queued commands would count as
                // finished frames.
                gl.functions()->glFinish();
                ++frames;
                lastFrameNs = clock.nsecsElapsed();
            }
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Time runs to the last counted frame, not to the end event. For example, 300 frames with the
    // last at 2 s give 150 fps, 5.00x a 30 fps source; no frames give 0.
    const double seconds = lastFrameNs / 1e9;
    const double fps = seconds > 0 ? frames / seconds : 0;
    std::printf("%-28s %5ld frames in %6.2f s  %7.1f fps  %5.2fx the source's %.0f fps\n", label, frames, seconds, fps,
                fps / sourceFps, sourceFps);
    player->dispose(std::chrono::milliseconds(0));
    return 0;
}
