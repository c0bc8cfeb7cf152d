/*
 * Opens the external player sheet and keeps its state alive while it is on screen. The services
 * the state needs are gathered from the provider container into one struct, then the state starts
 * loading, the modal is shown with a pointer to it, and the state is closed once the modal ends.
 * The overload taking an item only resolves its screen context and forwards.
 */
#include "features/movie/external_player_sheet.h"

#include "core/external_player/external_link_service.h"
#include "core/external_player/reveal_in_folder.h"
#include "platform/async/spawn.h"
#include "ui/modal_route.h"

#include <QElapsedTimer>

namespace kx {

// Milliseconds from a timer that starts at the first reading, so a value means something only as a
// difference from another. The static timer is shared by every copy of the function.
const Provider<std::function<qint64()>> externalSheetClockProvider("externalSheetClockProvider", [](Ref&) {
    return std::function<qint64()>([] {
        static QElapsedTimer started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return started.elapsed();
    });
});

ExternalSheetServices externalSheetServices(ProviderContainer& container) {
    ExternalSheetServices services;
    const std::shared_ptr<ExternalLinkService> links = container.read(externalLinkServiceProvider);
    // The lambda holds its own share of the link service, so the service lives as long as the
    // struct's function does.
    services.fetchLink = [links](QString episodeId) { return links->fetch(std::move(episodeId)); };
    services.remuxStatus = container.read(remuxStatusProvider);
    services.pollInterval = container.read(remuxPollIntervalProvider);
    services.clock = container.read(externalSheetClockProvider);
    services.launcher = container.read(externalPlayerLauncherProvider);
    services.downloads = container.read(plainDownloadProvider);
    services.platform = container.read(plainDownloadPlatformProvider);
    services.reveal = [](QString path) { return revealInFolder(std::move(path)); };
    return services;
}

QCoro::Task<> showExternalPlayerSheet(QQuickItem* context, QString episodeId, QString fileTitle, QString heading,
                                      ExternalSheetPurpose purpose) {
    QCoro::Task<> showing = showExternalPlayerSheet(ScreenContext::of(context), std::move(episodeId),
                                                    std::move(fileTitle), std::move(heading), purpose);
    co_await std::move(showing);
}

QCoro::Task<> showExternalPlayerSheet(ScreenContext screen, QString episodeId, QString fileTitle, QString heading,
                                      ExternalSheetPurpose purpose) {
    static const QUrl popupUrl(QStringLiteral("qrc:/Korvanta/features/movie/ExternalPlayerSheet.qml"));
    ProviderContainer* container = screen.container();
    // Without a container or a mounted screen the task ends quietly, with no sheet shown and no
    // error.
    if (!container || !screen.mounted())
        co_return;
    // The state lives in this coroutine's frame and the popup gets only its address, so the wait
    // below must stay in this function: returning earlier would leave the popup with a dangling
    // pointer.
    ExternalPlayerSheetState sheet(ExternalSheetRequest{std::move(episodeId), std::move(fileTitle), std::move(heading), purpose},
                                   externalSheetServices(*container));
    sheet.load();
    QCoro::Task<std::optional<QVariant>> showing =
        showKxModal(screen.view(), popupUrl, {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}});
    co_await std::move(showing);
    // Runs after the modal has finished, whatever its result, which is not used.
    sheet.close();
}

}  // namespace kx
