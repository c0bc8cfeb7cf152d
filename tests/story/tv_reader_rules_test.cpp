// The TV reader's rules without a view: the select keys, the value cycle of the
// settings rows, the text's key table, the page step, and the TV bar's timeline step and
// keys over a controller on a scripted engine.
#include "features/story/audio/story_audio_controller.h"
#include "features/story/tv_reader_bar_state.h"
#include "features/story/tv_reader_controls.h"
#include "features/story/tv_reader_view_state.h"
#include "scripted_story_engine.h"
#include "test_support.h"
#include "ui/activation_keys.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

TEST(TvReaderControls, SelectKeysAreNeverSpace) {
    // The casts give the list a single element type: Qt's keys are enumerators and gameButtonAKey
    // is an int, and the list would not compile with both.
    for (const int key : {int(Qt::Key_Select), int(Qt::Key_Return), int(Qt::Key_Enter), kx::gameButtonAKey})
        EXPECT_TRUE(kx::isTvSelectKey(key)) << key;
    // Space is the one to watch here, since it commonly activates a button on a keyboard but must
    // not count as the remote's select key.
    for (const int key : {int(Qt::Key_Space), int(Qt::Key_Menu), int(Qt::Key_Escape), int(Qt::Key_Left), int(Qt::Key_A)})
        EXPECT_FALSE(kx::isTvSelectKey(key)) << key;
}

TEST(TvReaderControls, CycleWrapsBothWaysAndStartsOverFromAnUnlistedValue) {
    // The empty optional is a real entry, at index 0, and not a sign of a missing value. Stepping
    // back from it therefore wraps to 60.
    const QList<std::optional<int>> sleep{std::nullopt, 15, 30, 60};
    struct Case {
        std::optional<int> from;
        int step;
        std::optional<int> to;
    };
    // Listed values move by one place and wrap: 60 forward gives the empty entry, 30 back gives
    // 15. The value 45 is not in the list, so either direction lands on the first entry, not on
    // the neighbours 30 or 60.
    for (const Case& c : {Case{std::nullopt, 1, 15}, Case{std::nullopt, -1, 60}, Case{60, 1, std::nullopt},
                          Case{30, -1, 15}, Case{45, 1, std::nullopt}, Case{45, -1, std::nullopt}})
        EXPECT_EQ(kx::cycleValue(sleep, c.from, c.step), c.to) << c.from.value_or(-1) << " " << c.step;
    const QList<double> rates{0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    EXPECT_EQ(kx::cycleValue(rates, 2.0, 1), 0.75);
    EXPECT_EQ(kx::cycleValue(rates, 0.75, -1), 2.0);
    // 1.1 lies between 1.0 and 1.25, yet a step back gives 0.75, the first entry: an unlisted
    // value is not matched to the nearest one.
    EXPECT_EQ(kx::cycleValue(rates, 1.1, -1), 0.75);
}

TEST(TvReaderControls, TextStyleIsTheAppFamilyWithLineHeightOneAndAQuarter) {
    // Only the size is passed, so the weight and colour checked below are the defaults of
    // tvReaderText.
    const kx::TextStyle style = kx::tvReaderText(18);
    EXPECT_EQ(style.size, 18);
    EXPECT_EQ(style.weight, 400);
    EXPECT_EQ(style.color, 0xFFF4F2EDu);
    EXPECT_EQ(style.lineHeight, 1.25);
    EXPECT_EQ(kx::tvReaderText(16, 0xFFA4AEA7, 700).color, 0xFFA4AEA7u);
}

TEST(TvReaderTextKeys, TheKeyTable) {
    using A = kx::TvReaderKeyAction;
    // The other fact sets are copies of this one with a single field changed. Where a row's result
    // differs from the one for `middle`, that field is the cause.
    kx::TvReaderKeyFacts middle;  // a chapter with audio, scrolled half-way, neither end
    middle.content = true;
    middle.atTop = false;
    middle.atBottom = false;
    middle.hasAudio = true;
    middle.hasPrev = true;
    middle.hasNext = true;
    kx::TvReaderKeyFacts end = middle;
    end.atBottom = true;
    kx::TvReaderKeyFacts top = middle;
    top.atTop = true;
    kx::TvReaderKeyFacts loading = middle;
    loading.loading = true;
    kx::TvReaderKeyFacts silent = middle;
    silent.hasAudio = false;
    kx::TvReaderKeyFacts first = middle;
    first.hasPrev = false;
    kx::TvReaderKeyFacts last = middle;
    last.hasNext = false;
    // Default-built facts. The rows using them show that page keys are still taken, while arrows
    // and select are left alone.
    const kx::TvReaderKeyFacts none;  // nothing shown yet (nothing laid out)

    // `repeat` marks a key event sent by holding the key down. The result pairs the action with
    // whether the key was used up; an unused key goes on to focus movement or to an outer handler.
    struct Case {
        const char* what;
        int key;
        bool repeat;
        kx::TvReaderKeyFacts facts;
        kx::TvReaderKeyResult result;
    };
    // Two results without an action differ in effect. Down at the end is {none, false}, so the
    // focus may leave the text; Left on the first chapter is {none, true}, so the key is swallowed
    // and the focus stays. Holding works for scrolling and changing chapter, but a held select or
    // menu does nothing, or one long press would toggle again and again.
    const Case cases[] = {
        {"down scrolls", Qt::Key_Down, false, middle, {A::scrollDown, true}},
        {"down at the end moves focus on", Qt::Key_Down, false, end, {A::none, false}},
        {"page down at the end", Qt::Key_PageDown, false, end, {A::scrollDown, true}},
        {"up scrolls", Qt::Key_Up, true, middle, {A::scrollUp, true}},
        {"up at the start moves focus up", Qt::Key_Up, false, top, {A::none, false}},
        {"page up at the start", Qt::Key_PageUp, false, top, {A::scrollUp, true}},
        {"page keys before layout", Qt::Key_PageDown, false, none, {A::scrollDown, true}},
        {"arrows before layout", Qt::Key_Down, false, none, {A::none, false}},
        {"left without content", Qt::Key_Left, false, none, {A::none, false}},
        {"select without content", Qt::Key_Select, false, none, {A::none, false}},
        {"left", Qt::Key_Left, false, middle, {A::prev, true}},
        {"left held", Qt::Key_Left, true, middle, {A::prev, true}},
        {"right", Qt::Key_Right, false, middle, {A::next, true}},
        {"left on the first chapter", Qt::Key_Left, false, first, {A::none, true}},
        {"right on the last chapter", Qt::Key_Right, false, last, {A::none, true}},
        {"select plays", Qt::Key_Select, false, middle, {A::togglePlay, true}},
        {"return plays", Qt::Key_Return, false, middle, {A::togglePlay, true}},
        {"game A plays", kx::gameButtonAKey, false, middle, {A::togglePlay, true}},
        {"select repeat", Qt::Key_Select, true, middle, {A::none, false}},
        {"select while loading", Qt::Key_Enter, false, loading, {A::openPanel, true}},
        {"select without audio", Qt::Key_Select, false, silent, {A::openPanel, true}},
        {"space", Qt::Key_Space, false, middle, {A::none, false}},
        {"menu", Qt::Key_Menu, false, middle, {A::openPanel, true}},
        {"menu repeat", Qt::Key_Menu, true, middle, {A::none, false}},
        {"back", Qt::Key_Escape, false, middle, {A::none, false}},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and `what` names
        // the row that failed.
        const kx::TvReaderKeyResult got = kx::tvReaderTextKey(c.key, c.repeat, c.facts);
        EXPECT_EQ(got.action, c.result.action) << c.what;
        EXPECT_EQ(got.handled, c.result.handled) << c.what;
    }
}

// The arguments are the offset, the view's height, the lowest and highest offset, and the
// direction. In the last case the highest offset, -300, lies below the lowest, -20; the lowest
// wins, so short text stays at its start.
TEST(TvReaderTextKeys, APageIsFourFifthsOfTheViewWithinTheRange) {
    // 0.8 of 500 is 400, so 100 goes to 500, and the next line takes 500 back to 100.
    EXPECT_DOUBLE_EQ(kx::tvReaderScrollTarget(100, 500, -20, 3000, 1), 500);
    EXPECT_DOUBLE_EQ(kx::tvReaderScrollTarget(500, 500, -20, 3000, -1), 100);
    // 2900 + 400 would be 3300 and is held at 3000.
    EXPECT_DOUBLE_EQ(kx::tvReaderScrollTarget(2900, 500, -20, 3000, 1), 3000);
    // 100 - 400 would be -300 and is held at -20. The range may start below zero, so clamping at 0
    // would be wrong.
    EXPECT_DOUBLE_EQ(kx::tvReaderScrollTarget(100, 500, -20, 3000, -1), -20);
    // Text shorter than the view: the range is its start only.
    EXPECT_DOUBLE_EQ(kx::tvReaderScrollTarget(-20, 500, -20, -300, 1), -20);
}

// The place told after a page key: the paragraph at the top of the view (the heading's
// item counts as the first paragraph) and the end of the chapter.
TEST(TvReaderTextKeys, ThePlaceToldIsTheParagraphAtTheTopAndTheEnd) {
    struct Case {
        int firstItem;
        int paragraphs;
        bool atEnd;
        const char* told;
    };
    // Item 0 is the heading and item 1 the first paragraph, so both tell 1. Item 12 tells 12, and
    // item 41, past the last paragraph, is held at 40. The ending is added by the atEnd flag
    // alone, as item 33 shows.
    const Case cases[] = {
        {0, 40, false, "Đoạn 1 trên 40"},
        {1, 40, false, "Đoạn 1 trên 40"},
        {12, 40, false, "Đoạn 12 trên 40"},
        {33, 40, true, "Đoạn 33 trên 40, cuối chương"},
        {41, 40, true, "Đoạn 40 trên 40, cuối chương"},
        {0, 1, true, "Đoạn 1 trên 1, cuối chương"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::tvReaderPlaceText(c.firstItem, c.paragraphs, c.atEnd), QString::fromUtf8(c.told)) << c.told;
}

// Joins a real controller to the bar state and replaces only the engine, so a key can be followed
// from timelineKey() to the controller's position.
class TvReaderBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = std::make_unique<kx::StoryAudioController>(maker.factory(),
                                                                std::make_shared<kx::NoopStoryAudioKeepAlive>());
        // The bar gets a plain pointer and does not own the controller, which therefore has to
        // outlive it.
        bar.setController(controller.get());
    }
    // One recording of one part of `seconds`.
    void load(int seconds) {
        kx::ChapterAudio audio;
        audio.voice = "lan";
        audio.parts.append(kx::AudioPart{1, static_cast<double>(seconds), "https://a.vn/lan/1.mp3"});
        // Waits for the load to finish, so that the length is settled before a test presses a key.
        // With 0 seconds the total stays 0, which stands for an unknown length.
        kxtest::await(controller->loadChapter({audio}, true, std::nullopt, std::nullopt));
    }

    // The order of these members matters: they are destroyed from the last up, so the bar goes
    // before the controller it points to, and the controller before the maker of its engines.
    kxtest::ScriptedStoryEngineMaker maker;
    std::unique_ptr<kx::StoryAudioController> controller;
    kx::TvReaderBarState bar;
};

TEST(TvReaderBarStep, ATwentiethOfTheLengthAtLeastFifteenSeconds) {
    struct Case {
        qint64 totalMs;
        qint64 stepMs;
    };
    // A twentieth of 600000 is 30000. For 240000 it is 12000, which is raised to 15000, as is the
    // 0 of an unknown length. The two rules meet at 300000, so 320000 already gives 16000.
    for (const Case& c : {Case{600000, 30000}, Case{240000, 15000}, Case{0, 15000}, Case{320000, 16000},
                          Case{3600000, 180000}})
        EXPECT_EQ(kx::tvBarStepMs(c.totalMs), c.stepMs) << c.totalMs;
}

TEST_F(TvReaderBarTest, ArrowsSeekByTheStepOnlyWithAKnownLength) {
    load(0);
    ASSERT_EQ(controller->total(), 0ms);
    EXPECT_FALSE(bar.timelineKey(Qt::Key_Right)) << "left to focus traversal";
    EXPECT_FALSE(bar.timelineKey(Qt::Key_Left));
    // Gives a seek that was wrongly started time to reach the engine before its list is checked.
    kxtest::runFor(20);
    EXPECT_TRUE(maker.made.last()->seeks.isEmpty());

    load(600);  // 10 minutes
    EXPECT_EQ(bar.stepMs(), 30000);
    // The two presses come without a wait between them, so the second must build on the first
    // one's target: 0 + 30 + 30 = 60 s.
    EXPECT_TRUE(bar.timelineKey(Qt::Key_Right));
    EXPECT_TRUE(bar.timelineKey(Qt::Key_Right));
    ASSERT_TRUE(kxtest::runUntil([&] { return controller->position() == 60s; }));
    EXPECT_TRUE(bar.timelineKey(Qt::Key_Left));
    ASSERT_TRUE(kxtest::runUntil([&] { return controller->position() == 30s; }));
    // The spoken text follows the position after the step back, 60 - 30 = 30 s, and shows both
    // times as minutes and seconds.
    EXPECT_EQ(bar.timelineSpoken(), "Thanh tiến độ audio 0:30 trên 10:00");
    // Even with a known length the timeline uses only the side arrows here; up and select are
    // handed back for focus movement and activation.
    EXPECT_FALSE(bar.timelineKey(Qt::Key_Up));
    EXPECT_FALSE(bar.timelineKey(Qt::Key_Select));
}

}  // namespace
