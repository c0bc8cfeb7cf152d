// The download settings under "offline.settings" (kept keys, the night window, the
// notifier's setters) and the storage locations offered for downloads.
#include "core/offline/free_space_provider.h"
#include "data/db/kv_keys.h"
#include "features/downloads/downloads_settings.h"
#include "features/downloads/storage_locations.h"

#include "../storage/storage_fixture.h"
#include "json_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <stdexcept>

using namespace kx;
using kxtest::await;

namespace {

// ---------------------------------------------------------------- settings value

TEST(DownloadSettingsValue, ReadsEachMemberLeniently) {
    struct Case {
        const char* json;
        DownloadSettings settings;
    };
    // Each row pins one leniency rule. In the second row an empty dir counts as no folder, while
    // an empty storageId is still a present id. In the fourth, a number, a null and a window whose
    // two ends are both 600 each fall back to absent without failing the read. In the last,
    // minutes given as text make no window, and a key the struct has no member for is ignored.
    const std::vector<Case> cases{
        {"{}", {}},
        {R"({"dir":"","storageId":""})", {std::nullopt, QString(""), std::nullopt}},
        {R"({"dir":"/data/offline","storageId":"internal","night":{"start":1380,"end":360}})",
         {QString("/data/offline"), QString("internal"), DownloadWindow{1380, 360}}},
        {R"({"dir":5,"storageId":null,"night":{"start":600,"end":600}})", {}},
        {R"({"night":{"start":"1380","end":"360"},"wifiOnly":true})", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadSettings::fromJson(kxtest::jsonObject(c.json)), c.settings) << c.json;
}

class DownloadSettingsTest : public kxtest::StorageTest {
protected:
    // The base set-up comes first because the database is opened on the base fixture's folders.
    void SetUp() override {
        StorageTest::SetUp();
        db = AppDatabase::open(folders);
    }
    void TearDown() override { db->close(); }

    // Looks at the database file instead of going through the settings store, so a test also sees
    // keys that DownloadSettings has no member for. A missing entry and a text that is not a JSON
    // object both come out as an empty object, so an empty result alone does not tell which of the
    // two was there.
    QJsonObject stored() const {
        const std::optional<kxtest::RawEntry> entry = kxtest::rawEntry(databaseFile(), kvkeys::offlineSettings);
        return entry ? QJsonDocument::fromJson(entry->value.toUtf8()).object() : QJsonObject();
    }
    // Replaces the whole entry with the text as given, bypassing DownloadSettingsStore, so a test
    // can plant unknown keys and malformed values.
    void store(const char* json) { await(db->setValue(kvkeys::offlineSettings, QString::fromUtf8(json))); }
    // The container shares the fixture's connection: a second one opening the same file
    // while the first still sets it up can find it locked.
    std::unique_ptr<ProviderContainer> makeContainer() {
        return std::make_unique<ProviderContainer>(std::vector<Override>{
            databaseFoldersProvider.overrideWithValue(folders), appDatabaseProvider.overrideWithValue(db)});
    }

    // Shared with the stores and containers the tests build. Those are locals of the test bodies,
    // so they are gone before TearDown closes the connection.
    std::shared_ptr<AppDatabase> db;
};

TEST_F(DownloadSettingsTest, StoreWritesOnlyWhatItIsGivenAndKeepsOtherKeys) {
    DownloadSettingsStore settingsStore(db);
    EXPECT_EQ(await(settingsStore.read()), DownloadSettings());

    store(R"({"wifiOnly":false,"night":{"start":60,"end":360},"dir":"/old"})");
    // The window {1, 2} passed here must not reach the table: write() leaves "night" at 60 to 360,
    // and only writeNightWindow changes that key. The absent dir means "leave it alone", not
    // "remove it", so "/old" survives.
    await(settingsStore.write({std::nullopt, QString("win-folder"), DownloadWindow{1, 2}}));
    EXPECT_EQ(stored(), kxtest::jsonObject(R"({"wifiOnly":false,"night":{"start":60,"end":360},"dir":"/old",)"
                                           R"("storageId":"win-folder"})"));

    await(settingsStore.writeNightWindow(DownloadWindow{1380, 360}));
    EXPECT_EQ(stored().value("night").toObject(), kxtest::jsonObject(R"({"start":1380,"end":360})"));
    // An invalid window removes the key instead of being stored: 600 to 600 has no length, and
    // 1440 is one past the last minute of a day, 1439.
    for (const DownloadWindow invalid : {DownloadWindow{600, 600}, DownloadWindow{600, 1440}}) {
        // Written anew in each round. Otherwise the second round would find the key already gone
        // and prove nothing.
        await(settingsStore.writeNightWindow(DownloadWindow{1380, 360}));
        await(settingsStore.writeNightWindow(invalid));
        EXPECT_FALSE(stored().contains("night")) << invalid.toString().toStdString();
    }
    EXPECT_EQ(stored().value("wifiOnly"), QJsonValue(false));

    // An unreadable object reads as the defaults and the next write starts afresh.
    store("[1,2]");
    EXPECT_EQ(await(settingsStore.read()), DownloadSettings());
    // Only dir is given, so the new object holds dir alone: absent fields add no keys, not even
    // null ones.
    await(settingsStore.write({QString("/new"), std::nullopt, std::nullopt}));
    EXPECT_EQ(stored(), kxtest::jsonObject(R"({"dir":"/new"})"));
}

TEST_F(DownloadSettingsTest, SettersKeepTheOtherFieldsAndUnknownKeys) {
    // Stored before the container exists, so that the notifier's first load finds it.
    store(R"({"dir":"/old","storageId":"internal","night":{"start":1380,"end":360},"wifiOnly":true})");
    auto container = makeContainer();
    auto& notifier = container->notifier(downloadSettingsProvider);

    // Asked before the first load ends: it waits for it and keeps the stored window.
    const DownloadSettings located = await(notifier.setLocation(QStringLiteral("/mnt/x"), QStringLiteral("win-folder")));
    EXPECT_EQ(located, (DownloadSettings{QString("/mnt/x"), QString("win-folder"), DownloadWindow{1380, 360}}));
    // The notifier's state already equals the returned value when the setter's task ends, so a
    // caller need not wait for another load.
    EXPECT_EQ(container->read(downloadSettingsProvider).value(), located);
    EXPECT_EQ(stored(), kxtest::jsonObject(R"({"dir":"/mnt/x","storageId":"win-folder",)"
                                           R"("night":{"start":1380,"end":360},"wifiOnly":true})"));

    const DownloadSettings timed = await(notifier.setNightWindow(DownloadWindow{60, 300}));
    EXPECT_EQ(timed, (DownloadSettings{QString("/mnt/x"), QString("win-folder"), DownloadWindow{60, 300}}));
    EXPECT_EQ(stored(), kxtest::jsonObject(R"({"dir":"/mnt/x","storageId":"win-folder",)"
                                           R"("night":{"start":60,"end":300},"wifiOnly":true})"));

    // 1440 is outside the range 0 to 1439, so this call clears the window. The result has no night
    // and the key leaves the table, while wifiOnly and the location stay.
    const DownloadSettings cleared = await(notifier.setNightWindow(DownloadWindow{0, 1440}));
    EXPECT_FALSE(cleared.night);
    EXPECT_EQ(container->read(downloadSettingsProvider).value(), cleared);
    EXPECT_EQ(stored(), kxtest::jsonObject(R"({"dir":"/mnt/x","storageId":"win-folder","wifiOnly":true})"));

    // An empty folder is stored but reads as none; an empty id stays an empty id.
    await(notifier.setLocation(QString(), QString()));
    // Read through a new store, so the answer comes from the table and not from the notifier's
    // state. The third member is absent because the window was cleared just before. Qt treats a
    // null and an empty QString as equal, so the comparison does not tell them apart.
    EXPECT_EQ(await(DownloadSettingsStore(db).read()), (DownloadSettings{std::nullopt, QString(""), std::nullopt}));
}

TEST_F(DownloadSettingsTest, SettersStartedTogetherEachKeepTheOthersChange) {
    auto container = makeContainer();
    auto& notifier = container->notifier(downloadSettingsProvider);
    // A QCoro task starts running at the call, so both setters are under way before either is
    // awaited. If each wrote back the fields it saw at its start, the later write would undo the
    // earlier one's change.
    QCoro::Task<DownloadSettings> locating = notifier.setLocation(QStringLiteral("/a"), QStringLiteral("internal"));
    QCoro::Task<DownloadSettings> timing = notifier.setNightWindow(DownloadWindow{1380, 360});
    await(std::move(locating));
    const DownloadSettings last = await(std::move(timing));
    // The second setter was given only a window, so the folder and id in its result can only come
    // from the first.
    EXPECT_EQ(last, (DownloadSettings{QString("/a"), QString("internal"), DownloadWindow{1380, 360}}));
    EXPECT_EQ(container->read(downloadSettingsProvider).value(), last);
}

// ---------------------------------------------------------------- storage locations

StorageLocation storageLocationOf(const char* id, StorageKind kind, const char* name, const char* folder) {
    return {QString::fromUtf8(id), kind, QString::fromUtf8(name), QString::fromUtf8(folder), std::nullopt};
}

TEST(StorageLocations, RootsBecomeInternalThenNumberedCards) {
    // The empty root is skipped without taking a place, so "/data" counts as the first and becomes
    // the internal one. Cards are numbered from the second on. The id keeps the root exactly as
    // given, as in "sd:/x/", while the folder gets no doubled separator: "/x/" gives "/x/offline"
    // and "D:\\" gives "D:\\offline".
    const QList<StorageLocation> locations =
        locationsFromRoots({"", "/data", "/mnt/card", "/x/", "D:\\", "/y"});
    const QList<StorageLocation> expected{
        storageLocationOf("internal", StorageKind::internal, "Bộ nhớ trong", "/data/offline"),
        storageLocationOf("sd:/mnt/card", StorageKind::sdCard, "Thẻ nhớ", "/mnt/card/offline"),
        storageLocationOf("sd:/x/", StorageKind::sdCard, "Thẻ nhớ 2", "/x/offline"),
        storageLocationOf("sd:D:\\", StorageKind::sdCard, "Thẻ nhớ 3", "D:\\offline"),
        storageLocationOf("sd:/y", StorageKind::sdCard, "Thẻ nhớ 4", "/y/offline"),
    };
    EXPECT_EQ(locations, expected);
    // Roots that are all empty give an empty list, not a location with an empty path.
    // DeviceStorageLocator then falls back to the support folder, as the last test checks.
    EXPECT_TRUE(locationsFromRoots({"", ""}).isEmpty());
}

TEST(StorageLocations, PickByFolderThenIdThenFirst) {
    const QList<StorageLocation> locations = locationsFromRoots({"/data", "/mnt/card"});
    struct Case {
        std::optional<QString> folder;
        std::optional<QString> id;
        QString picked;
    };
    // In the first row folder and id disagree, and the folder wins. In the second and third no
    // location has the folder, so the id decides; "win-folder" matches none either and ends at the
    // first location.
    const std::vector<Case> cases{
        {QString("/mnt/card/offline"), QString("internal"), "sd:/mnt/card"},
        {QString("/elsewhere"), QString("sd:/mnt/card"), "sd:/mnt/card"},
        {QString("/elsewhere"), QString("win-folder"), "internal"},
        {std::nullopt, std::nullopt, "internal"},
        {std::nullopt, QString("sd:/mnt/card"), "sd:/mnt/card"},
    };
    for (const Case& c : cases) {
        const std::optional<StorageLocation> picked = pickLocation(locations, c.folder, c.id);
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->id, c.picked) << c.folder.value_or("-").toStdString() << " " << c.id.value_or("-").toStdString();
    }
    // With nothing to choose from there is no first location to fall back to, so the result is
    // empty.
    EXPECT_FALSE(pickLocation({}, QString("/data/offline"), QString("internal")));
}

// Answers by the start of the path: "/broken" fails, "/unknown" has no figure, and other folders
// get 1610612736 bytes, which is 1.5 times 1024 cubed.
class StorageFixedFreeSpace final : public FreeSpaceProvider {
public:
    QCoro::Task<std::optional<qint64>> freeBytes(const QString& folder) const override {
        asked.append(folder);
        // The co_return below makes this a coroutine, so the exception does not leave the call
        // itself. It is kept in the task and comes out where the task is awaited.
        if (folder.startsWith(QLatin1String("/broken")))
            throw std::runtime_error("statvfs");
        if (folder.startsWith(QLatin1String("/unknown")))
            co_return std::nullopt;
        co_return 1610612736;
    }
    // Mutable because freeBytes is const, yet has to note what it was asked.
    mutable QStringList asked;
};

TEST(StorageLocations, ListAsksTheFreeSpaceOfEachFolder) {
    auto source = std::make_shared<StorageFixedFreeSpace>();
    const DeviceStorageLocator locator(std::make_shared<FreeSpaceStat>(source),
                                       [] { return QStringList{"/data", "/broken", "/unknown"}; });
    const QList<StorageLocation> locations = await(locator.list());
    ASSERT_EQ(locations.size(), 3);
    // The question is about the offline folder under each root, not the root itself, and follows
    // the order of the roots.
    EXPECT_EQ(source->asked, (QStringList{"/data/offline", "/broken/offline", "/unknown/offline"}));
    EXPECT_EQ(locations[0].label(), QStringLiteral("Bộ nhớ trong · còn 1,5 GB"));
    // A failed query and one without a figure end alike: the location stays in the list and its
    // label merely lacks the size.
    EXPECT_EQ(locations[1].label(), QStringLiteral("Thẻ nhớ"));
    EXPECT_EQ(locations[2].label(), QStringLiteral("Thẻ nhớ 2"));
}

TEST(StorageLocations, ThisBuildOffersTheSupportFolder) {
    // Sends QStandardPaths to its test locations. It has to come before the path below is read and
    // before the container is used, so that both see the same folder.
    QStandardPaths::setTestModeEnabled(true);
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    auto source = std::make_shared<StorageFixedFreeSpace>();
    ProviderContainer container({freeSpaceProvider.overrideWithValue(source)});
    // The provider loads asynchronously and the first read starts it. ASSERT ends the test here if
    // loading never finishes, before value() is called on a state without one.
    ASSERT_TRUE(kxtest::runUntil([&] { return !container.read(storageLocationsProvider).isLoading(); }));
    const QList<StorageLocation> locations = container.read(storageLocationsProvider).value();
    ASSERT_EQ(locations.size(), 1);
    EXPECT_EQ(locations[0].id, QStringLiteral("internal"));
    EXPECT_EQ(locations[0].folder, support + QStringLiteral("/offline"));
    EXPECT_EQ(locations[0].freeBytes, 1610612736);

    // Roots that give no location fall back to the support folder.
    const DeviceStorageLocator empty(std::make_shared<FreeSpaceStat>(source), [] { return QStringList{""}; });
    // value(0) gives a default location when the list is empty, so a missing fallback fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(await(empty.list()).value(0).folder, support + QStringLiteral("/offline"));
}

}  // namespace
