// The reader's audio bar over a controller on a scripted engine: the voice menu, taps,
// drags and slider values on the timeline (only with a known length, one seek at a
// drag's end), the sleep timer's minutes left, and a play button that does nothing
// while a part loads.
#include "features/story/audio/story_audio_controller.h"
#include "features/story/story_audio_bar_state.h"
#include "platform/async/spawn.h"
#include "scripted_story_engine.h"
#include "test_support.h"
#include "ui/kiem_geometry.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kx;
using namespace std::chrono_literals;

namespace {

class StoryAudioBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        StoryAudioControllerOptions options;
        options.now = [this] { return now; };
        options.startSleepTimer = [](std::chrono::milliseconds, std::function<void()>) {
            return std::make_unique<QObject>();
        };
        controller = std::make_unique<StoryAudioController>(maker.factory(), std::make_shared<NoopStoryAudioKeepAlive>(),
                                                            options);
        bar.setController(controller.get());
        bar.setClock([this] { return now; });
    }

    static ChapterAudio recording(const QString& voice, const QString& name, int parts) {
        ChapterAudio audio;
        audio.voice = voice;
        audio.name = name;
        for (int i = 1; i <= parts; ++i)
            audio.parts.append(AudioPart{i, 60, QStringLiteral("https://a.vn/%1/%2.mp3").arg(voice).arg(i)});
        return audio;
    }
    void load(QList<ChapterAudio> audios) {
        kxtest::await(controller->loadChapter(std::move(audios), true, std::nullopt, std::nullopt));
    }
    kxtest::ScriptedStoryEngine& engine() { return *maker.made.last(); }
    // The x of fraction `f` on a 400 wide timeline.
    static double xOf(double f) { return kiemX(f, 400, 22); }

    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(20, 0));
    kxtest::ScriptedStoryEngineMaker maker;
    std::unique_ptr<StoryAudioController> controller;
    StoryAudioBarState bar;
};

TEST_F(StoryAudioBarTest, WithoutAudioTheVoiceButtonReadsGiongWithAnEmptyMenu) {
    EXPECT_EQ(bar.voiceLabel(), "Giọng");
    EXPECT_TRUE(bar.voiceItems().isEmpty());
    // Recordings without parts are not offered; a nameless one shows its key.
    ChapterAudio empty = recording("x", "X", 0);
    load({recording("lan", "", 2), empty, recording("minh", "Minh", 1)});
    EXPECT_EQ(bar.voiceLabel(), "lan");
    const QVariantList items = bar.voiceItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toMap()["label"], "lan");
    EXPECT_TRUE(items[0].toMap()["ticked"].toBool());
    EXPECT_EQ(items[1].toMap()["value"], "minh");
    EXPECT_FALSE(items[1].toMap()["ticked"].toBool());
    QSignalSpy picked(&bar, &StoryAudioBarState::voicePicked);
    bar.chooseVoice("minh");
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].toString(), "minh");
}

TEST_F(StoryAudioBarTest, TheTimelineSeeksOnlyWithAKnownLength) {
    // Nothing known of the length: taps and drags do nothing.
    ChapterAudio unknown = recording("lan", "Lan", 1);
    unknown.parts[0].duration = 0;
    load({unknown});
    ASSERT_EQ(controller->total(), 0ms);
    bar.tapAt(xOf(0.5), 400);
    bar.dragTo(xOf(0.3), 400);
    bar.dragEnd();
    bar.seekToSec(20);
    kxtest::runFor(20);
    EXPECT_TRUE(engine().seeks.isEmpty());
    EXPECT_EQ(controller->position(), 0ms);
    EXPECT_EQ(bar.played(), 0);
    // As a slider it has no range yet.
    EXPECT_EQ(bar.totalSec(), 0);
    EXPECT_EQ(bar.positionSec(), 0);

    load({recording("lan", "Lan", 2)});  // 120 s
    const qint64 total = controller->total().count();
    ASSERT_EQ(total, 120000);
    bar.tapAt(xOf(0.5), 400);
    kxtest::runFor(20);
    EXPECT_NEAR(double(controller->position().count()), total / 2.0, 1);
    EXPECT_EQ(bar.totalSec(), 120);
    EXPECT_NEAR(bar.positionSec(), 60, 0.01);

    // The slider set by the keyboard or a screen reader seeks, kept within the length.
    bar.seekToSec(90);
    kxtest::runFor(20);
    EXPECT_NEAR(double(controller->position().count()), 90000, 1);
    EXPECT_NEAR(bar.positionSec(), 90, 0.01);
    bar.seekToSec(-5);
    kxtest::runFor(20);
    EXPECT_EQ(controller->position(), 0ms);
    bar.tapAt(xOf(0.5), 400);
    kxtest::runFor(20);

    // A drag shows where the pointer is and seeks once, at its end, also when it ends
    // where it began.
    const int seeks = engine().seeks.size() + int(engine().opens.size());
    bar.dragTo(xOf(0.25), 400);
    EXPECT_NEAR(double(bar.shownMs()), total * 0.25, 1);
    EXPECT_EQ(bar.positionLabel(), "0:30");
    bar.dragTo(xOf(0.25), 400);
    kxtest::runFor(20);
    EXPECT_EQ(engine().seeks.size() + int(engine().opens.size()), seeks);
    bar.dragEnd();
    kxtest::runFor(20);
    EXPECT_EQ(engine().seeks.size() + int(engine().opens.size()), seeks + 1);
    EXPECT_NEAR(double(controller->position().count()), total * 0.25, 1);
}

TEST_F(StoryAudioBarTest, SleepMinutesLeftRoundUp) {
    load({recording("lan", "Lan", 1)});
    controller->setSleepTimer(30);
    const auto cancelItem = [&] { return bar.moreItems().last().toMap(); };
    struct Case {
        qint64 secondsLeft;
        const char* label;
    };
    for (const Case& c : {Case{90, "Hủy hẹn giờ (còn 2 phút)"}, Case{30, "Hủy hẹn giờ (còn 1 phút)"},
                          Case{-5, "Hủy hẹn giờ (còn 1 phút)"}, Case{30 * 60, "Hủy hẹn giờ (còn 30 phút)"}}) {
        bar.setClock([this, c] { return controller->sleepEndsAt()->addSecs(-c.secondsLeft); });
        EXPECT_EQ(cancelItem()["label"], c.label) << c.secondsLeft;
        EXPECT_EQ(cancelItem()["value"], "sleep-off");
    }
    const QVariantList items = bar.moreItems();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[3].toMap()["label"], "Hẹn giờ tắt sau 30 phút");
    EXPECT_TRUE(items[3].toMap()["ticked"].toBool());
    EXPECT_FALSE(items[2].toMap()["ticked"].toBool());
    bar.chooseMore("sleep-off");
    EXPECT_FALSE(bar.sleepRunning());
    EXPECT_EQ(bar.moreItems().size(), 5);
    bar.chooseMore("sleep-60");
    EXPECT_EQ(controller->sleepMinutes(), 60);
    QSignalSpy autoNext(&bar, &StoryAudioBarState::autoNextPicked);
    bar.chooseMore("auto");
    ASSERT_EQ(autoNext.size(), 1);
    EXPECT_FALSE(autoNext[0][0].toBool());  // on by default, so the pick turns it off
}

TEST_F(StoryAudioBarTest, PlayDoesNothingWhileAPartLoads) {
    load({recording("lan", "Lan", 1)});
    engine().holdOpens = true;
    auto loading = std::make_shared<bool>(true);
    spawn(controller->loadChapter({recording("minh", "Minh", 1)}, true, std::nullopt, std::nullopt),
          [loading] { *loading = false; }, [loading](std::exception_ptr) { *loading = false; });
    ASSERT_TRUE(kxtest::runUntil([&] { return controller->loading(); }));
    EXPECT_TRUE(bar.loading());
    bar.togglePlay();
    kxtest::runFor(20);
    engine().finishOpen(int(engine().opens.size()) - 1);
    ASSERT_TRUE(kxtest::runUntil([&] { return !*loading; }));
    // The autoplay started it; the inert tap did not pause it again.
    EXPECT_TRUE(controller->playing());
    EXPECT_EQ(bar.playSpoken(), "Tạm dừng");
}

}  // namespace
