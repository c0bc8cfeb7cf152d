// The TV download flows over a real offline store and settings database, with a fake
// storage locator (set free space), fake dialogs (scripted answers, the models they were
// shown) and a fake engine (calls recorded; a deletion frees its record's bytes on the
// place that held it), in a TV device scope.
#pragma once

#include "core/layout/form_factor.h"
#include "core/offline/offline_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "features/downloads/downloads_bootstrap.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/tv/tv_download_actions.h"
#include "features/downloads/tv/tv_download_dialogs.h"
#include "platform/async/completion.h"
#include "platform/router/router.h"
#include "ui/nav/app_router.h"

#include "../storage/storage_fixture.h"
#include "confirm_download_samples.h"
#include "device_scope.h"
#include "download_rules_records.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTemporaryDir>

#include <deque>
#include <functional>

namespace kxtest {

// Hands out the places a test has set and counts the reads. It shares its list with the fake
// actions, so a deletion changes what the next read returns.
class TvFakeLocator final : public kx::StorageLocator {
public:
    QList<kx::StorageLocation> places;
    // Mutable because list() is const. It is raised before any wait, so a held read is already
    // counted.
    mutable int lists = 0;
    // While set and not completed, a read does not answer.
    std::shared_ptr<kx::Completion> hold;
    QCoro::Task<QList<kx::StorageLocation>> list() const override {
        ++lists;
        // The local pointer keeps the completion alive during the wait, even if the test replaces
        // hold meanwhile. The places are copied after the wait, so changes made while it was held
        // are seen.
        if (std::shared_ptr<kx::Completion> waiting = hold; waiting && !waiting->isCompleted())
            co_await *waiting;
        co_return places;
    }
    // Finds the place by path prefix: a record in ".../usb/offline/w1" credits ".../usb/offline"
    // and not ".../usb2/offline". A place with unknown free space stays unknown.
    void free(const QString& folder, qint64 bytes) {
        for (kx::StorageLocation& place : places) {
            if (place.freeBytes && folder.startsWith(place.folder))
                *place.freeBytes += bytes;
        }
    }
};

// Stands in for the two dialogs. The models are recorded as shown, and the answers are used up
// from the front, so a flow that opens a dialog twice needs two answers.
class TvFakeDialogs final : public kx::TvDownloadDialogs {
public:
    // The picker answers with the place of this id; none dismisses it.
    std::deque<std::optional<QString>> pickAnswers;
    // The no-space dialog answers with its option at this index; none dismisses it.
    std::deque<std::optional<int>> noSpaceAnswers;
    QList<kx::TvConfirmDownloadModel> pickers;
    QList<kx::TvNoSpaceModel> noSpaces;
    QStringList order;  // "pick" / "noSpace" as they were shown
    // While set and not completed, the no-space dialog stays open.
    std::shared_ptr<kx::Completion> holdNoSpace;

    // Answers with the plan taken from the model itself. An id that is not among the plans ends
    // like a dismissal. A blocked place is not refused here, so a test can pick one that the real
    // dialog gives no button.
    QCoro::Task<std::optional<kx::TvLocationPlan>> pickLocation(QQuickItem*, kx::TvConfirmDownloadModel model) override {
        pickers << model;
        order << QStringLiteral("pick");
        std::optional<QString> id;
        if (!pickAnswers.empty()) {
            id = pickAnswers.front();
            pickAnswers.pop_front();
        }
        if (id) {
            for (const kx::TvLocationPlan& plan : model.plans) {
                if (plan.location.id == *id)
                    co_return plan;
            }
        }
        co_return std::nullopt;
    }
    // The model is recorded before the wait and the answer is read after it, so a test can inspect
    // the open dialog and script its answer before letting it go.
    QCoro::Task<std::optional<kx::TvNoSpaceChoice>> noSpace(QQuickItem*, kx::TvNoSpaceModel model) override {
        noSpaces << model;
        order << QStringLiteral("noSpace");
        if (holdNoSpace)
            co_await *holdNoSpace;
        std::optional<int> index;
        if (!noSpaceAnswers.empty()) {
            index = noSpaceAnswers.front();
            noSpaceAnswers.pop_front();
        }
        const QList<kx::TvNoSpaceOption> options = model.options();
        // An index past the last option counts as dismissed, so a script written for a longer list
        // does not read out of bounds.
        if (!index || *index >= options.size())
            co_return std::nullopt;
        co_return options[*index].choice;
    }
};

// Records what the flows ask of the engine. Failures are thrown inside coroutines, so they reach
// the caller when it awaits the task, not at the call.
class TvFakeActions final : public kx::TvDownloadActions {
public:
    struct Enqueued {
        QString folder;
        QString episodeId;
        QString sourceId;
        QString userId;
    };
    std::shared_ptr<kx::OfflineStore> store;
    std::shared_ptr<TvFakeLocator> locator;
    QList<Enqueued> enqueued;
    QStringList deleted;
    QStringList resumed;
    // One entry per move: the item ids and the target folder.
    QList<std::pair<QStringList, QString>> moved;
    QList<std::pair<QString, QString>> locationsSaved;
    QSet<QString> failDeletes;
    bool failSave = false;
    // The screen's calls in order: "pause <id>", "cancel <id>", "prioritize <id>",
    // "play <id>", "night <start>-<end>" / "night off", "window <start>-<end>" / "window off".
    QStringList calls;
    bool failQueue = false;  // pause, prioritize and cancel fail
    bool failNight = false;  // storing the night window fails
    // Thrown by play when set.
    std::function<void()> playFailure;
    // Where a stored night window goes, when set (the real settings, say).
    std::function<QCoro::Task<>(std::optional<kx::DownloadWindow>)> nightStore;

    // Notes one entry per pick and reports them as accepted. Nothing is put in the store, so a
    // second run for the same episode does not find it there.
    QCoro::Task<int> enqueue(QString folder, kx::MovieDetail, QList<kx::DownloadPick> picks, QString userId) override {
        for (const kx::DownloadPick& pick : picks)
            enqueued << Enqueued{folder, pick.episode.id, pick.source.id, userId};
        co_return int(picks.size());
    }
    QCoro::Task<> deleteItem(QString id) override {
        // Thrown before anything is touched: the record, the free space and the deleted list stay
        // as they were.
        if (failDeletes.contains(id))
            throw std::runtime_error("file busy");
        QCoro::Task<std::optional<kx::OfflineItem>> reading = store->get(id);
        const std::optional<kx::OfflineItem> item = co_await std::move(reading);
        if (item) {
            // The folder and size come from the record, which is why it is read before it is
            // removed.
            locator->free(item->dirPath, item->sizeBytes);
            QCoro::Task<> removing = store->remove(id);
            co_await std::move(removing);
        }
        // Reached for an unknown id too; that is logged as deleted but frees nothing.
        deleted << id;
    }
    QCoro::Task<> resume(QString id) override {
        resumed << id;
        co_return;
    }
    // Logs the request and reports the full count as moved. The records in the store keep their
    // old folders.
    QCoro::Task<kx::MoveSummary> moveItems(QList<kx::OfflineItem> items, QString newDir) override {
        QStringList ids;
        for (const kx::OfflineItem& item : items)
            ids << item.id();
        moved.append({ids, newDir});
        co_return kx::MoveSummary{int(items.size()), {}};
    }
    // A failed save leaves no entry, so locationsSaved holds successful saves only.
    QCoro::Task<> setLocation(QString folder, QString storageId) override {
        if (failSave)
            throw std::runtime_error("settings unwritable");
        locationsSaved.append({folder, storageId});
        co_return;
    }
    // This and the next two share queueCall, so one switch makes the three fail alike.
    QCoro::Task<> pause(QString id) override { return queueCall(QStringLiteral("pause ") + id); }
    QCoro::Task<> cancel(QString id) override { return queueCall(QStringLiteral("cancel ") + id); }
    QCoro::Task<> prioritize(QString id) override { return queueCall(QStringLiteral("prioritize ") + id); }
    QCoro::Task<> play(kx::OfflineItem item) override {
        // Logged before the failure is thrown, so a failed play still shows in calls, unlike a
        // failed pause or cancel.
        calls << QStringLiteral("play ") + item.id();
        if (playFailure)
            playFailure();
        co_return;
    }
    // A failure leaves no trace in calls. Otherwise the call is logged first and then passed to
    // nightStore, whose own errors reach the caller.
    QCoro::Task<> setNightWindow(std::optional<kx::DownloadWindow> window) override {
        if (failNight)
            throw std::runtime_error("settings unwritable");
        calls << QStringLiteral("night ") + windowText(window);
        if (nightStore) {
            QCoro::Task<> storing = nightStore(window);
            co_await std::move(storing);
        }
    }
    QCoro::Task<> setDownloadWindow(std::optional<kx::DownloadWindow> window) override {
        calls << QStringLiteral("window ") + windowText(window);
        co_return;
    }

private:
    // A window from 22 to 6 gives "22-6", and no window gives "off".
    static QString windowText(const std::optional<kx::DownloadWindow>& window) {
        return window ? QStringLiteral("%1-%2").arg(window->start).arg(window->end) : QStringLiteral("off");
    }
    // Takes the text by value because the coroutine has to own it. The failure check comes first,
    // so a failed call is not logged.
    QCoro::Task<> queueCall(QString call) {
        if (failQueue)
            throw std::runtime_error("engine busy");
        calls << call;
        co_return;
    }
};

// Knows two paths, "/" and "/xem"; other locations end on the error page. The page carries its
// location as a property, so a test can tell where the router went.
inline kx::RouterConfig tvFlowRoutes() {
    kx::RouterConfig config;
    const auto page = [](const kx::RouteState& state) {
        return kx::RoutePage{QUrl(QStringLiteral("test:page")), {{QStringLiteral("location"), state.location}}};
    };
    for (const char* path : {"/", "/xem"})
        config.routes.push_back(kx::Route::page(QString::fromLatin1(path), page));
    config.errorPage = [](const kx::RouteError&) { return kx::RoutePage{QUrl(QStringLiteral("test:error")), {}}; };
    return config;
}

// Sets up the database, store and fakes but leaves the scope to make(), so that a test can first
// choose places, features and user.
class TvDownloadsTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db = kx::AppDatabase::open(folders);
        store = kx::OfflineStore::create(db);
        // The fake actions work on the same store and locator as the flow, which is how a deletion
        // becomes visible to the next plan.
        actions->store = store;
        actions->locator = locator;
        // These are paths below the temporary directory; building them does not create the
        // folders.
        internal = files.filePath(QStringLiteral("tv/offline"));
        usb = files.filePath(QStringLiteral("usb/offline"));
        usb2 = files.filePath(QStringLiteral("usb2/offline"));
    }
    void TearDown() override {
        // The scope goes first because its providers hold the store and the database; then the
        // store is disposed while its database is still open.
        scope.reset();
        store->dispose();
        db->close();
    }

    kx::StorageLocation internalPlace(std::optional<qint64> free) const {
        return samplePlace(QStringLiteral("internal"), QStringLiteral("Bộ nhớ trong"), internal, free);
    }
    kx::StorageLocation usbPlace(std::optional<qint64> free) const {
        return samplePlace(QStringLiteral("sd:/usb"), QStringLiteral("Thẻ nhớ"), usb, free);
    }
    kx::StorageLocation usb2Place(std::optional<qint64> free) const {
        return samplePlace(QStringLiteral("sd:/usb2"), QStringLiteral("Thẻ nhớ 2"), usb2, free);
    }

    // Can be called again within a test. The old scope is dropped before the new one is built, so
    // a container reference from an earlier call is no longer valid. The fakes are shared pointers
    // and keep their recordings across scopes, while features is passed by value and needs a new
    // scope to change.
    kx::ProviderContainer& make(std::vector<kx::Override> more = {}) {
        scope.reset();
        std::vector<kx::Override> all{
                kx::databaseFoldersProvider.overrideWithValue(folders),
                kx::appDatabaseProvider.overrideWithValue(db),
                kx::offlineStoreProvider.overrideWithValue(store),
                kx::downloadsBootstrapProvider.overrideWithValue(std::shared_ptr<kx::DownloadsBootstrap>()),
                kx::downloadsUserProvider.overrideWith([this](kx::Ref&) {
                    // Counts lookups, so a test can show that a flow stopped before asking for the
                    // account.
                    ++userReads;
                    return user;
                }),
                kx::downloadsFeaturesProvider.overrideWithValue(features),
                kx::storageLocatorProvider.overrideWithValue(std::shared_ptr<kx::StorageLocator>(locator)),
                kx::tvDownloadDialogsProvider.overrideWithValue(std::shared_ptr<kx::TvDownloadDialogs>(dialogs)),
                kx::tvDownloadActionsProvider.overrideWithValue(std::shared_ptr<kx::TvDownloadActions>(actions)),
                kx::routerProvider.overrideWithValue(&router),
        };
        all.insert(all.end(), more.begin(), more.end());
        scope = std::make_unique<DeviceScope>(kx::DeviceKind::tv, false, std::move(all));
        return scope->container();
    }
    // Dereferences the scope, so make() has to come first.
    kx::ScreenContext screen() { return kx::ScreenContext(&page, &scope->container(), &router); }

    void put(const kx::OfflineItem& item) { await(store->put(item)); }
    // A finished, watched record of `size` on the folder, finished at `minute`.
    kx::OfflineItem watchedRecord(const QString& id, qint64 size, int minute, const QString& folder,
                                  const QString& owner = QStringLiteral("u1")) const {
        // 96 of 100 seconds played is enough for the flow to treat the episode as watched. The
        // record's folder lies below the place's folder, which lets the locator credit the freed
        // bytes to that place.
        return RulesRecord(id, kx::OfflineStatus::completed)
            .sizes(size, size)
            .folder(folder + QStringLiteral("/") + id)
            .completed(minute)
            .meta({{"positionSec", 96}, {"durationSec", 100}, {"userId", owner}});
    }

    std::shared_ptr<kx::AppDatabase> db;
    std::shared_ptr<kx::OfflineStore> store;
    std::shared_ptr<TvFakeLocator> locator = std::make_shared<TvFakeLocator>();
    std::shared_ptr<TvFakeDialogs> dialogs = std::make_shared<TvFakeDialogs>();
    std::shared_ptr<TvFakeActions> actions = std::make_shared<TvFakeActions>();
    // By default a VIP is signed in, so a test that does not care about accounts passes those
    // checks.
    std::optional<kx::DownloadsUser> user = kx::DownloadsUser{QStringLiteral("u1"), true};
    int userReads = 0;
    kx::DownloadsFeatures features;
    QTemporaryDir files;
    QString internal;
    QString usb;
    QString usb2;
    QQuickItem page;
    kx::Router router{tvFlowRoutes()};
    // Empty until make(). Declared after the router and the fakes it refers to, so it would be
    // destroyed before them even without TearDown.
    std::unique_ptr<DeviceScope> scope;
};

}  // namespace kxtest
