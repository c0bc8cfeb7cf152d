// The desktop offline player page over the real libmpv engine under X: a finished
// download with its own ASS file, served by its offline playback, plays with the offline
// mark; a style change rewrites the subtitle in place, one that cannot be rewritten
// reopens the episode at the whole second; closing reports the position once and the
// page's shutdown closes the download. Runs with player_screen_video_xvfb.
#include "address_answers.h"
#include "core/offline/offline_item.h"
#include "core/player/app_subtitle_folder.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/mpv_player_engine.h"
#include "core/player/player_event.h"
#include "core/player/subtitle_style_controller.h"
#include "features/downloads/offline_playback.h"
#include "features/downloads/win_downloads_actions.h"
#include "features/downloads/win_offline_player_launcher.h"
#include "features/downloads/win_offline_player_page.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "services/player/win_player_screen.h"
#include "platform/provider/provider_container.h"
#include "qml_view_fixture.h"
#include "real_video_scope.h"
#include "test_support.h"
#include "ui/nav/app_router.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cmath>

using namespace kx;

namespace {

const QByteArray pageVideoAss =
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 1280\nPlayResY: 720\n\n[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, OutlineColour, Outline, Alignment, MarginV\n"
    "Style: Default,Be Vietnam Pro,44,&H00FFFFFF,&H00000000,2,2,40\n\n[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:00.00,0:00:30.00,Default,,0,0,0,,Hàn Lập bước vào động phủ\n";

}  // namespace

TEST(WinOfflinePageVideo, PlaysRestylesReopensAndReportsOnce) {
    KX_REQUIRE_REAL_VIDEO();
    bool fetchWorks = true;
    MpvPlayerEngine* engine = nullptr;
    const QString blocked = kxtest::testMediaDir() + QStringLiteral("/two-audio.mkv");
    kxtest::RealVideoScope scope({
        routerProvider.overrideWithValue(static_cast<Router*>(nullptr)),  // the player's exit pops nothing here
        winOfflineEngineFactoryProvider.overrideWithValue(WinOfflineEngineFactory([&engine] {
            MpvPlayerEngineOptions options;
            options.output = std::make_shared<TextureVideoOutput>();
            options.nullAudio = true;
            auto made = std::make_shared<MpvPlayerEngine>(std::move(options));
            engine = made.get();
            return std::shared_ptr<DesktopPlayerEngine>(made);
        })),
        hlsSubtitleStylerProvider.overrideWithValue(std::make_shared<HlsSubtitleStyler>(
            [&fetchWorks](QString, HlsSubtitleStyler::Headers) -> QCoro::Task<QString> {
                if (!fetchWorks)
                    throw std::runtime_error("fetch");
                co_return QString::fromUtf8(pageVideoAss);
            },
            // Pointed at a file (`blocked`), the styler has nowhere to write its copy.
            [&fetchWorks, blocked] { return fetchWorks ? appSubtitleFolderPath() : blocked; })),
    });

    // The episode as a finished download leaves it: the video and its ASS in one folder.
    const QString folder = scope.tmpPath(QStringLiteral("tap-3"));
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(scope.mediaDir() + QStringLiteral("/two-audio.mkv"), folder + QStringLiteral("/e3.mkv")));
    QFile ass(folder + QStringLiteral("/e3.ass"));
    ASSERT_TRUE(ass.open(QIODevice::WriteOnly));
    ass.write(pageVideoAss);
    ass.close();
    OfflineItem item;
    item.episodeId = QStringLiteral("phim-e3");
    item.sourceId = QStringLiteral("s1");
    item.dirPath = folder;
    item.status = OfflineStatus::completed;
    item.fileName = QStringLiteral("e3.mkv");
    item.subtitleFileName = QStringLiteral("e3.ass");
    item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Phàm Nhân Tu Tiên"));
    item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập 3"));
    auto session = std::make_shared<WinOfflineSession>(OfflinePlayback::open(item));
    const QString videoUrl = session->videoUrl();

    int closes = 0;
    QStringList positions;
    auto* page = new WinOfflinePlayerPage(
        scope.container(), winOfflinePlaybackRequest(item, *session),
        [&closes, session] {
            ++closes;
            session->close();
        },
        [&positions](double position, double duration) {
            positions << QStringLiteral("%1/%2").arg(std::floor(position)).arg(std::round(duration));
        });
    QPointer<WinOfflinePlayerPage> watched(page);
    auto fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/downloads/WinOfflinePlayerPage.qml")),
                              {{QStringLiteral("page"), QVariant::fromValue<QObject*>(page)}}))
        << fixture->errors().toStdString();
    fixture->view().show();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(page->player(), nullptr);
    WinPlayerScreen* screen = page->player();
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return engine->status().state == PlayerState::playing && engine->status().positionSec >= 1.5; }, 20000));
    EXPECT_EQ(screen->sourceLine(), QStringLiteral("Bản đã tải · phát offline"));
    EXPECT_FALSE(screen->showNetworkBadge());
    EXPECT_TRUE(screen->showSubtitleMenu());
    ASSERT_TRUE(engine->status().request.has_value());
    // The default look plays the episode's own file.
    EXPECT_FALSE(engine->status().request->subtitleStyled);
    screen->poke();
    kxtest::runFor(400);
    fixture->grab(QStringLiteral("win-offline-page-video.png"));

    // A bigger font rewrites the subtitle; the episode plays on.
    SubtitleStyle bigger = currentSubtitleStyle(scope.container().read(subtitleStyleProvider));
    bigger.fontSize += 8;
    kxtest::await(scope.container().notifier(subtitleStyleProvider).set(bigger));
    const QString served = engine->status().request->subtitleUrl.value_or(QString());
    kxtest::await(page->subtitlePanelClosed());
    EXPECT_NE(engine->status().request->subtitleUrl.value_or(QString()), served);
    EXPECT_TRUE(engine->status().request->subtitleStyled);
    EXPECT_EQ(engine->status().request->resumeSec, 0);  // not reopened

    // One that cannot be rewritten reopens the episode at the whole second.
    fetchWorks = false;
    bigger.fontSize += 8;
    kxtest::await(scope.container().notifier(subtitleStyleProvider).set(bigger));
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->status().positionSec >= 2.5; }, 20000));
    // Paused, the position holds still while the restyle runs.
    kxtest::await(engine->pause());
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->status().state == PlayerState::paused; }));
    const qint64 wholeSecond = qint64(std::floor(engine->status().positionSec));
    kxtest::await(page->subtitlePanelClosed());
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->status().request->resumeSec > 0; }, 15000));
    EXPECT_EQ(engine->status().request->resumeSec, wholeSecond);
    EXPECT_TRUE(kxtest::runUntil([&] { return engine->status().positionSec >= double(wholeSecond); }, 20000));

    // Closing the player reports once; the shutdown adds nothing and closes the download.
    screen->exit();
    ASSERT_TRUE(kxtest::runUntil([&] { return !positions.isEmpty(); }, 15000));
    kxtest::await(page->shutdown());
    EXPECT_EQ(positions.size(), 1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(kxtest::addressAnswers(videoUrl));
    fixture.reset();  // the view owns the page
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(positions.size(), 1);
    EXPECT_EQ(closes, 1);
}
