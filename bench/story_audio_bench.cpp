// Story chapter audio on the real libmpv (no sound device) from the stand-in service over
// plain HTTP on 127.0.0.1, every audio answer held back 100 ms: the gap between two parts
// (the end of one to the first moving position of the next), the first play of a new
// controller including the engine's creation, and the process's CPU while a part plays.
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "devservice/sample_audio.h"
#include "features/story/audio/mpv_story_audio_engine.h"
#include "features/story/audio/story_audio_controller.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kx;

namespace {

constexpr int benchDelayMs = 100;

QCoro::Task<> benchWait(int ms) {
    QTimer timer;
    timer.start(ms);
    co_await timer;
}

// Runs the loop until `done` holds, checking every 5 ms; false after `limitMs`.
QCoro::Task<bool> benchUntil(std::function<bool()> done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            co_return false;
        co_await benchWait(5);
    }
    co_return true;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

StoryAudioEngineFactory benchFactory() {
    return []() -> QCoro::Task<std::shared_ptr<StoryAudioEngine>> {
        MpvStoryAudioEngineOptions options;
        options.nullAudio = true;
        QCoro::Task<std::shared_ptr<MpvStoryAudioEngine>> making = MpvStoryAudioEngine::create(options);
        co_return co_await std::move(making);
    };
}

ChapterAudio benchAudio(const devservice::DevService& service, const QString& slug, int parts, double seconds) {
    ChapterAudio audio;
    audio.voice = QStringLiteral("lan");
    for (int i = 1; i <= parts; ++i)
        audio.parts.append(AudioPart{i, seconds,
                                     service.origin() +
                                         QStringLiteral("/api/v1/stories/%1/audio/1/lan/%2.wav").arg(slug).arg(i)});
    return audio;
}

// Every part of `audio` answers after the delay, whole (a scripted answer takes no ranges).
void holdBack(devservice::DevService& service, const ChapterAudio& audio, double seconds) {
    for (const AudioPart& part : audio.parts) {
        devservice::DevReply reply =
            devservice::devRangeReply(devservice::sineWav(440.0 * part.index, seconds), QByteArray(), "audio/wav");
        reply.delayMs = benchDelayMs;
        service.script("GET", QUrl(part.url).path(), reply);
    }
}

// Gaps between parts over one chapter, in microseconds.
QCoro::Task<std::vector<double>> partGaps(StoryAudioController& controller, const ChapterAudio& audio) {
    std::vector<double> gaps;
    QElapsedTimer ended;
    int endedPart = -1;
    bool done = false;
    controller.onEnded = [&done] { done = true; };
    const QList<ChapterAudio> chapter = {audio};
    QCoro::Task<> loading = controller.loadChapter(chapter, true, std::nullopt, std::nullopt);
    co_await std::move(loading);
    StoryAudioEngine* engine = controller.engine().get();
    const QMetaObject::Connection onEnd = QObject::connect(engine, &StoryAudioEngine::completed, [&](bool end) {
        if (end) {
            ended.start();
            // The controller heard the end first and is opening the next part already.
            endedPart = controller.partIndex() - (controller.loading() ? 1 : 0);
        }
    });
    const QMetaObject::Connection onMove = QObject::connect(&controller, &StoryAudioController::changed, [&] {
        if (endedPart >= 0 && controller.partIndex() == endedPart + 1 && controller.opened() &&
            controller.partPosition().count() > 0) {
            gaps.push_back(ended.nsecsElapsed() / 1000.0);
            endedPart = -1;
        }
    });
    QCoro::Task<bool> ending = benchUntil([&done] { return done; }, 120000);
    co_await std::move(ending);
    QObject::disconnect(onEnd);
    QObject::disconnect(onMove);
    co_return gaps;
}

QCoro::Task<int> runBench(devservice::DevService& service) {
    // Gaps: three chapters of six 2 s parts on one controller.
    const ChapterAudio gapAudio = benchAudio(service, QStringLiteral("sau-phan"), 6, 2);
    holdBack(service, gapAudio, 2);
    std::vector<double> gaps;
    {
        StoryAudioController controller(benchFactory(), std::make_shared<NoopStoryAudioKeepAlive>());
        for (int chapter = 0; chapter < 3; ++chapter) {
            QCoro::Task<std::vector<double>> timing = partGaps(controller, gapAudio);
            std::vector<double> some = co_await std::move(timing);
            gaps.insert(gaps.end(), some.begin(), some.end());
        }
        controller.dispose();
    }
    if (!gaps.empty())
        kxbench::report("gap between parts (end -> next position moves)", int(gaps.size()), kxbench::summarise(gaps));

    // First play: a new controller each time, its engine made by the first play.
    const ChapterAudio longAudio = benchAudio(service, QStringLiteral("dai"), 1, 30);
    holdBack(service, longAudio, 30);
    std::vector<double> firstPlays;
    for (int run = 0; run < 8; ++run) {
        StoryAudioController controller(benchFactory(), std::make_shared<NoopStoryAudioKeepAlive>());
        QCoro::Task<> loading = controller.loadChapter(QList<ChapterAudio>() << longAudio, false, std::nullopt, std::nullopt);
        co_await std::move(loading);
        QElapsedTimer clock;
        clock.start();
        QCoro::Task<> playing = controller.togglePlay();
        co_await std::move(playing);
        QCoro::Task<bool> moving = benchUntil([&] { return controller.partPosition().count() > 0; }, 20000);
        const bool moved = co_await std::move(moving);
        if (moved)
            firstPlays.push_back(clock.nsecsElapsed() / 1000.0);
        if (run == 0)
            std::printf("first play in this process (library opened too): %.1f ms\n", clock.nsecsElapsed() / 1e6);
        controller.dispose();
        co_await benchWait(200);
    }
    if (firstPlays.size() > 1)
        kxbench::report("first play with engine creation (runs 2..)", int(firstPlays.size()) - 1,
                        kxbench::summarise(std::vector<double>(firstPlays.begin() + 1, firstPlays.end())));

    // CPU while playing: 10 s in the middle of a 30 s part.
    {
        StoryAudioController controller(benchFactory(), std::make_shared<NoopStoryAudioKeepAlive>());
        QCoro::Task<> loading = controller.loadChapter(QList<ChapterAudio>() << longAudio, true, std::nullopt, std::nullopt);
        co_await std::move(loading);
        QCoro::Task<bool> starting = benchUntil([&] { return controller.partPosition().count() > 2000; }, 20000);
        co_await std::move(starting);
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = processCpuSeconds();
        co_await benchWait(10000);
        const double cpu = processCpuSeconds() - cpuBefore;
        const double share = 100.0 * cpu / (wall.nsecsElapsed() / 1e9);
        std::printf("CPU while playing (whole process, 10 s): %.2f %% of one core, still playing: %s\n", share,
                    controller.playing() ? "yes" : "no");
        controller.dispose();
    }
    co_return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir data;
    {
        QFile file(data.path() + QStringLiteral("/stories.json"));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("stories"), QJsonArray{}}}).toJson());
    }
    devservice::DevService service(devservice::DevServiceOptions{data.path(), QString()});
    if (service.listen(0) == 0)
        return 1;
    return QCoro::waitFor(runBench(service));
}
