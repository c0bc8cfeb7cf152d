// A viewing's saved positions bring the watch history and the home page's continue row up
// to date: the lists on screen read the history again, one refresh at a time, and a list
// nobody shows waits for its next read.
#include "services/session/session_controller.h"
#include "features/home/home_providers.h"
#include "features/library/history_controller.h"
#include "services/library/watch_history_refresh.h"
#include "platform/provider/provider_container.h"

#include "session_fixture.h"

namespace {

using devservice::DevReply;
using kxtest::runFor;
using kxtest::runUntil;

const QString refreshHistoryPath = QStringLiteral("/api/v1/history");

class WatchHistoryRefreshTest : public kxtest::PlaybackSessionTest {
protected:
    void SetUp() override {
        PlaybackSessionTest::SetUp();
        scriptHistory();
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(api),
            kx::signedInProvider.overrideWith([](kx::Ref&) {
                kx::SignedIn in;
                in.user.id = QStringLiteral("u1");
                return std::optional<kx::SignedIn>(in);
            })});
        refresh = std::make_shared<kx::WatchHistoryRefresh>(*container, std::chrono::milliseconds(300));
        options.onProgressSaved = [weak = std::weak_ptr<kx::WatchHistoryRefresh>(refresh)] {
            if (auto live = weak.lock())
                live->request();
        };
    }
    void TearDown() override {
        PlaybackSessionTest::TearDown();
        continueRow.reset();
        historyPage.reset();
        refresh->detach();
        refresh.reset();
        container.reset();
    }

    // The history answers after a while, as over a real network.
    void scriptHistory() {
        DevReply page = DevReply::json(QJsonObject{{"items", QJsonArray{}}, {"limit", 20}});
        page.delayMs = 150;
        service->script("GET", refreshHistoryPath, page);
    }
    // The home page's row and the history page on screen.
    void showLists() {
        continueRow = container->listen(kx::homeContinueProvider, [](const auto&) {});
        historyPage = container->listen(kx::historyControllerProvider, [](const auto&) {});
        ASSERT_TRUE(settled());
    }
    // No refresh running and the lists on screen loaded; a list off screen is not read.
    bool settled() {
        return runUntil([&] {
            if (refresh->running())
                return false;
            if (continueRow.active() && container->read(kx::homeContinueProvider).isLoading())
                return false;
            return !historyPage.active() || !container->read(kx::historyControllerProvider).isLoading();
        });
    }
    qsizetype historyReads() const { return service->requestsTo(refreshHistoryPath).size(); }
    // A pause at a new position: the session saves it.
    void pauseAt(double positionSec) {
        send(kx::PlayerPosition{positionSec, 1300});
        send(kx::PlayerStateChanged{kx::PlayerState::playing});
        send(kx::PlayerStateChanged{kx::PlayerState::paused});
    }

    std::unique_ptr<kx::ProviderContainer> container;
    std::shared_ptr<kx::WatchHistoryRefresh> refresh;
    kx::ProviderSubscription continueRow;
    kx::ProviderSubscription historyPage;
};

}  // namespace

TEST_F(WatchHistoryRefreshTest, ASavedPositionRereadsTheListsOnScreen) {
    showLists();
    ASSERT_EQ(historyReads(), 2);  // the row's and the page's first reads
    startPlaying();
    pauseAt(100);
    ASSERT_TRUE(waitFor(kxtest::sessionProgressPath, 1));
    ASSERT_TRUE(runUntil([&] { return historyReads() == 4; }));
    ASSERT_TRUE(settled());

    // A report the service refuses changes nothing to read.
    scriptFirst("PUT", kxtest::sessionProgressPath, DevReply::error(500, "INTERNAL", "x"));
    scriptHistory();
    pauseAt(200);
    ASSERT_TRUE(waitFor(kxtest::sessionProgressPath, 2));
    runFor(400);
    EXPECT_EQ(historyReads(), 4);

    // The last position a closing session sends is followed too.
    kxtest::await(session->close(250));
    ASSERT_TRUE(runUntil([&] { return historyReads() == 6; }));
    EXPECT_TRUE(settled());
}

TEST_F(WatchHistoryRefreshTest, SavesWhileARefreshRunsMakeOneMoreNotOneEach) {
    showLists();
    startPlaying();
    pauseAt(100);
    ASSERT_TRUE(waitFor(kxtest::sessionProgressPath, 1));
    ASSERT_TRUE(runUntil([&] { return refresh->running(); }));
    // Three more positions saved before the first refresh's pause is over.
    pauseAt(110);
    pauseAt(120);
    pauseAt(130);
    ASSERT_TRUE(waitFor(kxtest::sessionProgressPath, 4));
    ASSERT_TRUE(settled());
    runFor(400);
    EXPECT_EQ(historyReads(), 2 + 2 * 2) << "the first refresh and one more, each reading both lists";
}

TEST_F(WatchHistoryRefreshTest, AListNobodyShowsIsReadWhenItIsNextShown) {
    continueRow = container->listen(kx::homeContinueProvider, [](const auto&) {});
    ASSERT_TRUE(settled());
    continueRow.reset();
    ASSERT_EQ(historyReads(), 1);
    startPlaying();
    pauseAt(100);
    ASSERT_TRUE(waitFor(kxtest::sessionProgressPath, 1));
    ASSERT_TRUE(settled());
    runFor(300);
    EXPECT_EQ(historyReads(), 1) << "nothing is fetched for a list off screen";
    // Back on the home page the row is read afresh, not taken from before the viewing.
    showLists();
    EXPECT_EQ(historyReads(), 3);
}
