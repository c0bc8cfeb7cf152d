/*
 * Settles a download paused for lack of space, either by deleting watched episodes without asking
 * or by carrying out the viewer's answer. Both ways load the records and places first, plan them
 * against the bytes the item still needs, and look for the plan of the place that holds it.
 * Deleting or moving is awaited before the resume, and the storage locations are invalidated last,
 * so that they are read again after the change.
 */
#include "features/downloads/tv/tv_no_space_handling.h"

#include "services/settings/app_settings.h"
#include "features/downloads/downloads_display.h"
#include "features/downloads/tv/tv_download_actions.h"
#include "features/downloads/tv/tv_download_dialogs.h"
#include "features/downloads/tv/tv_download_loading.h"
#include "services/catalog/home_settled_value.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

namespace kx {

std::optional<TvLocationPlan> planOfItem(const QList<TvLocationPlan>& plans, const OfflineItem& item) {
    for (const TvLocationPlan& plan : plans) {
        if (itemOnLocation(item, plan.location))
            return plan;
    }
    return std::nullopt;
}

QCoro::Task<bool> tvAutoFreeForItem(ProviderContainer* container, OfflineItem item) {
    QCoro::Task<std::optional<AsyncValue<AppSettings>>> reading = settledValueOf(*container, appSettingsProvider);
    const auto settings = co_await std::move(reading);
    // Settings that cannot be read count as automatic deletion off.
    if (!settings || settings->hasError() || !settings->hasValue() || !settings->value().autoDeleteWatched())
        co_return false;

    QCoro::Task<TvDownloadSnapshot> loading = tvLoadDownloads(container);
    const TvDownloadSnapshot loaded = co_await std::move(loading);
    const qint64 need = tvRemainingBytes(item);
    const QList<TvLocationPlan> plans = planLocations(need, loaded.records, loaded.locations, item.id());
    const std::optional<TvLocationPlan> plan = planOfItem(plans, item);
    // Without a known free size there is no telling how much must go, so nothing is deleted on a
    // guess.
    if (!plan || !plan->freeBytes)
        co_return false;
    // An empty pick ends the attempt before any deletion; the false result lets the listener ask
    // with the dialog instead.
    const QList<OfflineItem> pick = pickWatchedToFree(watchedOn(loaded.records, plan->location), *plan->freeBytes, need);
    if (pick.isEmpty())
        co_return false;

    // Awaited before the resume: a download resumed while the files are still there would meet the
    // same lack of space.
    QCoro::Task<> deleting = tvDeleteAll(container, pick);
    co_await std::move(deleting);
    std::shared_ptr<TvDownloadActions> actions = container->read(tvDownloadActionsProvider);
    QCoro::Task<> resuming = actions->resume(item.id());
    co_await std::move(resuming);
    container->invalidate(storageLocationsProvider);
    co_return true;
}

QCoro::Task<std::optional<TvNoSpaceChoice>> showTvNoSpaceForItem(ScreenContext screen, OfflineItem item) {
    ProviderContainer* container = screen.container();
    if (!container)
        co_return std::nullopt;
    QCoro::Task<TvDownloadSnapshot> loading = tvLoadDownloads(container);
    const TvDownloadSnapshot loaded = co_await std::move(loading);
    const qint64 need = tvRemainingBytes(item);
    const QList<TvLocationPlan> plans = planLocations(need, loaded.records, loaded.locations, item.id());
    std::optional<TvLocationPlan> plan = planOfItem(plans, item);
    // A record that matches no place is still asked about, with the first plan standing in as the
    // place that lacks room.
    if (!plan && !plans.isEmpty())
        plan = plans.first();
    // The load above suspended this coroutine, so the screen may have gone meanwhile and is
    // checked before a dialog opens over it.
    if (!plan || !screen.mounted())
        co_return std::nullopt;

    // An empty alias leaves the watch online option out of the dialog, so the route below is not
    // built without one.
    const QString alias = item.meta.value(QStringLiteral("movieAlias")).toString();
    std::shared_ptr<TvDownloadDialogs> dialogs = container->read(tvDownloadDialogsProvider);
    QCoro::Task<std::optional<TvNoSpaceChoice>> asking = dialogs->noSpace(
        screen.view(), TvNoSpaceModel::of(episodeTitleOf(item), need, *plan, plans, loaded.records, !alias.isEmpty()));
    const std::optional<TvNoSpaceChoice> choice = co_await std::move(asking);

    std::shared_ptr<TvDownloadActions> actions = container->read(tvDownloadActionsProvider);
    // A dismissed dialog skips all the actions and leaves the download as it is, but the locations
    // are still invalidated.
    if (choice) {
        // The items come from the choice itself, so the episodes deleted are the ones the dialog
        // counted, not the result of a new read.
        if (const auto* freeing = std::get_if<TvFreeWatched>(&*choice)) {
            QCoro::Task<> deleting = tvDeleteAll(container, freeing->items);
            co_await std::move(deleting);
            QCoro::Task<> resuming = actions->resume(item.id());
            co_await std::move(resuming);
        } else if (const auto* moving = std::get_if<TvUseLocation>(&*choice)) {
            QCoro::Task<MoveSummary> relocating = actions->moveItems({item}, moving->plan.location.folder);
            co_await std::move(relocating);
            QCoro::Task<> resuming = actions->resume(item.id());
            // Watching online neither resumes nor moves the download. Of the three answers it
            // alone needs the screen again; freeing and moving go on even when the screen has
            // gone.
            co_await std::move(resuming);
        } else if (screen.mounted()) {
            if (Router* router = screen.router())
                router->push(Routes::watchEpisode(alias, item.episodeId));
        }
    }
    container->invalidate(storageLocationsProvider);
    co_return choice;
}

}  // namespace kx
