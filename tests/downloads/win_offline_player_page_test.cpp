// The desktop offline player page's own work over a scripted engine: the position
// reported once, the shutdown order, no style read without a subtitle, and a style
// change that reloads the subtitle or, when it cannot be rewritten, reopens the episode.
#include "core/player/desktop_player_status.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/player_event.h"
#include "core/player/subtitle_style.h"
#include "core/player/subtitle_style_controller.h"
#include "data/db/db_location.h"
#include "features/downloads/win_offline_player_page.h"
#include "platform/provider/provider_container.h"

#include "../player_screen/win_player_fakes.h"
#include "../storage/storage_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace kx;
using kxtest::await;

namespace {

// The fixture's fetch callback hands this script to the styler. It holds one style with a font
// size of 20, and font size is the property the restyle tests change.
const QString pageAss = QStringLiteral(
    "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize\nStyle: Default,Arial,20\n\n"
    "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0,,Xin chào\n");

// Neither address has to answer: the page gets a scripted engine, and the styler's fetch callback
// ignores the address it is given. Only the presence of subtitleUrl matters, since it decides
// whether the page has an external subtitle.
PlaybackRequest pageRequest(bool subtitle) {
    PlaybackRequest request;
    request.episodeId = QStringLiteral("e1");
    request.sourceId = QStringLiteral("s1");
    request.kind = SourceKind::mkv;
    request.url = QStringLiteral("http://127.0.0.1:9/video.mkv");
    if (subtitle)
        request.subtitleUrl = QStringLiteral("http://127.0.0.1:9/sub.ass");
    request.resumeSec = 12;
    return request;
}

// Also keeps where each open starts.
class PageEngine final : public kxtest::ScriptedPlayerEngine {
public:
    QList<qint64> resumes;
    QCoro::Task<> open(PlaybackRequest request) override {
        // The start second is taken before the request is moved into the base class. As this
        // method is no coroutine itself, the entry is added when open is called, not when its task
        // is awaited.
        resumes << request.resumeSec;
        return kxtest::ScriptedPlayerEngine::open(std::move(request));
    }
};

}  // namespace

class WinOfflinePageTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        // The base goes first because folders and tmpPath, used in the overrides below, are
        // inherited from it.
        StorageTest::SetUp();
        engine = std::make_shared<PageEngine>();
        // The factory hands out the one shared engine, so a test can script it, emit its events
        // and read its calls while the page uses it.
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            databaseFoldersProvider.overrideWithValue(folders),
            winOfflineEngineFactoryProvider.overrideWithValue(
                WinOfflineEngineFactory([this] { return std::shared_ptr<DesktopPlayerEngine>(engine); })),
            hlsSubtitleStylerProvider.overrideWithValue(std::make_shared<HlsSubtitleStyler>(
                [this](QString, HlsSubtitleStyler::Headers) -> QCoro::Task<QString> {
                    // The flag is read at each fetch, not when the container is built, so a test
                    // may clear it after SetUp. The exception reaches whoever awaits the task.
                    if (!fetchWorks)
                        throw std::runtime_error("fetch");
                    co_return pageAss;
                },
                [this] { return tmpPath(QStringLiteral("subs")); })),
        });
    }
    void TearDown() override {
        // The page was built over *container, so it is destroyed first, while the container still
        // exists.
        page.reset();
        container.reset();
    }

    // Both callbacks write to the one log, which makes the order of the position report and the
    // close visible to the tests.
    void makePage(bool subtitle) {
        page = std::make_unique<WinOfflinePlayerPage>(
            *container, pageRequest(subtitle), [this] { log << QStringLiteral("close"); },
            [this](double position, double duration) {
                // Whole doubles print without a fraction: 41.0 and 1400.0 become "position
                // 41/1400", while 3.5 stays "3.5".
                log << QStringLiteral("position %1/%2").arg(position).arg(duration);
            });
        page->start();
    }
    int opens() const { return engine->calls.filter(QStringLiteral("open:")).size(); }

    std::shared_ptr<PageEngine> engine;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<WinOfflinePlayerPage> page;
    QStringList log;
    bool fetchWorks = true;
};

TEST_F(WinOfflinePageTest, ReportsThePositionOnceAndClosesAfterTheEngineIsGone) {
    makePage(false);
    ASSERT_TRUE(kxtest::runUntil([&] { return opens() == 1; }));
    // This position must leave no entry; only the figures of the closing event, 3.5 of 10, are
    // logged.
    emit engine->events(PlayerEvent(PlayerPosition{3.2, 10}));
    emit engine->events(PlayerEvent(PlayerClosed{3.5, 10}));
    EXPECT_EQ(log, QStringList{"position 3.5/10"});
    await(page->shutdown());
    // The second shutdown must add nothing: the log keeps one position and one close, and the
    // engine sees one dispose.
    await(page->shutdown());
    EXPECT_EQ(log, (QStringList{"position 3.5/10", "close"}));
    // Being the last call also shows that the page asks nothing more of the engine once it is
    // disposed.
    EXPECT_EQ(engine->calls.last(), QStringLiteral("dispose"));
    EXPECT_EQ(engine->calls.filter(QStringLiteral("dispose")).size(), 1);
}

TEST_F(WinOfflinePageTest, WithoutAPositionNothingIsStoredAndTheStyleIsNeverRead) {
    makePage(false);
    ASSERT_TRUE(kxtest::runUntil([&] { return opens() == 1; }));
    EXPECT_FALSE(page->hasExternalSubtitle());
    // The provider is asked whether it exists instead of being read, since a read could create the
    // very thing the test says is absent.
    EXPECT_FALSE(container->exists(subtitleStyleProvider));
    page.reset();  // disposal shuts down
    // A destructor cannot be awaited, so the test polls until the close callback has run.
    ASSERT_TRUE(kxtest::runUntil([&] { return log.contains(QStringLiteral("close")); }));
    EXPECT_EQ(log, QStringList{"close"});
}

TEST_F(WinOfflinePageTest, TheStatusGivesThePositionWhenNoEventCame) {
    makePage(false);
    ASSERT_TRUE(kxtest::runUntil([&] { return opens() == 1; }));
    // No event is emitted in this test, so the logged 41 and 1400 can only come from this scripted
    // status.
    engine->script({.positionSec = 41.0, .durationSec = 1400.0});
    await(page->shutdown());
    EXPECT_EQ(log, (QStringList{"position 41/1400", "close"}));
}

TEST_F(WinOfflinePageTest, AStyleChangeReloadsTheSubtitleOrReopensWhereItIs) {
    makePage(true);
    ASSERT_TRUE(kxtest::runUntil([&] { return opens() == 1; }));
    EXPECT_TRUE(page->hasExternalSubtitle());
    SubtitleStyle bigger = currentSubtitleStyle(container->read(subtitleStyleProvider));
    bigger.fontSize += 8;
    // The new style is awaited before the panel closes, so the page finds it in place when it
    // compares.
    await(container->notifier(subtitleStyleProvider).set(bigger));
    await(page->subtitlePanelClosed());
    EXPECT_EQ(engine->calls.filter(QStringLiteral("reloadSubtitle")).size(), 1);
    EXPECT_EQ(opens(), 1);

    // Nothing changed since: nothing to do.
    await(page->subtitlePanelClosed());
    // The count is a running total, so staying at 1 means the second closing reloaded nothing.
    EXPECT_EQ(engine->calls.filter(QStringLiteral("reloadSubtitle")).size(), 1);

}

TEST_F(WinOfflinePageTest, ARestyleThatCannotRewriteTheSubtitleReopensAtTheWholeSecond) {
    // Cleared before the page exists, so the subtitle cannot be fetched at the first open either;
    // the episode still has to open.
    fetchWorks = false;
    makePage(true);
    ASSERT_TRUE(kxtest::runUntil([&] { return opens() == 1; }));
    engine->script({.positionSec = 75.8});
    SubtitleStyle bigger = currentSubtitleStyle(container->read(subtitleStyleProvider));
    bigger.fontSize += 8;
    await(container->notifier(subtitleStyleProvider).set(bigger));
    await(page->subtitlePanelClosed());
    ASSERT_TRUE(kxtest::runUntil([&] { return opens() == 2; }));
    // The first open starts at the request's 12. The reopen drops the fraction of 75.8 and starts
    // at 75, where rounding would give 76.
    EXPECT_EQ(engine->resumes, (QList<qint64>{12, 75}));
    EXPECT_EQ(engine->calls.filter(QStringLiteral("reloadSubtitle")).size(), 0);
}
