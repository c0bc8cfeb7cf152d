#include "app_library.h"
#include "plugin_registrant.h"
#include "platform/channel/messenger_link.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>

using namespace korvanta_host;

namespace {

TEST(AppLibrary, SaysWhyAMissingOrBrokenLibraryCannotStart) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("libkorvanta_app.so"));
    AppLibrary library = loadAppLibrary(QFile::encodeName(missing));
    EXPECT_EQ(library.entry, nullptr);
    EXPECT_TRUE(library.error.contains(missing)) << library.error.toStdString();

    QFile broken(missing);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a shared library");
    broken.close();
    library = loadAppLibrary(QFile::encodeName(missing));
    EXPECT_EQ(library.entry, nullptr);
    EXPECT_FALSE(library.error.isEmpty());

    // A real library without the App's entry point.
    library = loadAppLibrary("libz.so.1");
    EXPECT_EQ(library.entry, nullptr);
    EXPECT_TRUE(library.error.contains(QLatin1String("korvanta_app_main"))) << library.error.toStdString();
}

TEST(PluginRegistrant, RegistersThePluginsInTheirOrder) {
    kx::MessengerLink link;
    QQuickView window;
    PluginRegistry registry(link.hostEnd(), window);
    registerPlugins(registry);
    EXPECT_EQ(registry.keys(),
              (QStringList{"connectivity", "device_info", "file_selector", "local_notifications", "secure_storage",
                           "mpv_libraries", "mpv_video_output", "qr_scanner", "package_info", "screen_brightness",
                           "sqlite", "url_opener", "wake_lock", "web_view", "background_tasks"}));
}

// The video output settles the graphics API in the phase before the application object
// (the program calls that phase first; see window_test.sh for the running program).
TEST(PluginRegistrant, ThePhaseBeforeTheApplicationSettlesOnOpenGL) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Vulkan);
    preparePlugins();
    EXPECT_EQ(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Unknown);
}

}  // namespace
