// The free HD desktop player page over a fake desktop engine: the shared player stopped
// at set-up, the fall-back through the stream sources on engine errors only while the
// page is shown, the server label that follows the source on show, and the position
// kept for the run when the page is left and the episode opened again.
#include "../player_blocks/status_engine_fake.h"
#include "core/player/player_event.h"
#include "features/free_hd/free_hd_desktop_player_page.h"
#include "features/free_hd/free_hd_resume_memory.h"
#include "services/player/desktop_player_engine_provider.h"
#include "services/player/shared_player_controller.h"
#include "services/player/win_player_screen.h"
#include "test_support.h"

#include <QQuickItem>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

// Records what it is asked to open.
class FreeHdOpenRecorder : public kxtest::StatusEngineFake {
public:
    QCoro::Task<> open(kx::PlaybackRequest request) override {
        opened.push_back(std::move(request));
        co_return;
    }
    void report(const kx::PlayerEvent& event) { emit events(event); }
    std::vector<kx::PlaybackRequest> opened;
};

kx::FreeHdPlayerArgs freeHdThreeStreams(int initialIndex) {
    QList<kx::FreeHdSource> sources;
    for (const char* server : {"A", "B", "C"})
        sources.push_back({server, kx::FreeHdSourceKind::m3u8, QStringLiteral("https://%1.test/tap.m3u8").arg(server)});
    return {"kiem-anh", "7", "Kiếm Ảnh", "Tập 7", sources, initialIndex};
}

class FreeHdDesktopPlayerTest : public ::testing::Test {
protected:
    FreeHdOpenRecorder* engine() {
        return dynamic_cast<FreeHdOpenRecorder*>(container.read(kx::desktopPlayerEngineProvider).get());
    }
    kx::ProviderContainer container{{kx::desktopPlayerEngineFactoryProvider.overrideWithValue(
        [](kx::Ref&) -> std::unique_ptr<kx::DesktopPlayerEngine> { return std::make_unique<FreeHdOpenRecorder>(); })}};
};

TEST_F(FreeHdDesktopPlayerTest, TheFirstSourceAskedForIsKeptWithinTheSources) {
    for (const auto& [initial, expected] : {std::pair{-3, 0}, std::pair{1, 1}, std::pair{9, 2}})
        EXPECT_EQ(kx::FreeHdDesktopPlayerPage(container, freeHdThreeStreams(initial)).index(), expected) << initial;
}

TEST_F(FreeHdDesktopPlayerTest, AnErrorMovesToTheNextStreamUntilTheLastOne) {
    container.notifier(kx::sharedPlayerControllerProvider).play(QStringLiteral("phim"), QStringLiteral("1"));
    auto* view = new QQuickItem;
    auto* page = new kx::FreeHdDesktopPlayerPage(container, freeHdThreeStreams(1));
    page->begin(view, nullptr);
    ASSERT_NE(page->player(), nullptr);
    EXPECT_EQ(page->parent(), view);
    // The shared player gives up the engine.
    EXPECT_TRUE(kxtest::runUntil([&] { return !container.read(kx::sharedPlayerControllerProvider).has_value(); }));
    EXPECT_EQ(page->playerArgs().sourceLabel, "nguonc · B");
    EXPECT_TRUE(page->playerArgs().autoOpen);
    EXPECT_EQ(page->playerArgs().request.url, "https://B.test/tap.m3u8");
    FreeHdOpenRecorder* recorder = engine();
    ASSERT_NE(recorder, nullptr);
    // The player screen opens the first source itself.
    ASSERT_TRUE(kxtest::runUntil([&] { return recorder->opened.size() == 1; }));
    EXPECT_EQ(recorder->opened[0].url, "https://B.test/tap.m3u8");

    // Other events move to no other source.
    recorder->report(kx::PlayerPosition{12, 1400});
    recorder->report(kx::PlayerClosed{12, 1400});
    kxtest::runFor(20);
    EXPECT_EQ(page->index(), 1);
    EXPECT_EQ(recorder->opened.size(), 1u);

    recorder->report(kx::PlayerError{"NET", "Lỗi mạng"});
    EXPECT_EQ(page->index(), 2);
    ASSERT_TRUE(kxtest::runUntil([&] { return recorder->opened.size() == 2; }));
    // The next source goes on from where the last one was.
    EXPECT_EQ(recorder->opened[1], kx::freeHdPlaybackRequest(freeHdThreeStreams(1), 2, 12));
    EXPECT_EQ(page->playerArgs().sourceLabel, "nguonc · C");

    // At the last source the player keeps the error.
    recorder->report(kx::PlayerError{"NET", "Lỗi mạng"});
    kxtest::runFor(20);
    EXPECT_EQ(page->index(), 2);
    EXPECT_EQ(recorder->opened.size(), 2u);
    delete view;  // the page goes with its view
}

TEST(FreeHdResumeMemory, KeepsWhereEachEpisodeWasLeftUntilItIsSeenThrough) {
    struct Step {
        const char* episode;
        double positionSec;
        double durationSec;
        qint64 resumeSec;  // of the episode, afterwards
    };
    const Step steps[] = {
        {"7", 95.6, 1400, 95},
        {"7", 2, 1400, 95},        // a stopping engine's 0 or the first seconds forget nothing
        {"8", 300, 0, 300},        // no duration known yet: kept
        {"7", 600, 1400, 600},
        {"7", 1391, 1400, 0},      // the last seconds: seen through, starts over
        {"8", 300, 1400, 300},     // the other episode kept its own
        {"8", std::nan(""), 1400, 300},
    };
    kx::FreeHdResumeMemory memory;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.episode) + " " + std::to_string(step.positionSec));
        memory.remember(QStringLiteral("kiem-anh"), QString::fromLatin1(step.episode), step.positionSec, step.durationSec);
        EXPECT_EQ(memory.resumeSecOf(QStringLiteral("kiem-anh"), QString::fromLatin1(step.episode)), step.resumeSec);
    }
    EXPECT_EQ(memory.resumeSecOf(QStringLiteral("tieu-long"), QStringLiteral("8")), 0);
}

// Left and opened again, the episode goes on where the viewer was; another episode, or
// one seen through, starts from the beginning.
TEST_F(FreeHdDesktopPlayerTest, OpenedAgainTheEpisodeGoesOnFromWhereItWasLeft) {
    auto show = [&](kx::FreeHdPlayerArgs args) -> std::pair<QQuickItem*, kx::PlaybackRequest> {
        auto* view = new QQuickItem;
        auto* page = new kx::FreeHdDesktopPlayerPage(container, std::move(args));
        page->begin(view, nullptr);
        FreeHdOpenRecorder* recorder = engine();
        if (!recorder || !kxtest::runUntil([&] { return !recorder->opened.empty(); }))
            return {view, {}};
        kx::PlaybackRequest opened = recorder->opened.back();
        recorder->opened.clear();
        return {view, opened};
    };
    auto [first, firstOpened] = show(freeHdThreeStreams(0));
    EXPECT_EQ(firstOpened.resumeSec, 0);
    engine()->report(kx::PlayerPosition{95.4, 1400});
    engine()->report(kx::PlayerClosed{131.8, 1400});
    delete first;

    auto [again, againOpened] = show(freeHdThreeStreams(0));
    EXPECT_EQ(againOpened.url, "https://A.test/tap.m3u8");
    EXPECT_EQ(againOpened.resumeSec, 131);
    engine()->report(kx::PlayerPosition{1395, 1400});
    delete again;

    kx::FreeHdPlayerArgs other = freeHdThreeStreams(0);
    other.episodeKey = QStringLiteral("8");
    auto [otherView, otherOpened] = show(other);
    EXPECT_EQ(otherOpened.resumeSec, 0);
    delete otherView;

    auto [seen, seenOpened] = show(freeHdThreeStreams(0));
    EXPECT_EQ(seenOpened.resumeSec, 0);
    delete seen;
}

TEST_F(FreeHdDesktopPlayerTest, AnErrorAfterThePageLeftIsIgnored) {
    auto view = std::make_unique<QQuickItem>();
    kx::FreeHdDesktopPlayerPage page(container, freeHdThreeStreams(0));
    page.begin(view.get(), nullptr);
    page.setParent(nullptr);
    FreeHdOpenRecorder* recorder = engine();
    ASSERT_NE(recorder, nullptr);
    kxtest::runFor(20);
    const size_t opened = recorder->opened.size();
    view.reset();
    recorder->report(kx::PlayerError{"NET", "Lỗi mạng"});
    kxtest::runFor(20);
    EXPECT_EQ(page.index(), 0);
    EXPECT_EQ(recorder->opened.size(), opened);
}

}  // namespace
