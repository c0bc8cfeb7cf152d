// The texture output's view without a GPU: a black box before the output attaches; and
// the player pauses when the application is hidden or suspended, never resuming.
#include "services/player/desktop_hdr/application_state_pause.h"
#include "core/player/mpv_player_engine.h"
#include "services/player/desktop_hdr/desktop_hdr_platform.h"
#include "services/player/desktop_hdr/desktop_player_engine_factory.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "services/player/desktop_hdr/texture_video_view.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickWindow>

#include <memory>

using namespace kx;

namespace {

TEST(TextureVideoViewTest, BeforeAttachTheViewIsABlackBox) {
    TextureVideoOutput output;
    EXPECT_EQ(output.controller(), nullptr);
    EXPECT_EQ(output.label(), QString());
    EXPECT_TRUE(output.reportsFailures());
    EXPECT_EQ(output.fit(), VideoFit::contain);

    QQuickWindow window;
    window.resize(320, 180);
    window.setColor(Qt::white);
    std::unique_ptr<QQuickItem> view(output.build());
    ASSERT_NE(qobject_cast<TextureVideoView*>(view.get()), nullptr);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(320, 180));
    window.show();
    const QImage image = window.grabWindow();
    ASSERT_FALSE(image.isNull());
    for (const QPoint p : {QPoint(1, 1), QPoint(160, 90), QPoint(318, 178)})
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
    EXPECT_FALSE(static_cast<TextureVideoView*>(view.get())->showsPicture());
}

TEST(TextureVideoViewTest, FullScreenRequestsGoToTheWindow) {
    TextureVideoOutput output;
    QQuickWindow window;
    window.resize(320, 180);
    std::unique_ptr<QQuickItem> built(output.build());
    auto* view = static_cast<TextureVideoView*>(built.get());
    view->setParentItem(window.contentItem());
    window.show();
    view->enterFullScreen();
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowFullScreen));
    view->leaveFullScreen();
    EXPECT_FALSE(window.windowStates().testFlag(Qt::WindowFullScreen));
}

struct ApplicationStateCase {
    const char* name;
    Qt::ApplicationState state;
    int pauses;
};

class ApplicationStatePauseTest : public ::testing::TestWithParam<ApplicationStateCase> {};

TEST_P(ApplicationStatePauseTest, HiddenOrSuspendedPausesAndNothingResumes) {
    int pauses = 0;
    ApplicationStatePause watcher([&pauses] { ++pauses; });
    watcher.onApplicationStateChanged(GetParam().state);
    EXPECT_EQ(pauses, GetParam().pauses);
}

INSTANTIATE_TEST_SUITE_P(Rows, ApplicationStatePauseTest,
                         ::testing::Values(ApplicationStateCase{"hidden", Qt::ApplicationHidden, 1},
                                           ApplicationStateCase{"suspended", Qt::ApplicationSuspended, 1},
                                           ApplicationStateCase{"inactive", Qt::ApplicationInactive, 0},
                                           ApplicationStateCase{"active", Qt::ApplicationActive, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopHdrPlatformTest, ThisBuildOffersNoNativeLayerAndEnginesDrawThroughTextures) {
    ProviderContainer container;
    EXPECT_FALSE(container.read(desktopHdrPlatformProvider)->offersNativeLayer());

    const Provider<std::shared_ptr<MpvPlayerEngine>> engineProvider(
        QStringLiteral("testDesktopEngine"),
        [](Ref& ref) { return std::shared_ptr<MpvPlayerEngine>(createDesktopPlayerEngine(ref)); });
    const std::shared_ptr<MpvPlayerEngine> engine = container.read(engineProvider);
    EXPECT_EQ(engine->status().outputLabel, QString());
    std::unique_ptr<QQuickItem> view(engine->buildVideo());
    EXPECT_NE(qobject_cast<TextureVideoView*>(view.get()), nullptr);
    kxtest::await(engine->dispose());
}

}  // namespace
