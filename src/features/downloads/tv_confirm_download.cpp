/*
 * Takes one episode from the request to the download queue and reports the outcome. Cheap refusals
 * come first, then the check for an existing record, then a loop that plans the storage places and
 * asks the user until a place is chosen or the flow ends. Only after that is the episode queued
 * and the place saved as the setting. The user is read once at the start, so the ownership check
 * and the queued record use the same account.
 */
#include "features/downloads/tv_confirm_download.h"

#include "core/offline/offline_store.h"
#include "features/downloads/downloads_bootstrap.h"
#include "features/downloads/downloads_display.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/tv/tv_download_actions.h"
#include "features/downloads/tv/tv_download_dialogs.h"
#include "features/downloads/tv/tv_download_loading.h"
#include "features/downloads/tv/tv_download_texts.h"
#include "features/downloads/tv_download_plan.h"
#include "platform/provider/provider_container.h"

namespace kx {

QCoro::Task<TvDownloadOutcome> showTvConfirmDownload(ScreenContext screen, Episode episode, MovieDetail detail,
                                                     EpisodeSource source, QString sourceLabel) {
    ProviderContainer* container = screen.container();
    if (!container)
        co_return TvDownloadOutcome::cancelled;
    // The order decides which answer the caller gets: a signed-out user asking for an HLS source
    // hears "unavailable", not "needs sign-in".
    if (!container->read(downloadsFeaturesProvider).offlineEnabled || source.isHls())
        co_return TvDownloadOutcome::unavailable;
    const std::optional<DownloadsUser> user = container->read(downloadsUserProvider);
    if (!user)
        co_return TvDownloadOutcome::needsSignIn;
    if (!user->vip)
        co_return TvDownloadOutcome::needsVip;
    // Reading the bootstrap starts the download engine.
    container->read(downloadsBootstrapProvider);

    std::shared_ptr<OfflineStore> store = container->read(offlineStoreProvider);
    // The lookup goes by episode and source together. A record in the failed state does not count
    // as downloaded below, so the same episode can be queued again after a failure.
    QCoro::Task<std::optional<OfflineItem>> looking = store->get(OfflineItem::makeId(episode.id, source.id));
    const std::optional<OfflineItem> existing = co_await std::move(looking);
    // Another account's record of the episode never shows in this user's list: queueing
    // replaces it.
    if (existing && existing->status != OfflineStatus::failed && ownedBy(*existing, user->userId))
        co_return TvDownloadOutcome::alreadyDownloaded;

    const QString label = tvEpisodeLabel(episode);
    const qint64 size = source.sizeBytes;
    std::shared_ptr<TvDownloadDialogs> dialogs = container->read(tvDownloadDialogsProvider);
    std::optional<TvLocationPlan> chosen;
    // Only deleting watched episodes starts another round; the other branches choose a place or
    // return. The screen may have closed during an await, so it is checked again before its view
    // is used for a dialog.
    while (!chosen) {
        if (!screen.mounted())
            co_return TvDownloadOutcome::cancelled;
        QCoro::Task<TvDownloadSnapshot> loading = tvLoadDownloads(container);
        const TvDownloadSnapshot loaded = co_await std::move(loading);
        const QList<TvLocationPlan> plans = planLocations(size, loaded.records, loaded.locations);
        // The usual place decides which dialog opens. If it is full, the no-space dialog appears
        // even when another place has room, and that place can be picked there.
        const std::optional<TvLocationPlan> plan =
            primaryPlan(plans, loaded.settings.dir, loaded.settings.storageId);
        if (!screen.mounted() || !plan)
            co_return TvDownloadOutcome::cancelled;

        if (!plan->ok) {
            QCoro::Task<std::optional<TvNoSpaceChoice>> asking = dialogs->noSpace(
                screen.view(), TvNoSpaceModel::of(label, size, *plan, plans, loaded.records, true));
            const std::optional<TvNoSpaceChoice> choice = co_await std::move(asking);
            if (!choice)
                co_return TvDownloadOutcome::cancelled;
            if (std::holds_alternative<TvWatchOnline>(*choice))
                co_return TvDownloadOutcome::watchOnline;
            // `chosen` is still empty here, so the loop loads the records and places again and
            // plans with the space the deletion gave back.
            if (const auto* freeing = std::get_if<TvFreeWatched>(&*choice)) {
                QCoro::Task<> deleting = tvDeleteAll(container, freeing->items);
                co_await std::move(deleting);
                continue;
            }
            chosen = std::get<TvUseLocation>(*choice).plan;
            break;
        }

        TvConfirmDownloadModel model;
        model.episodeLabel = label;
        // The source's own duration wins when it is known; a value of 0 falls back to the
        // episode's.
        model.subtitle = tvConfirmSubtitle(int(plans.size()), detail.card.title, sourceLabel,
                                           source.durationSec > 0 ? source.durationSec : episode.durationSec());
        model.sizeBytes = size;
        model.plans = plans;
        model.preferred = preferredPlan(plans, loaded.settings.dir, loaded.settings.storageId);
        QCoro::Task<std::optional<TvLocationPlan>> picking = dialogs->pickLocation(screen.view(), std::move(model));
        chosen = co_await std::move(picking);
        if (!chosen)
            co_return TvDownloadOutcome::cancelled;
    }

    // From here on the episode, source and detail are moved away, which is why the label and size
    // were taken before the loop.
    std::shared_ptr<TvDownloadActions> actions = container->read(tvDownloadActionsProvider);
    const StorageLocation place = chosen->location;
    QCoro::Task<int> queueing = actions->enqueue(place.folder, std::move(detail),
                                                 {DownloadPick{std::move(episode), std::move(source), sourceLabel}},
                                                 user->userId);
    co_await std::move(queueing);
    // The place is remembered only after queueing succeeded. If enqueue throws, the setting keeps
    // its former value.
    try {
        QCoro::Task<> saving = actions->setLocation(place.folder, place.id);
        co_await std::move(saving);
    } catch (...) {
        // The episode stays queued; the next download asks again.
    }
    // Drops the cached places, so the next reader loads them again; this runs even when saving the
    // place failed.
    container->invalidate(storageLocationsProvider);
    co_return TvDownloadOutcome::queued;
}

}  // namespace kx
