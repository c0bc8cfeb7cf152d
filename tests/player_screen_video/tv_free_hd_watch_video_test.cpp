// The free HD TV watch page over the real libmpv engine with its picture output under X:
// the stream of the answer is asked for as the page shows, and its frames are drawn in
// the player frame. Runs with player_screen_video_xvfb.
#include "../free_hd/free_hd_pages_service.h"  // first: its service headers
#include "core/netquality/network_info_providers.h"
#include "devservice/media_routes.h"
#include "features/free_hd/data/free_hd_player_providers.h"
#include "features/free_hd/tv_free_hd_watch_state.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "free_hd_dead_source.h"
#include "qml_view_fixture.h"
#include "real_video_scope.h"
#include "steady_network.h"
#include "test_support.h"
#include "theme/app_fonts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QQuickWindow>

namespace {

class TvFreeHdWatchVideo : public kxtest::FreeHdPagesTest {};

// Bright and many coloured, as the test pattern is; a black or poster-only frame is not.
bool drawsPicture(QQuickWindow& window, QQuickItem* item) {
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QImage shown = window.grabWindow();
    const qreal scale = shown.width() / qreal(window.width());
    const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toRect() & shown.rect();
    int bright = 0;
    int total = 0;
    QSet<QRgb> colours;
    for (int y = pixels.top() + 8; y < pixels.bottom() - 8; y += 8) {
        for (int x = pixels.left() + 8; x < pixels.right() - 8; x += 8) {
            const QRgb pixel = shown.pixel(x, y);
            ++total;
            bright += qGray(pixel) > 60 ? 1 : 0;
            colours.insert(pixel & 0xE0E0E0);
        }
    }
    return total > 0 && bright * 4 > total && colours.size() > 6;
}

TEST_F(TvFreeHdWatchVideo, TheEpisodePlaysWithItsPictureInTheFrame) {
    KX_REQUIRE_REAL_VIDEO();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // A service of its own whose streams are signed addresses of this run's media.
    service = std::make_unique<devservice::DevService>(devservice::DevServiceOptions{data.path(), kxtest::testTls().keysDir});
    devservice::DevMedia media(*service, kxtest::testMediaDir());
    devservice::addCatalogRoutes(*service);
    devservice::addFreeHdRoutes(*service, &media);
    ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
    base = service->origin();
    writeTitles({QJsonObject{{"slug", "mot-nguon"},
                             {"name", "Mùa Hè"},
                             {"servers", QJsonArray{QJsonObject{{"name", "Chính"}, {"episodes", 3}, {"kinds", QJsonArray{"m3u8"}}}}}}});

    kx::MpvPlayerEngine* engine = nullptr;
    std::vector<kx::Override> all = overrides();
    all.push_back(kxtest::realDesktopEngine(std::make_shared<kx::TextureVideoOutput>(), engine));
    all.push_back(kx::networkInfoSourceProvider.overrideWithValue(
        std::shared_ptr<kx::NetworkInfoSource>(std::make_shared<kxtest::SteadyNetwork>())));
    // The device is a computer (this build), the page the TV layout's.
    kxtest::DeviceScope scope(kx::DeviceKind::desktop, false, std::move(all));
    kx::applyAppFont();
    auto fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 720));
    ASSERT_TRUE(fixture->load(QUrl("qrc:/Korvanta/features/free_hd/tv/TvFreeHdWatchView.qml"), {{"slug", "mot-nguon"}}))
        << fixture->errors().toStdString();
    fixture->view().show();
    auto* page = fixture->root()->property("watchState").value<kx::TvFreeHdWatchState*>();
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(kxtest::runUntil([&] { return engine != nullptr; })) << "the page opened no engine";
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return engine->status().state == kx::PlayerState::playing && engine->status().positionSec > 1; }, 30000))
        << "the stream never played: " << int(engine->status().state);
    int mediaRequests = 0;
    for (const devservice::DevRequest& request : service->requestLog())
        mediaRequests += request.path.startsWith("/media/hls/") ? 1 : 0;
    EXPECT_GT(mediaRequests, 0);
    EXPECT_TRUE(page->playing());
    QQuickItem* frame = fixture->find("tv-freehd-video");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(kxtest::runUntil([&] { return drawsPicture(fixture->view(), frame); }, 20000))
        << "the frame shows no picture";
    fixture->grab(QStringLiteral("tv_freehd_watch_video.png"));
    fixture.reset();
}

}  // namespace
