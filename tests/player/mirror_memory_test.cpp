// The per-network mirror memory over a temporary database and a fake clock.
#include "core/netquality/network_info.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "core/player/mirror_memory.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "data/db/kv_keys.h"
#include "qt_printers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kx;

namespace {

// Reports no changes, so cancelling has nothing to undo.
class MirrorMemoryNetworkChanges : public NetworkInfoChanges {
public:
    void cancel() override {}
};

// Fake network that a test steers by setting the two fields between calls. It is shared with the
// provider container, so one assignment reaches both the fixture's memory and the one the
// container builds.
class MirrorMemoryNetworkSource : public NetworkInfoSource {
public:
    NetworkInfo value{NetKind::wifi, false};
    // When set, asking for the network fails instead of giving a value.
    bool failing = false;
    // The co_return makes this a coroutine, so the exception is held in the task and rises where
    // it is awaited, not at the call.
    QCoro::Task<NetworkInfo> current() const override {
        if (failing)
            throw std::runtime_error("no network information");
        co_return value;
    }
    std::unique_ptr<NetworkInfoChanges> changes() const override {
        return std::make_unique<MirrorMemoryNetworkChanges>();
    }
};

// A fixed start in milliseconds, so that ages in the tests are exact and do not depend on the
// machine's clock.
constexpr qint64 mirrorMemoryStart = 1'800'000'000'000;
constexpr qint64 mirrorMemoryMinute = 60'000;
constexpr qint64 mirrorMemoryHour = 60 * mirrorMemoryMinute;

class MirrorMemoryTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends the setup, and the test body is then not run.
    void SetUp() override {
        // Points QStandardPaths at test locations, so a lookup does not land in the user's real
        // folders.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_tmp.isValid());
        DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        // The overrides must be in place before the first read: the database provider then opens
        // inside the temporary folder, and the network provider hands out the same object the
        // tests change.
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            databaseFoldersProvider.overrideWithValue(folders),
            networkInfoSourceProvider.overrideWithValue(std::shared_ptr<NetworkInfoSource>(network))});
        database = container->read(appDatabaseProvider);
        // The clock reads `now` on each call, so a test moves time by assigning to the field. It
        // captures the fixture, which therefore has to outlive the memory.
        memory = std::make_shared<MirrorMemory>(database, network, [this] { return now; });
    }
    // Writes the raw setting past MirrorMemory, which lets a test plant old, future or broken
    // content.
    void put(const QString& value) { kxtest::await(database->setValue(kvkeys::playerMirrorByNetwork, value)); }
    std::optional<QString> stored() { return kxtest::await(database->getValue(kvkeys::playerMirrorByNetwork)); }
    // A missing value or text that is not JSON gives an empty object, so check stored() when that
    // difference matters.
    QJsonObject storedObject() { return QJsonDocument::fromJson(stored().value_or(QString()).toUtf8()).object(); }
    // Builds the JSON as text without escaping, so the id must hold no quotes, backslashes or
    // "%2".
    QString entry(const char* id, qint64 atMs) {
        return QStringLiteral(R"({"id":"%1","at":%2})").arg(QString::fromUtf8(id)).arg(atMs);
    }

    std::shared_ptr<MirrorMemoryNetworkSource> network = std::make_shared<MirrorMemoryNetworkSource>();
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<MirrorMemory> memory;
    qint64 now = mirrorMemoryStart;

private:
    QTemporaryDir m_tmp;
};

}  // namespace

TEST(MirrorMemoryRules, NetworkKeysAndDecoding) {
    // Only Wi-Fi takes the network name into its key, after trimming. A blank name or the
    // "<unknown ssid>" placeholder falls back to plain "wifi", cellular ignores the name it is
    // given, and no network has no key.
    EXPECT_EQ(mirrorNetworkKey(NetKind::wifi), QStringLiteral("wifi"));
    EXPECT_EQ(mirrorNetworkKey(NetKind::wifi, QStringLiteral("  Nha  ")), QStringLiteral("wifi:Nha"));
    EXPECT_EQ(mirrorNetworkKey(NetKind::wifi, QStringLiteral("<unknown ssid>")), QStringLiteral("wifi"));
    EXPECT_EQ(mirrorNetworkKey(NetKind::wifi, QStringLiteral("   ")), QStringLiteral("wifi"));
    EXPECT_EQ(mirrorNetworkKey(NetKind::cellular, QStringLiteral("x")), QStringLiteral("cellular"));
    EXPECT_EQ(mirrorNetworkKey(NetKind::ethernet), QStringLiteral("ethernet"));
    EXPECT_EQ(mirrorNetworkKey(NetKind::other), QStringLiteral("other"));
    EXPECT_EQ(mirrorNetworkKey(NetKind::none), std::nullopt);

    // Just "wifi" survives, with 12.9 cut to 12. The others fail one by one: an empty id, no "at",
    // a plain string instead of an object, and an "at" given as text. One bad entry does not spoil
    // the good one.
    const QMap<QString, MirrorChoice> decoded = decodeMirrorChoices(QStringLiteral(
        R"({"wifi":{"id":"a","at":12.9},"cellular":{"id":"","at":1},"other":{"id":"b"},"ethernet":"c","x":{"id":"d","at":"1"}})"));
    EXPECT_EQ(decoded.size(), 1);
    EXPECT_EQ(decoded.value(QStringLiteral("wifi")), (MirrorChoice{QStringLiteral("a"), 12}));
    // Text that is empty, broken, or JSON with a root other than an object decodes to no choices.
    for (const char* text : {"", "not json", "[1]", "\"x\""})
        EXPECT_TRUE(decodeMirrorChoices(QString::fromUtf8(text)).isEmpty()) << text;
    EXPECT_TRUE(decodeMirrorChoices(std::nullopt).isEmpty());
}

TEST_F(MirrorMemoryTest, RemembersPerNetworkAndRecallsByAge) {
    EXPECT_EQ(kxtest::await(memory->preferred()), std::nullopt);
    kxtest::await(memory->remember(QStringLiteral("a")));
    EXPECT_EQ(kxtest::await(memory->preferred()), QStringLiteral("a"));

    network->value = {NetKind::cellular, true};
    // The choice made on Wi-Fi must not leak to the cellular network.
    EXPECT_EQ(kxtest::await(memory->preferred()), std::nullopt);
    kxtest::await(memory->remember(QStringLiteral("b")));
    // The second write adds its entry beside the first instead of replacing the whole setting.
    EXPECT_EQ(storedObject().size(), 2);

    // Eleven minutes on: still preferred, but too old for the start probe's 10 minutes.
    now += 11 * mirrorMemoryMinute;
    EXPECT_EQ(kxtest::await(memory->preferred()), QStringLiteral("b"));
    // The age is 660000 ms, over the limit of 600000.
    EXPECT_EQ(kxtest::await(memory->recent(600'000)), std::nullopt);
    // An age equal to the limit still counts.
    EXPECT_EQ(kxtest::await(memory->recent(11 * mirrorMemoryMinute)), QStringLiteral("b"));

    // An entry from the future (a clock set back) is not used.
    now = mirrorMemoryStart - 1;
    EXPECT_EQ(kxtest::await(memory->preferred()), std::nullopt);
}

TEST_F(MirrorMemoryTest, OldEntriesAreIgnoredAndDroppedOnTheNextWrite) {
    // Three ages around the rules: 25 hours is too old, 23 hours is still good, and one minute
    // ahead lies in the future. All three texts are put in by one arg call, so the content of one
    // is not searched for the next placeholder.
    put(QStringLiteral("{\"wifi\":%1,\"ethernet\":%2,\"other\":%3}")
            .arg(entry("old", now - 25 * mirrorMemoryHour), entry("kept", now - 23 * mirrorMemoryHour),
                 entry("future", now + mirrorMemoryMinute)));
    EXPECT_EQ(kxtest::await(memory->preferred()), std::nullopt);
    network->value = {NetKind::cellular, false};
    // Writing for cellular also clears the stale and future entries of other networks, while the
    // 23-hour one stays.
    kxtest::await(memory->remember(QStringLiteral("c")));
    const QJsonObject object = storedObject();
    // QJsonObject returns its keys sorted, so this order does not depend on which entry was
    // written first.
    EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("cellular"), QStringLiteral("ethernet")}));
    // JSON numbers are read as doubles; a time of this size is still exact in one, so plain
    // equality works.
    EXPECT_EQ(object.value(QStringLiteral("cellular")).toObject().value(QStringLiteral("at")).toDouble(),
              static_cast<double>(now));
}

TEST_F(MirrorMemoryTest, NonJsonIsReplacedAndNoNetworkWritesNothing) {
    put(QStringLiteral("not json"));
    EXPECT_EQ(kxtest::await(memory->preferred()), std::nullopt);
    // Unreadable content does not block a write; it is replaced by a fresh object.
    kxtest::await(memory->remember(QStringLiteral("a")));
    EXPECT_EQ(storedObject().keys(), QStringList{QStringLiteral("wifi")});

    network->value = NetworkInfo::noConnection();
    // This marker is not JSON, so a write that wrongly went through would replace it and show up
    // below.
    put(QStringLiteral("unchanged"));
    kxtest::await(memory->remember(QStringLiteral("b")));
    EXPECT_EQ(stored(), QStringLiteral("unchanged"));
    EXPECT_EQ(kxtest::await(memory->preferred()), std::nullopt);

    // Failures never reach the caller.
    network->value = {NetKind::wifi, false};
    // An empty id is not stored, even with a usable network.
    kxtest::await(memory->remember(QString()));
    EXPECT_EQ(stored(), QStringLiteral("unchanged"));
    network->failing = true;
    // await would rethrow an exception that escaped, so reaching the next line shows that the
    // failed network lookup was swallowed.
    kxtest::await(memory->remember(QStringLiteral("c")));
    EXPECT_EQ(kxtest::await(memory->recent(1000)), std::nullopt);
    EXPECT_EQ(stored(), QStringLiteral("unchanged"));
}

TEST_F(MirrorMemoryTest, ProviderUsesTheAppDatabaseAndNetworkSource) {
    // A separate instance built by the provider. Its write is read back through the fixture's
    // database, which proves they share it, and the "wifi" key shows that it asks the fake
    // network.
    const std::shared_ptr<const MirrorMemory> shared = container->read(mirrorMemoryProvider);
    kxtest::await(shared->remember(QStringLiteral("p")));
    EXPECT_EQ(storedObject().value(QStringLiteral("wifi")).toObject().value(QStringLiteral("id")).toString(),
              QStringLiteral("p"));
    EXPECT_EQ(kxtest::await(shared->preferred()), QStringLiteral("p"));
}
