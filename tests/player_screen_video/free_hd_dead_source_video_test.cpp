// The free HD desktop player page over the real libmpv engine under X: the first stream
// source accepts the connection and never answers, the engine gives up on it after its
// network timeout, and the page plays the second source on the same engine. Runs with
// player_screen_video_xvfb.
#include "free_hd_dead_source.h"  // first: the page header needs it
#include "features/free_hd/free_hd_desktop_player_page.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "services/player/win_player_screen.h"
#include "qml_view_fixture.h"
#include "real_video_scope.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace kx;

namespace {

// The texture output with a network timeout of a few seconds instead of the app's 30, so
// that giving up on a silent server fits a test run. The engine takes an output's libmpv
// options over its own base options.
class ShortTimeoutOutput : public DesktopVideoOutput {
public:
    explicit ShortTimeoutOutput(int timeoutSec) : m_timeoutSec(timeoutSec) {}

    QCoro::Task<QMap<QString, QString>> attach(MpvPlayer& player, std::function<void()> pausePlayer) override {
        QCoro::Task<QMap<QString, QString>> attaching = m_inner.attach(player, std::move(pausePlayer));
        QMap<QString, QString> options = co_await std::move(attaching);
        options.insert(QStringLiteral("network-timeout"), QString::number(m_timeoutSec));
        co_return options;
    }
    QQuickItem* build() override { return m_inner.build(); }
    void dispose() override { m_inner.dispose(); }
    QString label() const override { return m_inner.label(); }
    bool reportsFailures() const override { return m_inner.reportsFailures(); }

private:
    TextureVideoOutput m_inner;
    int m_timeoutSec;
};

TEST(FreeHdDeadSourceVideo, ASilentFirstSourceGivesWayToTheSecondWhichPlays) {
    KX_REQUIRE_REAL_VIDEO();
    const int timeoutSec = 3;
    MpvPlayerEngine* engine = nullptr;
    kxtest::RealVideoScope scope({kxtest::realDesktopEngine(std::make_shared<ShortTimeoutOutput>(timeoutSec), engine)});

    devservice::DevService service(devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
    ASSERT_NE(service.listen(0), 0) << service.errorString().toStdString();
    devservice::DevMedia media(service, scope.mediaDir());
    const QString deadPath = kxtest::scriptSilentHls(service, QStringLiteral("chet"));
    const QString dead = media.hlsUrl(QStringLiteral("chet"));
    const QString good = media.hlsUrl(QStringLiteral("s1"));
    const FreeHdPlayerArgs args = kxtest::freeHdDeadThenGood(dead, good);
    auto* page = new FreeHdDesktopPlayerPage(scope.container(), args);
    QPointer<FreeHdDesktopPlayerPage> watched(page);
    QElapsedTimer shown;
    shown.start();
    auto fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(freeHdDesktopPlayerPageView, {{QStringLiteral("page"), QVariant::fromValue<QObject*>(page)}}))
        << fixture->errors().toStdString();
    fixture->view().show();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(page->player(), nullptr);

    // The first source is asked for and stays silent; meanwhile the page waits on it.
    ASSERT_TRUE(kxtest::runUntil([&] { return !service.requestsTo(deadPath).isEmpty(); }, 20000));
    EXPECT_EQ(page->index(), 0);

    // Past the network timeout the engine reports the error and the page opens the next
    // source on the same engine, which plays.
    ASSERT_TRUE(kxtest::runUntil([&] { return page->index() == 1; }, (timeoutSec + 20) * 1000));
    const qint64 gaveUpMs = shown.elapsed();
    EXPECT_GE(gaveUpMs, (timeoutSec - 1) * 1000) << "the silent source was dropped before its timeout";
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return engine->status().state == PlayerState::playing && engine->status().positionSec >= 1.0; }, 30000))
        << int(engine->status().state);
    ASSERT_TRUE(engine->status().request.has_value());
    EXPECT_EQ(engine->status().request->url, good);
    EXPECT_EQ(engine->status().request->sourceId, QStringLiteral("B"));
    EXPECT_FALSE(engine->status().error.has_value());
    // The network panel names the server now playing.
    QObject* netPanel = page->player()->netPanelObject();
    ASSERT_NE(netPanel, nullptr);
    EXPECT_TRUE(kxtest::runUntil(
        [&] { return netPanel->property("serverLine").toString() == QStringLiteral("Máy chủ: nguonc · B"); }, 15000))
        << netPanel->property("serverLine").toString().toStdString();
    EXPECT_EQ(service.requestsTo(deadPath).size(), 1) << "the dead source is not asked again";
    EXPECT_FALSE(service.requestsTo(QStringLiteral("/media/hls/s1/master.m3u8")).isEmpty());
    page->player()->poke();
    kxtest::runFor(400);
    fixture->grab(QStringLiteral("freehd_desktop_player_fallback.png"));

    fixture.reset();  // the view owns the page; the engine goes with its last watcher
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
