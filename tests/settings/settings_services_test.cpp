// The settings services: the download summary, the image cache on disk, and the
// notification preferences against the stand-in service.
#include "../catalog/catalog_service_fixture.h"
#include "core/offline/free_space_provider.h"
#include "core/offline/offline_store.h"
#include "data/db/app_database.h"
#include "data/repositories/account_providers.h"
#include "services/settings/app_settings.h"
#include "features/account/settings/image_cache_service.h"
#include "features/account/settings/notification_prefs_controller.h"
#include "features/account/settings/settings_services.h"
#include "services/settings/story_voice_pref.h"
#include "platform/provider/await_settled.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace settings_services_test {

using namespace kx;
using kx::settings::NotificationKind;
using kx::settings::NotificationPrefsController;
using kx::settings::notificationPrefsProvider;
using kxtest::await;

// Remembers which folders it was asked about, so a test can prove both that it was asked and that
// it was not.
class CountingFreeSpace final : public FreeSpaceProvider {
public:
    QCoro::Task<std::optional<qint64>> freeBytes(const QString& folder) const override {
        asked << folder;
        co_return 7000;
    }
    // Mutable because freeBytes is const yet has to note the call.
    mutable QStringList asked;
};

// Size and downloaded bytes are set apart, so a test can tell which of them the summary used. The
// folder follows from the episode: "e1" gives "/data/e1".
OfflineItem record(const QString& episode, OfflineStatus status, qint64 size, qint64 downloaded) {
    OfflineItem item;
    item.episodeId = episode;
    item.sourceId = QStringLiteral("s");
    item.dirPath = QStringLiteral("/data/") + episode;
    item.status = status;
    item.sizeBytes = size;
    item.downloadedBytes = downloaded;
    return item;
}

TEST(SettingsDownloadSummary, CountsDownloadedBytesUntilCompletedAndAsksFreeSpaceOnlyWithRecords) {
    QTemporaryDir tmp;
    auto db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("db")), QString()});
    auto freeSpace = std::make_shared<CountingFreeSpace>();
    ProviderContainer container({appDatabaseProvider.overrideWithValue(db),
                                 freeSpaceProvider.overrideWithValue(freeSpace)});

    auto empty = await(awaitSettled(container, downloadStorageSummaryProvider));
    // No records give zero bytes and an empty free-space value. It is empty because nobody asked,
    // as the next check shows: without a record there is no download folder to ask about.
    EXPECT_EQ(empty.value(), (DownloadStorageSummary{0, std::nullopt}));
    EXPECT_TRUE(freeSpace->asked.isEmpty());
    EXPECT_EQ(downloadSummaryLine(empty.value()), QStringLiteral("Phim đã tải 0 B"));

    const std::shared_ptr<OfflineStore> store = container.read(offlineStoreProvider);
    // The paused item counts what has arrived, 1000 of 9000. The completed one below counts its
    // full size, 5000, although its downloaded figure is 10. Together they make the expected 6000;
    // adding downloaded bytes alone would give 1010, and sizes alone 14000.
    await(store->put(record(QStringLiteral("e1"), OfflineStatus::paused, 9000, 1000)));
    await(store->put(record(QStringLiteral("e2"), OfflineStatus::completed, 5000, 10)));
    // The summary has already settled on the empty answer, so it is marked stale to have it
    // computed again with the two records.
    container.invalidate(downloadStorageSummaryProvider);
    auto two = await(awaitSettled(container, downloadStorageSummaryProvider));
    EXPECT_EQ(two.value(), (DownloadStorageSummary{6000, 7000}));
    // Two records lead to one question, about the first record's folder.
    EXPECT_EQ(freeSpace->asked, QStringList{QStringLiteral("/data/e1")});
    EXPECT_TRUE(downloadSummaryLine(two.value()).contains(QStringLiteral(" · còn trống ")));
}

// A cache folder with a nested file and a link to a folder outside it.
class ImageCacheFolderTest : public ::testing::Test {
protected:
    // Builds 150 bytes of real files in the cache, one of them in a subfolder, and 5000 bytes
    // outside it that can be reached only through links.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        cache = tmp.filePath(QStringLiteral("cache/images"));
        outside = tmp.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/data7")));
        ASSERT_TRUE(QDir().mkpath(outside));
        write(cache + QStringLiteral("/a.bin"), 100);
        write(cache + QStringLiteral("/data7/b.bin"), 50);
        write(outside + QStringLiteral("/big.bin"), 5000);
        // One link leads to a folder and the next to a file. Following either would add 5000 to
        // the expected 150, and clearing through either would destroy the outside file.
        ASSERT_TRUE(QFile::link(outside, cache + QStringLiteral("/elsewhere")));
        ASSERT_TRUE(QFile::link(outside + QStringLiteral("/big.bin"), cache + QStringLiteral("/big-link")));
    }
    // A failed assertion leaves only this helper, not the SetUp that called it. The file is
    // closed, and its bytes written out, when `file` goes out of scope.
    static void write(const QString& path, int bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    QTemporaryDir tmp;
    QString cache;
    QString outside;
};

TEST_F(ImageCacheFolderTest, SizeCountsOnlyFilesInsideAndClearingKeepsTheFolderAndLinkTargets) {
    int forgotten = 0;
    // The callback is how the service tells its owner to forget images already loaded in memory;
    // here it only counts.
    DiskImageCacheService service(cache, [&] { ++forgotten; });
    // 100 for the top file plus 50 for the nested one: subfolders count, links do not.
    EXPECT_EQ(await(service.sizeBytes()), 150);

    await(service.clear());
    EXPECT_EQ(forgotten, 1);
    EXPECT_TRUE(QDir(cache).exists());
    // The System filter makes the listing include links whose target is gone, so a leftover link
    // cannot pass for an empty folder.
    EXPECT_TRUE(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/big.bin")));
    // The size is checked as well as the existence, since writing through the link could have
    // emptied the file without removing it.
    EXPECT_EQ(QFile(outside + QStringLiteral("/big.bin")).size(), 5000);
    EXPECT_EQ(await(service.sizeBytes()), 0);
}

TEST_F(ImageCacheFolderTest, AMissingFolderIsEmptyAndClearingStillForgetsTheLoadedImages) {
    int forgotten = 0;
    DiskImageCacheService missing(tmp.filePath(QStringLiteral("none")), [&] { ++forgotten; });
    // A folder that was never created counts as an empty cache, not as an error.
    EXPECT_EQ(await(missing.sizeBytes()), 0);
    await(missing.clear());
    // Images may be held in memory even when nothing is on disk, so the callback must run here
    // too.
    EXPECT_EQ(forgotten, 1);
    EXPECT_FALSE(QDir(tmp.filePath(QStringLiteral("none"))).exists());
    // A link standing where the folder should be is never followed.
    ASSERT_TRUE(QFile::link(outside, tmp.filePath(QStringLiteral("linked"))));
    // The folder behind this link holds 5000 bytes, so a size of 0 shows that the link was not
    // followed. No callback is given either, and clear() must still finish.
    DiskImageCacheService linked(tmp.filePath(QStringLiteral("linked")), {});
    EXPECT_EQ(await(linked.sizeBytes()), 0);
    await(linked.clear());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/big.bin")));
}

TEST(SettingsStoryVoice, LabelFallsBackToTheDefaultOrTheKey) {
    // The second voice has no name, which is the case where its key "b" is shown instead. A key
    // that is not in the list, such as "z", or any key with an empty list, gets the default label.
    const QList<StoryVoice> voices{{QStringLiteral("a"), QStringLiteral("Giọng A")}, {QStringLiteral("b"), QString()}};
    EXPECT_EQ(storyVoicePrefLabel(std::nullopt, voices), QStringLiteral("Mặc định"));
    EXPECT_EQ(storyVoicePrefLabel(QStringLiteral("a"), voices), QStringLiteral("Giọng A"));
    EXPECT_EQ(storyVoicePrefLabel(QStringLiteral("b"), voices), QStringLiteral("b"));
    EXPECT_EQ(storyVoicePrefLabel(QStringLiteral("z"), voices), QStringLiteral("Mặc định"));
    EXPECT_EQ(storyVoicePrefLabel(QStringLiteral("a"), {}), QStringLiteral("Mặc định"));
}

// Runs the real preferences controller against the fixture's service and database, so both the
// requests sent and the settings stored can be examined.
class NotificationPrefsTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        // The base fixture goes first: the client and the database handed to the container come
        // from it.
        CatalogServiceTest::SetUp();
        signIn();
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{apiClientProvider.overrideWithValue(client), appDatabaseProvider.overrideWithValue(db)});
        // The settings are loaded before any change, as on the page.
        await(container->notifier(appSettingsProvider).loaded());
    }
    // The subscription belongs to the container, so it is dropped while the container still
    // exists.
    void TearDown() override { subscription.reset(); container.reset(); }

    AsyncValue<NotificationPrefs> loadPrefs() {
        // Subscribing before waiting lets `seen` collect each value from the first load on. States
        // without a value are left out, so the list shows just what a switch would have displayed.
        subscription = container->listen(notificationPrefsProvider, [this](const AsyncValue<NotificationPrefs>& v) {
            if (v.hasValue())
                seen << v.value();
        });
        return await(awaitSettled(*container, notificationPrefsProvider));
    }
    NotificationPrefsController& controller() { return container->notifier(notificationPrefsProvider); }
    QList<QJsonObject> patches() const {
        QList<QJsonObject> bodies;
        // Requests to the same path with other methods are left out, so only changes remain, in
        // the order the service lists them.
        for (const devservice::DevRequest& r : service->requestsTo(QStringLiteral("/api/v1/me/notification-prefs")))
            if (r.method == "PATCH")
                bodies << r.jsonBody();
        return bodies;
    }
    std::optional<QString> stored(const QString& key) { return await(db->getValue(key)); }

    std::unique_ptr<ProviderContainer> container;
    ProviderSubscription subscription;
    QList<NotificationPrefs> seen;
};

TEST_F(NotificationPrefsTest, VipOffSendsOneKeyShowsAtOnceAndFollowsTheReminderAfterTheReply) {
    ASSERT_TRUE(loadPrefs().value().vip);
    // The task is kept and not awaited yet. It has already run up to its first suspension, which
    // is why the new value can be read on the next line.
    auto change = controller().set(NotificationKind::vip, false);
    // Shown before the service answered, the setting still untouched.
    EXPECT_FALSE(container->read(notificationPrefsProvider).value().vip);
    EXPECT_EQ(stored(QStringLiteral("settings.vipReminderDialog.v1")), std::nullopt);
    await(std::move(change));
    // One request, holding only the key that changed; the other preferences are not sent along.
    EXPECT_EQ(patches(), (QList<QJsonObject>{QJsonObject{{"vip", false}}}));
    EXPECT_FALSE(container->read(notificationPrefsProvider).value().vip);
    // For the VIP kind the local reminder setting is written too, but only once the service has
    // accepted the change. Before that it had no stored value at all.
    EXPECT_EQ(stored(QStringLiteral("settings.vipReminderDialog.v1")), QStringLiteral("false"));
}

TEST_F(NotificationPrefsTest, AFailedReplyPutsTheSwitchBackAndFails) {
    ASSERT_TRUE(loadPrefs().value().reply);
    // Off first, then back on with a failing service.
    await(controller().set(NotificationKind::reply, false));
    // From here on the service answers a change with status 500. The earlier change to off went
    // through normally, so the value to return to is off and not the on that was first loaded.
    service->script("PATCH", QStringLiteral("/api/v1/me/notification-prefs"),
                    devservice::DevReply::json(QJsonObject{{"error", "x"}}, 500));
    // Drops the values from loading and from the first change, so `first` and `last` below speak
    // only of the failing one.
    seen.clear();
    auto change = controller().set(NotificationKind::reply, true);
    EXPECT_TRUE(container->read(notificationPrefsProvider).value().reply);
    EXPECT_ANY_THROW(await(std::move(change)));
    EXPECT_FALSE(container->read(notificationPrefsProvider).value().reply);
    // The failing change must show at least twice: on as soon as it is made, then off when it is
    // taken back. The caller also gets the failure, so it can tell the user.
    ASSERT_GE(seen.size(), 2);
    EXPECT_TRUE(seen.first().reply);
    EXPECT_FALSE(seen.last().reply);
}

TEST_F(NotificationPrefsTest, AChangeWhileLoadingSendsNothing) {
    // Listening starts the load without waiting for it, and the next check makes sure that the
    // change really arrives while it is still running.
    subscription = container->listen(notificationPrefsProvider, [](const AsyncValue<NotificationPrefs>&) {});
    ASSERT_TRUE(container->read(notificationPrefsProvider).isLoading());
    await(controller().set(NotificationKind::schedule, false));
    // The load is allowed to finish before the requests are counted, so a change that was merely
    // held back until then would be noticed.
    await(awaitSettled(*container, notificationPrefsProvider));
    EXPECT_TRUE(patches().isEmpty());
    EXPECT_TRUE(container->read(notificationPrefsProvider).hasValue());
}

TEST_F(NotificationPrefsTest, ALocalWriteFailingAfterTheServiceTookTheChangeKeepsTheAnswer) {
    ASSERT_TRUE(loadPrefs().value().vip);
    // Closed after loading, so only the reminder setting that follows a VIP change is affected.
    // The service does not depend on this handle and still takes the change.
    db->close();  // every later write fails
    await(controller().set(NotificationKind::vip, false));  // does not fail the caller
    EXPECT_EQ(patches().size(), 1);
    // The service has accepted the change, so the switch stays off. Taking it back because of the
    // local write would make the page disagree with the service.
    EXPECT_FALSE(container->read(notificationPrefsProvider).value().vip);
}

}  // namespace settings_services_test
