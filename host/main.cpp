// KORVANTA: lets the plug-ins settle what must come before the application object,
// creates it and the main window, registers the plug-ins, opens the two platform
// channels, then loads the App and starts it.
#include "app_library.h"
#include "kx_apple_path.h"
#include "launch_forwarding.h"
#include "kx_apple_storage.h"
#include "linux_path_source.h"
#include "main_window.h"
#include "platform/channel/messenger_link.h"
#include "plugin_registrant.h"
#include "private_folders.h"
#include "single_instance.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

#include <clocale>
#include <future>
#include <thread>
#include <malloc.h>

using namespace korvanta_host;

int main(int argc, char* argv[]) {
    // At most eight malloc arenas, set before any thread starts. By default glibc gives
    // threads that allocate at once arenas of their own, up to eight per core, each keeping
    // its freed pages resident; a player's threads, new for each title, leave theirs. Two
    // kept as little, but start-up's threads (views loading, the renderer, workers) then
    // waited on each other's arena locks: eight keep the players' figure and start sooner.
    mallopt(M_ARENA_MAX, 8);
    preparePlugins();
    QGuiApplication::setApplicationName(QStringLiteral("KORVANTA"));
    QGuiApplication::setOrganizationName(QStringLiteral("KORVANTA"));
    QGuiApplication app(argc, argv);
    // The media engine parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
    // One app per profile: a second start hands its arguments to the running one and ends
    // here, before it loads anything; two would write the same downloads and database.
    SingleInstance::Role role = SingleInstance::Role::primary;
    const std::unique_ptr<SingleInstance> instance = SingleInstance::claim(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), app.arguments().mid(1), &role);
    if (role == SingleInstance::Role::handedOver)
        return 0;
    if (role == SingleInstance::Role::failed) {
        QTextStream(stderr) << "KORVANTA: ứng dụng đang chạy nhưng không trả lời\n";
        return 3;
    }
    // The data folder is made private by the claim; the cache holds the user's pictures
    // and player settings.
    makePrivateFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    // The App library is mapped and bound on a worker while the window is made: making the
    // window probes the graphics for a long while on this thread, and loading the library
    // with all it links takes tens of milliseconds more. The library's own set-up at load
    // only registers its resources and views, which may happen on any thread; what it can
    // ready without the window (fonts, plug-in libraries) it readies there too.
    // This thread waits for the library only, not for what it readies after.
    std::promise<AppLibrary> loaded;
    std::future<AppLibrary> loadingLibrary = loaded.get_future();
    const std::jthread loader([&loaded] {
        AppLibrary library = loadAppLibrary();
        const AppPrepare prepare = library.prepare;
        loaded.set_value(std::move(library));
        if (prepare)
            prepare();
    });

    QSettings settings;
    QQuickView window;
    setUpMainWindow(window, settings);

    // The messenger and the channel objects live until the program ends.
    auto* messenger = new kx::MessengerLink;
    PluginRegistry registry(messenger->hostEnd(), window);
    registerPlugins(registry);
    KxAppleStorage::registerOn(messenger->hostEnd());
    KxApplePath::registerOn(messenger->hostEnd(), std::make_unique<LinuxPathSource>());
    QObject::connect(instance.get(), &SingleInstance::anotherStart, &window, [&window, messenger](const QStringList& arguments) {
        bringToFront(window);
        forwardLaunchArguments(messenger->hostEnd(), arguments);
    });

    const AppLibrary library = loadingLibrary.get();
    if (!library.entry) {
        QTextStream(stderr) << "KORVANTA: không tải được thư viện ứng dụng " << appLibraryFileName << ": "
                            << library.error << "\n";
        return 2;
    }
    // Shown before the App starts: it sees a window about to be drawn and keeps the
    // window's first frame empty, so that the graphics start while it loads its views.
    window.show();
    KorvantaHostContext context{&window, static_cast<kx::BinaryMessenger*>(&messenger->appEnd())};
    if (library.entry(&context) != 0) {
        QTextStream(stderr) << "KORVANTA: không mở được giao diện\n";
        return 1;
    }
    return app.exec();
}
