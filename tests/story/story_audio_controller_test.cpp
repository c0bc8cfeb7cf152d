// The story audio controller over a scripted engine: parts in order, one position
// across them, seeking, voices, the sleep timer, and what a late answer may still change.
#include "features/story/audio/story_audio_controller.h"
#include "platform/async/spawn.h"
#include "qt_printers.h"
#include "scripted_story_engine.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

using namespace kx;
using namespace std::chrono_literals;
using kxtest::ScriptedStoryEngine;

namespace {

ChapterAudio storyRecording(const QString& voice, QList<double> durations, double duration = 0) {
    ChapterAudio audio;
    audio.voice = voice;
    audio.name = voice.toUpper();
    audio.duration = duration;
    for (int i = 0; i < durations.size(); ++i)
        audio.parts.append(AudioPart{i + 1, durations[i], QStringLiteral("https://a.vn/%1/%2.mp3").arg(voice).arg(i)});
    return audio;
}

QString partUrl(const QString& voice, int index) {
    return QStringLiteral("https://a.vn/%1/%2.mp3").arg(voice).arg(index);
}

// A sleep timer the test fires.
struct FakeSleepTimer {
    std::chrono::milliseconds delay{0};
    std::function<void()> fire;
    QPointer<QObject> handle;
};

class StoryAudioControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StoryAudioControllerOptions options;
        options.now = [this] { return now; };
        options.startSleepTimer = [this](std::chrono::milliseconds delay, std::function<void()> fire) {
            auto handle = std::make_unique<QObject>();
            timers.append({delay, std::move(fire), handle.get()});
            return handle;
        };
        controller = std::make_unique<StoryAudioController>(maker.factory(), std::make_shared<NoopStoryAudioKeepAlive>(),
                                                            options);
        controller->onEnded = [this] { ++ended; };
    }

    ScriptedStoryEngine& engine() { return *maker.made.last(); }

    void load(QList<ChapterAudio> audios, bool autoplay = false) {
        kxtest::await(controller->loadChapter(std::move(audios), autoplay, std::nullopt, std::nullopt));
    }
    void run(QCoro::Task<> task) { kxtest::await(std::move(task)); }
    // Starts an operation that waits on the engine without waiting for it.
    bool started(QCoro::Task<> task) {
        auto done = std::make_shared<bool>(false);
        spawn(std::move(task), [done] { *done = true; }, [done](std::exception_ptr) { *done = true; });
        kxtest::runFor(20);
        return *done;
    }
    void settle() { kxtest::runFor(30); }

    // Opened and playing on part `index` at `positionMs` of voice `a` with 60 s parts.
    void playAt(int index, qint64 positionMs) {
        load({storyRecording("a", {60, 60, 60})}, true);
        if (index > 0)
            run(controller->seekTo(std::chrono::milliseconds(index * 60000 + positionMs)));
        Q_EMIT engine().position(positionMs);
        ASSERT_TRUE(controller->playing());
        ASSERT_TRUE(controller->opened());
    }

    kxtest::ScriptedStoryEngineMaker maker;
    QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(21, 0));
    QList<FakeSleepTimer> timers;
    std::unique_ptr<StoryAudioController> controller;
    int ended = 0;
};

TEST_F(StoryAudioControllerTest, SeekingAcrossParts) {
    struct Case {
        const char* name;
        bool playing;         // else paused on the open part
        qint64 atMs;          // position in part 0
        bool by;              // seekBy instead of seekTo
        qint64 targetMs;
        int part;
        qint64 partMs;
        bool opensAtOnce;     // a new open right after the seek
        qint64 engineSeekMs;  // -1: no engine seek
    };
    const Case cases[] = {
        {"paused, into part 2", false, 0, false, 130000, 2, 10000, false, -1},
        {"playing, into part 2", true, 0, false, 130000, 2, 10000, true, -1},
        {"within the open part", true, 0, false, 30000, 0, 30000, false, 30000},
        {"paused at 59 s, +15 s", false, 59000, true, 15000, 1, 14000, false, -1},
        {"beyond the end", true, 0, false, 500000, 2, 60000, true, -1},
        {"back 15 s at 5 s", true, 5000, true, -15000, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        playAt(0, c.atMs);
        if (!c.playing)
            run(controller->togglePlay());
        ASSERT_EQ(controller->playing(), c.playing);
        const int opensBefore = engine().opens.size();
        run(c.by ? controller->seekBy(std::chrono::milliseconds(c.targetMs))
                 : controller->seekTo(std::chrono::milliseconds(c.targetMs)));
        EXPECT_EQ(controller->partIndex(), c.part);
        EXPECT_EQ(controller->partPosition().count(), c.partMs);
        EXPECT_EQ(engine().opens.size(), opensBefore + (c.opensAtOnce ? 1 : 0));
        EXPECT_EQ(engine().seeks, c.engineSeekMs < 0 ? QList<qint64>() : QList<qint64>{c.engineSeekMs});
        if (c.opensAtOnce) {
            EXPECT_EQ(engine().opens.last().url, partUrl("a", c.part));
            EXPECT_EQ(engine().opens.last().startMs, c.partMs);
            EXPECT_TRUE(controller->playing());
        }
        if (!c.playing && c.part != 0) {
            // Nothing opened yet; play opens the found part there, not the paused one.
            EXPECT_FALSE(engine().running);
            run(controller->togglePlay());
            ASSERT_EQ(engine().opens.size(), opensBefore + 1);
            EXPECT_EQ(engine().opens.last().url, partUrl("a", c.part));
            EXPECT_EQ(engine().opens.last().startMs, c.partMs);
            EXPECT_TRUE(controller->playing());
        }
    }
}

TEST_F(StoryAudioControllerTest, VoiceChangeKeepsTheTimeInTheChapter) {
    load({storyRecording("a", {60, 60, 60}), storyRecording("b", {100, 100})}, true);
    run(controller->seekTo(130s));
    ASSERT_EQ(controller->partIndex(), 2);
    const int opens = engine().opens.size();
    run(controller->selectVoice("a"));  // already playing: nothing happens
    EXPECT_EQ(engine().opens.size(), opens);

    run(controller->selectVoice("b"));
    EXPECT_EQ(controller->current()->voice, "b");
    EXPECT_EQ(controller->partIndex(), 1);
    EXPECT_EQ(controller->partPosition(), 30s);
    ASSERT_EQ(engine().opens.size(), opens + 1);
    EXPECT_EQ(engine().opens.last().url, partUrl("b", 1));
    EXPECT_EQ(engine().opens.last().startMs, 30000);
    EXPECT_TRUE(controller->playing());
    EXPECT_EQ(controller->position(), 130s);
}

TEST_F(StoryAudioControllerTest, PartsPlayInOrderAndTheEndIsReportedOnce) {
    load({storyRecording("a", {60, 60, 60})}, true);
    for (int part = 0; part < 3; ++part) {
        ASSERT_EQ(engine().opens.size(), part + 1);
        EXPECT_EQ(engine().opens.last().url, partUrl("a", part));
        settle();
        Q_EMIT engine().duration(60000);
        Q_EMIT engine().position(59990);
        Q_EMIT engine().completed(true);
        settle();
    }
    EXPECT_EQ(ended, 1);
    Q_EMIT engine().completed(true);  // a repeated report of the same end
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(controller->playing());
    EXPECT_FALSE(controller->opened());
    EXPECT_EQ(controller->partIndex(), 2);
    EXPECT_EQ(controller->position(), 120s);
    // Play again opens the last part from its start.
    run(controller->togglePlay());
    EXPECT_EQ(engine().opens.last().url, partUrl("a", 2));
    EXPECT_EQ(engine().opens.last().startMs, 0);
}

// Whatever comes between an open and its answer, the player ends up silent or playing
// what the controller shows.
TEST_F(StoryAudioControllerTest, NothingUnwantedPlaysAfterAChangeDuringAnOpen) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(StoryAudioController&)> change;
        QString wanted;  // what may play afterwards; empty: nothing
    };
    const QList<ChapterAudio> next = {storyRecording("n", {60})};
    const Case cases[] = {
        {"chapter change", [next](StoryAudioController& c) { return c.loadChapter(next, false, {}, {}); }, ""},
        {"chapter change with autoplay",
         [next](StoryAudioController& c) { return c.loadChapter(next, true, {}, {}); }, partUrl("n", 0)},
        {"voice change", [](StoryAudioController& c) { return c.selectVoice("b"); }, partUrl("b", 0)},
        {"seek into another part", [](StoryAudioController& c) { return c.seekTo(130s); }, partUrl("a", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load({storyRecording("a", {60, 60, 60}), storyRecording("b", {90, 90})});
        run(controller->togglePlay());  // makes the engine
        run(controller->togglePlay());  // paused
        engine().holdOpens = true;
        ASSERT_FALSE(started(controller->retry()));
        ASSERT_TRUE(controller->loading());
        started(c.change(*controller));
        for (int i = 0; i < engine().opens.size(); ++i) {
            if (!engine().opens[i].done->isCompleted())
                engine().finishOpen(i);
            settle();
        }
        EXPECT_EQ(engine().running, !c.wanted.isEmpty());
        if (!c.wanted.isEmpty())
            EXPECT_EQ(engine().url, c.wanted);
        EXPECT_EQ(controller->playing(), engine().running);
        EXPECT_FALSE(controller->loading());
    }
}

TEST_F(StoryAudioControllerTest, EngineCreation) {
    load({storyRecording("a", {60})});
    // Two plays during a slow creation make one engine and one open.
    maker.hold = true;
    run(controller->setRate(1.5));
    EXPECT_FALSE(started(controller->togglePlay()));
    EXPECT_FALSE(started(controller->togglePlay()));
    maker.release->complete();
    settle();
    EXPECT_EQ(maker.calls, 1);
    ASSERT_EQ(maker.made.size(), 1);
    EXPECT_EQ(engine().opens.size(), 1);
    EXPECT_EQ(engine().rates, QList<double>{1.5});  // the new engine starts at the chosen rate

    // A failing creation shows the message; the next play tries again.
    SetUp();
    load({storyRecording("a", {60})});
    maker = {};
    maker.fail = true;
    run(controller->togglePlay());
    EXPECT_EQ(controller->error(), StoryAudioController::unsupportedMessage);
    EXPECT_EQ(controller->engine(), nullptr);
    EXPECT_FALSE(controller->loading());
    maker.fail = false;
    run(controller->togglePlay());
    EXPECT_EQ(maker.calls, 2);
    ASSERT_NE(controller->engine(), nullptr);
    EXPECT_EQ(controller->error(), std::nullopt);
    EXPECT_TRUE(controller->playing());
}

TEST_F(StoryAudioControllerTest, DisposeMidOpenOrMidCreationLeavesNothingPlaying) {
    load({storyRecording("a", {60})});
    run(controller->togglePlay());
    run(controller->togglePlay());
    engine().holdOpens = true;
    ASSERT_FALSE(started(controller->retry()));
    QSignalSpy changes(controller.get(), &StoryAudioController::changed);
    controller->dispose();
    settle();
    EXPECT_TRUE(engine().disposed);
    engine().finishOpen(engine().opens.size() - 1);
    Q_EMIT engine().position(1000);
    settle();
    EXPECT_EQ(changes.size(), 0);

    // An engine that arrives after dispose is disposed at once.
    SetUp();
    maker = {};
    maker.hold = true;
    load({storyRecording("a", {60})});
    started(controller->togglePlay());
    controller->dispose();
    maker.release->complete();
    settle();
    ASSERT_EQ(maker.made.size(), 1);
    EXPECT_TRUE(maker.made[0]->disposed);
    EXPECT_TRUE(maker.made[0]->opens.isEmpty());
}

TEST_F(StoryAudioControllerTest, SleepTimer) {
    load({storyRecording("a", {60, 60})}, true);
    controller->setSleepTimer(15);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0].delay, 15min);
    controller->setSleepTimer(30);  // replaces the 15-minute one
    EXPECT_TRUE(timers[0].handle.isNull());
    ASSERT_EQ(timers.size(), 2);
    EXPECT_EQ(timers[1].delay, 30min);
    EXPECT_EQ(controller->sleepMinutes(), 30);
    EXPECT_EQ(controller->sleepEndsAt(), now.addSecs(30 * 60));
    controller->setSleepTimer(std::nullopt);
    EXPECT_TRUE(timers[1].handle.isNull());
    EXPECT_EQ(controller->sleepEndsAt(), std::nullopt);

    // Firing while the next part loads: that part opens paused.
    controller->setSleepTimer(15);
    engine().holdOpens = true;
    Q_EMIT engine().completed(true);
    settle();
    ASSERT_TRUE(controller->loading());
    timers.last().fire();
    EXPECT_EQ(controller->sleepEndsAt(), std::nullopt);
    EXPECT_EQ(controller->sleepMinutes(), std::nullopt);
    engine().finishOpen(engine().opens.size() - 1);
    settle();
    EXPECT_TRUE(controller->opened());
    EXPECT_FALSE(controller->playing());
    EXPECT_FALSE(engine().running);
    EXPECT_EQ(controller->partIndex(), 1);

    // Firing while playing pauses; the place stays.
    run(controller->togglePlay());
    ASSERT_TRUE(engine().running);
    controller->setSleepTimer(60);
    timers.last().fire();
    settle();
    EXPECT_FALSE(engine().running);
    EXPECT_FALSE(controller->playing());
    EXPECT_EQ(controller->partIndex(), 1);
}

TEST_F(StoryAudioControllerTest, FailuresAndEdgeCases) {
    // No recording with parts: nothing to play.
    load({storyRecording("a", {}), storyRecording("b", {})});
    EXPECT_EQ(controller->current(), std::nullopt);
    EXPECT_EQ(controller->total(), 0ms);
    EXPECT_EQ(controller->position(), 0ms);
    run(controller->togglePlay());
    EXPECT_EQ(maker.calls, 0);

    // Lengths unknown in the list: the total is the engine's length of the part.
    load({storyRecording("a", {0, 0})}, true);
    settle();
    Q_EMIT engine().duration(42500);
    EXPECT_EQ(controller->total(), 42500ms);

    // A part that fails to load after its open: the message, the player paused, and
    // retry opens the same part at the same place.
    Q_EMIT engine().position(7000);
    Q_EMIT engine().errors("tcp: Connection refused");
    settle();
    EXPECT_EQ(controller->error(), StoryAudioController::cannotPlayMessage);
    EXPECT_FALSE(controller->playing());
    EXPECT_FALSE(engine().running);
    EXPECT_TRUE(controller->opened());
    const int opens = engine().opens.size();
    run(controller->retry());
    ASSERT_EQ(engine().opens.size(), opens + 1);
    EXPECT_EQ(engine().opens.last().url, partUrl("a", 0));
    EXPECT_EQ(engine().opens.last().startMs, 7000);
    EXPECT_EQ(controller->error(), std::nullopt);

    // An open the engine refuses: the message, the place kept.
    engine().failOpens = true;
    Q_EMIT engine().position(9000);
    run(controller->retry());
    EXPECT_EQ(controller->error(), StoryAudioController::cannotPlayMessage);
    EXPECT_EQ(controller->partPosition(), 9000ms);
    EXPECT_FALSE(controller->loading());
    EXPECT_FALSE(controller->playing());
    EXPECT_FALSE(controller->opened());

    // A pause the engine refuses: the message.
    engine().failOpens = false;
    run(controller->retry());
    ASSERT_TRUE(controller->playing());
    engine().failPauses = true;
    run(controller->togglePlay());
    EXPECT_EQ(controller->error(), StoryAudioController::cannotPlayMessage);
    EXPECT_FALSE(controller->playing());
}

}  // namespace
