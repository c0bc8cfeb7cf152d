/*
 * Forwards the calls of the TV download flows to the downloads service, the settings notifier or
 * the offline player, all found through the container. Each call looks up its target when it is
 * made, so an object the container has replaced is not used again by later calls. Errors are not
 * caught here: they reach whoever awaits the returned task.
 */
#include "features/downloads/tv/tv_download_actions.h"

#include "core/offline/offline_item.h"
#include "features/downloads/downloads_settings.h"
#include "features/downloads/offline_player.h"
#include "features/downloads/offline_player_providers.h"
#include "platform/provider/provider_container.h"

namespace kx {

namespace {

class ServiceTvDownloadActions final : public TvDownloadActions {
public:
    // The container is borrowed, not owned, so it must outlive this object and the calls made on
    // it.
    explicit ServiceTvDownloadActions(ProviderContainer* container) : m_container(container) {}

    QCoro::Task<int> enqueue(QString folder, MovieDetail title, QList<DownloadPick> picks, QString userId) override {
        // Holding the shared pointer in the frame keeps this service alive until the queueing
        // ends, even if the container lets go of it during the wait.
        std::shared_ptr<DownloadsService> service = m_container->read(downloadsServiceProvider);
        QCoro::Task<int> queueing = service->enqueue(std::move(folder), std::move(title), std::move(picks),
                                                     std::move(userId));
        // Passes on the service's count unchanged.
        co_return co_await std::move(queueing);
    }
    QCoro::Task<> deleteItem(QString id) override {
        std::shared_ptr<DownloadsService> service = m_container->read(downloadsServiceProvider);
        QCoro::Task<> deleting = service->deleteItem(std::move(id));
        co_await std::move(deleting);
    }
    QCoro::Task<> resume(QString id) override {
        std::shared_ptr<DownloadsService> service = m_container->read(downloadsServiceProvider);
        QCoro::Task<> resuming = service->resume(std::move(id));
        co_await std::move(resuming);
    }
    QCoro::Task<MoveSummary> moveItems(QList<OfflineItem> items, QString newDir) override {
        std::shared_ptr<DownloadsService> service = m_container->read(downloadsServiceProvider);
        QCoro::Task<MoveSummary> moving = service->moveItems(std::move(items), std::move(newDir));
        co_return co_await std::move(moving);
    }
    // Goes to the settings notifier, not the service. The settings it answers with are dropped, so
    // callers learn just that saving ended or failed.
    QCoro::Task<> setLocation(QString folder, QString storageId) override {
        QCoro::Task<DownloadSettings> saving =
            m_container->notifier(downloadSettingsProvider).setLocation(std::move(folder), std::move(storageId));
        co_await std::move(saving);
    }
    QCoro::Task<> pause(QString id) override {
        QCoro::Task<> pausing = service()->pause(std::move(id));
        co_await std::move(pausing);
    }
    QCoro::Task<> cancel(QString id) override {
        QCoro::Task<> cancelling = service()->cancel(std::move(id));
        co_await std::move(cancelling);
    }
    QCoro::Task<> prioritize(QString id) override {
        QCoro::Task<> moving = service()->prioritize(std::move(id));
        co_await std::move(moving);
    }
    // The player is held for the whole wait; an OfflinePlayException passes through to the caller,
    // who has to handle it.
    QCoro::Task<> play(OfflineItem item) override {
        std::shared_ptr<OfflinePlayer> player = m_container->read(offlinePlayerProvider);
        QCoro::Task<> playing = player->play(std::move(item));
        co_await std::move(playing);
    }
    // Goes to the settings alone, while setDownloadWindow() below goes to the service. Neither
    // calls the other here, so a caller that wants the window both stored and applied has to call
    // both.
    QCoro::Task<> setNightWindow(std::optional<DownloadWindow> window) override {
        QCoro::Task<DownloadSettings> saving = m_container->notifier(downloadSettingsProvider).setNightWindow(window);
        co_await std::move(saving);
    }
    QCoro::Task<> setDownloadWindow(std::optional<DownloadWindow> window) override {
        QCoro::Task<> applying = service()->setDownloadWindow(window);
        co_await std::move(applying);
    }

private:
    // Reads the container on every call instead of caching the service in a member.
    std::shared_ptr<DownloadsService> service() const { return m_container->read(downloadsServiceProvider); }

    ProviderContainer* m_container;
};

}  // namespace

const Provider<std::shared_ptr<TvDownloadActions>> tvDownloadActionsProvider(
    "tvDownloadActionsProvider", [](Ref& ref) {
        // Takes the container's address and watches nothing, so a change of the service or the
        // settings does not rebuild this object; the lookup in each call makes up for that.
        return std::shared_ptr<TvDownloadActions>(std::make_shared<ServiceTvDownloadActions>(&ref.container()));
    });

}  // namespace kx
