// The libmpv story engine (no sound device) against the stand-in service over TLS, and
// the controller playing a chapter through it.
#include "core/player/media_engine.h"
#include "features/story/audio/story_audio_controller.h"
#include "platform/media/mpv_player.h"
#include "qt_printers.h"
#include "story_audio_service.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>

using namespace kx;
using namespace std::chrono_literals;
using kxtest::await;
using kxtest::runUntil;

namespace {

// What one engine reported.
struct StoryEngineLog {
    // Times are in milliseconds. Each list grows in arrival order, so first() and last() give the
    // earliest and latest report since the list was last cleared.
    QList<qint64> positions;
    QList<qint64> durations;
    QList<bool> completions;
    QList<bool> playing;
    QStringList errors;

    // Records only what is emitted from here on, so each test builds its log before it calls
    // open().
    explicit StoryEngineLog(StoryAudioEngine& engine) {
        QObject::connect(&engine, &StoryAudioEngine::position, [this](qint64 ms) { positions.append(ms); });
        QObject::connect(&engine, &StoryAudioEngine::duration, [this](qint64 ms) { durations.append(ms); });
        QObject::connect(&engine, &StoryAudioEngine::completed, [this](bool v) { completions.append(v); });
        QObject::connect(&engine, &StoryAudioEngine::playing, [this](bool v) { playing.append(v); });
        QObject::connect(&engine, &StoryAudioEngine::errors, [this](const QString& t) { errors.append(t); });
    }
    // The lists only grow unless a test clears them, so two equal sums mean that no signal arrived
    // in between.
    int events() const {
        return positions.size() + durations.size() + completions.size() + playing.size() + errors.size();
    }

private:
    StoryEngineLog() = default;
};

class MpvStoryAudioEngineTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the request log holds only that test's
    // requests. The checks on requestLog() below depend on this.
    kxtest::StoryAudioService stand;
};

TEST_F(MpvStoryAudioEngineTest, OpensAtTheStartPositionAndReportsTheEnd) {
    const auto engine = kxtest::StoryAudioService::engine();
    StoryEngineLog log(*engine);
    // The part is 12 s long, so a start at 9 s leaves about 3 s to play.
    await(engine->open(stand.partUrl("mot-phan", 1), true, 9s));
    EXPECT_EQ(log.playing, QList<bool>{true});
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(runUntil([&] { return log.completions.contains(true); }));
    // The 3 s left plus 1.5 s of slack. An engine that ignored the start position would need 12 s
    // and miss this limit.
    EXPECT_LT(clock.elapsed(), 4500);
    ASSERT_FALSE(log.positions.isEmpty());
    // Even the first report must lie at or after the start: a brief 0 before the jump to 9 s would
    // fail here.
    EXPECT_GE(log.positions.first(), 9000);
    EXPECT_EQ(log.durations.last(), 12000);
    // About ten positions a second, not one per audio frame.
    EXPECT_LT(log.positions.size(), clock.elapsed() / 100 + 4);
    ASSERT_FALSE(log.playing.isEmpty());
    EXPECT_FALSE(log.playing.last());  // the player rests paused at the end

    // The same file again from its start: its length and its end are reported anew.
    const int ends = log.completions.count(true);
    // The completions are kept, because the second end is recognised by its count rising above
    // `ends`. Positions and durations are emptied so that the waits below cannot be met by values
    // from the first run.
    log.positions.clear();
    log.durations.clear();
    await(engine->open(stand.partUrl("mot-phan", 1), true, 0s));
    ASSERT_TRUE(runUntil([&] { return !log.positions.isEmpty() && !log.durations.isEmpty(); }));
    EXPECT_LT(log.positions.first(), 1000);
    EXPECT_EQ(log.durations.first(), 12000);
    // Leaves half a second to play, so the second end comes without waiting out the whole part.
    await(engine->seek(11500ms));
    ASSERT_TRUE(runUntil([&] { return log.completions.count(true) > ends; }));
    // The service was asked in byte ranges.
    bool ranged = false;
    for (const devservice::DevRequest& r : stand.service->requestLog())
        ranged = ranged || r.hasHeader("range");
    EXPECT_TRUE(ranged);
}

TEST_F(MpvStoryAudioEngineTest, RateAboveZeroOnly) {
    const auto engine = kxtest::StoryAudioService::engine();
    await(engine->setRate(1.25));
    // 1.25 has an exact binary form, so comparing the doubles for equality is sound here.
    EXPECT_EQ(await(engine->speedText()).toDouble(), 1.25);
    try {
        await(engine->setRate(0));
        ADD_FAILURE() << "rate 0 accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Must be greater than 0.0");
    }
    // The refused rate must leave the earlier one in force.
    EXPECT_EQ(await(engine->speedText()).toDouble(), 1.25);
}

TEST_F(MpvStoryAudioEngineTest, AFileThatFailsToLoadArrivesOnErrorsAfterTheOpen) {
    // Two ways to fail: a part number other than the one the tests above play, and an address
    // whose connection is refused. Neither may make open() throw.
    const QString urls[] = {stand.partUrl("mot-phan", 7), kxtest::StoryAudioService::refusedUrl()};
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        // A fresh engine and log for each address, so an error from the first cannot satisfy the
        // wait for the second.
        const auto engine = kxtest::StoryAudioService::engine();
        StoryEngineLog log(*engine);
        await(engine->open(url, true, 0s));  // taken, not yet loaded
        EXPECT_TRUE(runUntil([&] { return !log.errors.isEmpty(); }));
        await(engine->dispose());
    }
}

TEST_F(MpvStoryAudioEngineTest, TwoEnginesAreIndependentPlayers) {
    const auto first = kxtest::StoryAudioService::engine();
    const auto second = kxtest::StoryAudioService::engine();
    StoryEngineLog firstLog(*first);
    StoryEngineLog secondLog(*second);
    await(first->open(stand.partUrl("mot-phan", 1), true, 0s));
    await(second->open(stand.partUrl("mot-phan", 1), true, 0s));
    // Both logs need at least one position before last() may be called on them below.
    ASSERT_TRUE(runUntil([&] { return !firstLog.positions.isEmpty() && !secondLog.positions.isEmpty(); }));
    await(first->pause());
    // Lets reports already on their way at the pause arrive before the resting position is
    // sampled.
    kxtest::runFor(300);
    const qint64 firstAt = firstLog.positions.last();
    const qint64 secondAt = secondLog.positions.last();
    kxtest::runFor(700);
    EXPECT_EQ(firstLog.positions.last(), firstAt);
    // The second engine plays on for about 700 ms. Asking for more than 300 leaves room for the
    // spacing between reports and for a slow machine.
    EXPECT_GT(secondLog.positions.last(), secondAt + 300);

    // The codec library's report of a refused connection reaches every player; only the
    // one that asked counts it.
    await(first->open(kxtest::StoryAudioService::refusedUrl(), true, 0s));
    ASSERT_TRUE(runUntil([&] { return !firstLog.errors.isEmpty(); }));
    // An absence can't be waited for, so this gives a stray report half a second to reach the
    // second log.
    kxtest::runFor(500);
    EXPECT_TRUE(secondLog.errors.isEmpty()) << secondLog.errors.join(" | ").toStdString();
}

TEST_F(MpvStoryAudioEngineTest, DisposeReleasesThePlayerAtOnce) {
    const auto engine = kxtest::StoryAudioService::engine();
    StoryEngineLog log(*engine);
    await(engine->open(stand.partUrl("mot-phan", 1), true, 0s));
    ASSERT_TRUE(runUntil([&] { return !log.positions.isEmpty(); }));
    // The counter is static and so covers every player in the process, which is why only its rise
    // after this point is meaningful.
    const int destroyed = MpvPlayer::destroyedHandles();
    await(engine->dispose());
    // Sampled as soon as dispose() has finished; the check after the pause below then shows that
    // nothing more was emitted.
    const int eventsAtDispose = log.events();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(runUntil([&] { return MpvPlayer::destroyedHandles() > destroyed; }));
    EXPECT_LT(clock.elapsed(), 1000);
    kxtest::runFor(300);
    EXPECT_EQ(log.events(), eventsAtDispose);
    try {
        await(engine->play());
        ADD_FAILURE() << "a disposed engine played";
    } catch (const MpvError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("disposed"));
    }
}

// Only an audio output that opens makes an engine. Where none opens the controller says
// the device cannot play, instead of running a clock over silence, asks the service for
// nothing, and tries again on the next play.
TEST_F(MpvStoryAudioEngineTest, OnlyAnAudioOutputThatOpensMakesAnEngine) {
    QTemporaryDir dir;
    using Options = QList<QPair<QByteArray, QByteArray>>;
    // The folder "missing" is never created, so the output file cannot be opened. The controller
    // part below uses the same options.
    const Options none = {{"ao", "pcm"}, {"ao-pcm-file", dir.filePath("missing/out.wav").toUtf8()}};
    struct Output {
        const char* name;
        Options options;
        bool opens;
    };
    const Output outputs[] = {
        {"null", {{"ao", "null"}}, true},
        {"a file", {{"ao", "pcm"}, {"ao-pcm-file", dir.filePath("out.wav").toUtf8()}}, true},
        {"a file in a missing folder", none, false},
    };
    const auto maker = [](Options output) {
        MpvStoryAudioEngineOptions options;
        options.audioOutput = std::move(output);
        options.tlsCaFile = kxtest::testTls().caPath;
        return MpvStoryAudioEngine::create(options);
    };
    // Both outcomes are checked: a created engine must belong to a row with `opens` true, a
    // MediaEngineError to one with it false.
    for (const Output& output : outputs) {
        SCOPED_TRACE(output.name);
        try {
            const std::shared_ptr<MpvStoryAudioEngine> engine = await(maker(output.options));
            EXPECT_TRUE(output.opens);
            await(engine->dispose());
        } catch (const MediaEngineError&) {
            EXPECT_FALSE(output.opens);
        }
    }

    int attempts = 0;
    StoryAudioController controller(
        [&] {
            // Counts requests for an engine, not engines made. The final value of 2 shows that
            // each play asked once and that loading the chapter asked for none.
            ++attempts;
            // Converts the task to one yielding the base type. The making task is passed as a
            // parameter because a coroutine keeps its parameters in its own frame, while captures
            // would die with this temporary lambda at its first suspension.
            return [](QCoro::Task<std::shared_ptr<MpvStoryAudioEngine>> making)
                       -> QCoro::Task<std::shared_ptr<StoryAudioEngine>> { co_return co_await std::move(making); }(
                           maker(none));
        },
        std::make_shared<NoopStoryAudioKeepAlive>());
    ChapterAudio audio;
    audio.voice = "lan";
    audio.parts.append(AudioPart{1, 12, stand.partUrl("mot-phan", 1)});
    // Autoplay is off, so the first attempt to make an engine comes from togglePlay().
    await(controller.loadChapter({audio}, false, std::nullopt, std::nullopt));
    await(controller.togglePlay());
    EXPECT_EQ(controller.error(), StoryAudioController::unsupportedMessage);
    EXPECT_FALSE(controller.playing());
    EXPECT_FALSE(controller.loading());
    EXPECT_FALSE(controller.opened());
    EXPECT_EQ(controller.engine(), nullptr);
    EXPECT_TRUE(stand.service->requestLog().isEmpty());
    await(controller.togglePlay());
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(controller.error(), StoryAudioController::unsupportedMessage);
}

TEST_F(MpvStoryAudioEngineTest, TheControllerPlaysThePartsInOrder) {
    StoryAudioController controller(
        [] { return []() -> QCoro::Task<std::shared_ptr<StoryAudioEngine>> { co_return kxtest::StoryAudioService::engine(); }(); },
        std::make_shared<NoopStoryAudioKeepAlive>());
    int ended = 0;
    controller.onEnded = [&] { ++ended; };
    ChapterAudio audio;
    audio.voice = "lan";
    // Part numbers start at 1, but partIndex() counts from 0, hence the expected {0, 1, 2} further
    // down.
    for (int i = 1; i <= 3; ++i)
        audio.parts.append(AudioPart{i, 3, stand.partUrl("ba-phan", i)});
    QList<int> partsHeard;
    QMap<int, qint64> reached;  // the furthest position heard in each part
    // changed fires many times within a part, so an index is added only when it differs from the
    // last one. A jump back to an earlier part would therefore show up as an extra entry.
    QObject::connect(&controller, &StoryAudioController::changed, [&] {
        if (controller.playing() && (partsHeard.isEmpty() || partsHeard.last() != controller.partIndex()))
            partsHeard.append(controller.partIndex());
        if (controller.opened())
            reached[controller.partIndex()] =
                std::max<qint64>(reached.value(controller.partIndex()), controller.partPosition().count());
    });
    QElapsedTimer clock;
    clock.start();
    await(controller.loadChapter({audio}, true, std::nullopt, std::nullopt));
    EXPECT_EQ(controller.total(), 9s);
    ASSERT_TRUE(runUntil([&] { return ended > 0; }, 30000));
    // In time: without a sound device the player counts a part as played once its
    // last samples are in its (simulated) output buffer, a few hundred ms early.
    EXPECT_GE(clock.elapsed(), 7000);
    // A part that never opened has no entry and reads as 0. Each part is 3 s long, so 2000 leaves
    // a second for the early end and the gaps between reports.
    for (int part = 0; part < 3; ++part)
        EXPECT_GE(reached.value(part), 2000) << part;
    // Time for a second, unwanted onEnded call to show itself.
    kxtest::runFor(300);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(partsHeard, (QList<int>{0, 1, 2}));
    // After the end the controller rests at the start of the last part: 3 s + 3 s = 6 s, not the
    // total of 9 s.
    EXPECT_EQ(controller.position(), 6s);
    // One part may take several range requests, so repeats in a row are folded into one. Requests
    // that alternated between parts would still appear as extra entries.
    QList<QString> asked;
    for (const devservice::DevRequest& r : stand.service->requestLog())
        if (asked.isEmpty() || asked.last() != r.path)
            asked.append(r.path);
    EXPECT_EQ(asked, (QList<QString>{"/api/v1/stories/ba-phan/audio/1/lan/1.wav", "/api/v1/stories/ba-phan/audio/1/lan/2.wav",
                                     "/api/v1/stories/ba-phan/audio/1/lan/3.wav"}));
    // The slot above captures locals that are destroyed before the controller, so it is disposed
    // while they still exist.
    controller.dispose();
}

}  // namespace

namespace {

// shared_ptr equality compares addresses, so these checks demand the very same object on a
// repeated read and from a separate container, not merely another hook of the same type.
TEST(StoryAudioProviders, TheKeepAliveHookIsOneConstant) {
    ProviderContainer first;
    ProviderContainer second;
    const std::shared_ptr<const StoryAudioKeepAlive> hook = first.read(storyAudioKeepAliveProvider);
    ASSERT_NE(hook, nullptr);
    EXPECT_NE(dynamic_cast<const NoopStoryAudioKeepAlive*>(hook.get()), nullptr);
    EXPECT_EQ(first.read(storyAudioKeepAliveProvider), hook);
    EXPECT_EQ(second.read(storyAudioKeepAliveProvider), hook);
}

}  // namespace
