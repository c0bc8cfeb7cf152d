// The key/value store: its three operations, the serial update, prefix deletion, the
// schema, and what happens when the file cannot be used.
#include "data/db/app_database.h"
#include "data/db/app_database.g.h"
#include "storage_fixture.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <sys/stat.h>

using namespace kx;
using kxtest::await;

namespace {

class AppDatabaseTest : public kxtest::StorageTest {
protected:
    std::shared_ptr<AppDatabase> openDb() {
        return AppDatabase::open(folders, [this] { return now; });
    }
    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 900), QTimeZone::utc());
};

TEST_F(AppDatabaseTest, GetSetRemove) {
    auto db = openDb();
    const QString key = QStringLiteral("settings.skipIntro.v1");
    EXPECT_EQ(await(db->getValue(key)), std::nullopt);
    await(db->setValue(key, QString()));
    EXPECT_EQ(await(db->getValue(key)), std::optional<QString>(QString()));  // empty, not none
    await(db->setValue(key, QStringLiteral("true")));
    EXPECT_EQ(await(db->getValue(key)), QStringLiteral("true"));
    EXPECT_EQ(await(db->removeValue(key)), 1);
    EXPECT_EQ(await(db->removeValue(key)), 0);
    EXPECT_EQ(await(db->getValue(key)), std::nullopt);
}

TEST_F(AppDatabaseTest, UpsertKeepsOneRowAndStoresWholeSeconds) {
    auto db = openDb();
    const QString key = QStringLiteral("a");
    await(db->setValue(key, QStringLiteral("1")));
    auto first = kxtest::rawEntry(databaseFile(), key);
    ASSERT_TRUE(first);
    // 12:00:00.900 UTC is stored as 12:00:00.
    EXPECT_EQ(first->updatedAt, QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch());

    now = now.addSecs(5);
    await(db->setValue(key, QStringLiteral("2")));
    const auto rows = kxtest::rawEntries(databaseFile());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, QStringLiteral("2"));
    EXPECT_EQ(rows[0].updatedAt, first->updatedAt + 5);

    // Read back as a local time at that second.
    const KvEntry entry = KvEntry::fromRow(SqlRow({rows[0].key, rows[0].value, std::int64_t{rows[0].updatedAt}}));
    EXPECT_EQ(entry.updatedAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(entry.updatedAt.toUTC(), QDateTime(QDate(2024, 5, 1), QTime(12, 0, 5), QTimeZone::utc()));
}

TEST_F(AppDatabaseTest, CreatesTheSchemaOnceInWalMode) {
    auto db = openDb();
    await(db->opened());
    const auto info = await(db->sql().run([](SqlConnection& c) {
        QStringList columns;
        for (const SqlRow& row : c.query(QStringLiteral("PRAGMA table_info(kv_entries)")))
            columns << QStringLiteral("%1 %2 %3 %4")
                           .arg(row.text(1), row.text(2))
                           .arg(row.integer(3))
                           .arg(row.integer(5));
        return std::make_tuple(columns, c.userVersion(), c.journalMode());
    }));
    EXPECT_EQ(std::get<0>(info), (QStringList{QStringLiteral("key TEXT 1 1"), QStringLiteral("value TEXT 1 0"),
                                               QStringLiteral("updated_at INTEGER 1 0")}));
    EXPECT_EQ(std::get<1>(info), 1);
    EXPECT_EQ(std::get<2>(info), QStringLiteral("wal"));

    // A second open of the same file keeps its rows.
    await(db->setValue(QStringLiteral("k"), QStringLiteral("v")));
    db.reset();
    auto again = openDb();
    EXPECT_EQ(await(again->getValue(QStringLiteral("k"))), QStringLiteral("v"));
}

TEST_F(AppDatabaseTest, KeysAndValuesWithQuotesAndWildcardsRoundTrip) {
    auto db = openDb();
    const QStringList texts{
        QStringLiteral("story.last.it's.v1"),    QStringLiteral("offline.item.100%"),
        QStringLiteral("offline.item.a_b"),      QStringLiteral("story.last.a\\b.v1"),
        QStringLiteral("k\"); DROP TABLE kv_entries; --"), QStringLiteral("story.last.truyện-hay.v1"),
    };
    for (const QString& text : texts)
        await(db->setValue(text, text + QStringLiteral("='%_")));
    for (const QString& text : texts)
        EXPECT_EQ(await(db->getValue(text)), text + QStringLiteral("='%_")) << text.toStdString();
    EXPECT_EQ(kxtest::rawEntries(databaseFile()).size(), static_cast<std::size_t>(texts.size()));
}

TEST_F(AppDatabaseTest, OverlappingUpdatesOfOneKeyLoseNothing) {
    auto db = openDb();
    const QString key = QStringLiteral("user.search.recent.v1");
    auto append = [](int n) {
        return [n](const std::optional<QString>& current) -> std::optional<QString> {
            QJsonArray list = current ? QJsonDocument::fromJson(current->toUtf8()).array() : QJsonArray();
            list.append(n);
            return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
        };
    };
    std::vector<QCoro::Task<std::optional<QString>>> updates;
    for (int n = 0; n < 50; ++n)
        updates.push_back(db->update(key, append(n)));
    // A plain write and read of the key wait their turn behind the updates.
    auto set = db->setValue(key, QStringLiteral("[-1]"));
    auto read = db->getValue(key);
    for (auto& update : updates)
        await(std::move(update));
    await(std::move(set));
    EXPECT_EQ(await(std::move(read)), QStringLiteral("[-1]"));

    await(db->setValue(key, QStringLiteral("[]")));
    updates.clear();
    for (int n = 0; n < 50; ++n)
        updates.push_back(db->update(key, append(n)));
    for (auto& update : updates)
        await(std::move(update));
    const QJsonArray stored = QJsonDocument::fromJson(await(db->getValue(key))->toUtf8()).array();
    ASSERT_EQ(stored.size(), 50);
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(stored.at(n).toInt(), n);
}

TEST_F(AppDatabaseTest, UpdateRemovesOnNoneAndSkipsAnUnchangedWrite) {
    auto db = openDb();
    const QString key = QStringLiteral("cleanup.pending.v1");
    await(db->setValue(key, QStringLiteral("[\"a\"]")));
    const qint64 writtenAt = kxtest::rawEntry(databaseFile(), key)->updatedAt;
    now = now.addSecs(60);
    EXPECT_EQ(await(db->update(key, [](const auto& current) { return current; })), QStringLiteral("[\"a\"]"));
    EXPECT_EQ(kxtest::rawEntry(databaseFile(), key)->updatedAt, writtenAt);
    EXPECT_EQ(await(db->update(key, [](const auto&) { return std::optional<QString>(); })), std::nullopt);
    EXPECT_EQ(await(db->getValue(key)), std::nullopt);
    // A change that throws leaves the row alone and frees the key.
    await(db->setValue(key, QStringLiteral("x")));
    EXPECT_THROW(await(db->update(key, [](const auto&) -> std::optional<QString> { throw std::runtime_error("no"); })),
                 std::runtime_error);
    EXPECT_EQ(await(db->getValue(key)), QStringLiteral("x"));
}

TEST_F(AppDatabaseTest, PrefixDeletionTouchesOnlyKeysThatBeginWithThePrefix) {
    auto db = openDb();
    const QStringList keys{
        QStringLiteral("user.search.recent.v1"), QStringLiteral("user."),
        QStringLiteral("userXsearch"),           QStringLiteral("user_search"),
        QStringLiteral("User.search"),           QStringLiteral("xuser.a"),
        QStringLiteral("a%_b.c"),                QStringLiteral("a%_b.d"),
        QStringLiteral("aXYb.c"),                QStringLiteral("a\\b.c"),
        QStringLiteral("a\\\\b.c"),
    };
    for (const QString& key : keys)
        await(db->setValue(key, QStringLiteral("1")));
    struct Case {
        QString prefix;
        int deleted;
        QStringList gone;
    };
    const std::vector<Case> cases{
        {QStringLiteral("user."), 2, {QStringLiteral("user.search.recent.v1"), QStringLiteral("user.")}},
        {QStringLiteral("a%_b."), 2, {QStringLiteral("a%_b.c"), QStringLiteral("a%_b.d")}},
        {QStringLiteral("a\\b"), 1, {QStringLiteral("a\\b.c")}},
        {QStringLiteral("nothing."), 0, {}},
    };
    QStringList remaining = keys;
    for (const Case& c : cases) {
        EXPECT_EQ(await(db->removeByPrefix(c.prefix)), c.deleted) << c.prefix.toStdString();
        for (const QString& key : c.gone)
            remaining.removeAll(key);
        QStringList stored;
        for (const auto& entry : kxtest::rawEntries(databaseFile()))
            stored << entry.key;
        QStringList expected = remaining;
        expected.sort();
        stored.sort();
        EXPECT_EQ(stored, expected) << c.prefix.toStdString();
    }
}

TEST_F(AppDatabaseTest, ACorruptFileFailsEveryOperationWithoutRewritingIt) {
    const QByteArray garbage = QByteArray("this is not a database ").repeated(200);
    kxtest::writeFile(databaseFile(), garbage);
    auto db = openDb();
    EXPECT_ANY_THROW(await(db->opened()));
    EXPECT_ANY_THROW(await(db->getValue(QStringLiteral("a"))));
    EXPECT_ANY_THROW(await(db->setValue(QStringLiteral("a"), QStringLiteral("b"))));
    EXPECT_ANY_THROW(await(db->removeValue(QStringLiteral("a"))));
    EXPECT_ANY_THROW(await(db->update(QStringLiteral("a"), [](const auto& v) { return v; })));
    db.reset();
    EXPECT_EQ(kxtest::readFile(databaseFile()), garbage);
}

TEST_F(AppDatabaseTest, AnUnmovedLegacyDatabaseIsOpenedWhereItIs) {
    folders.documents = tmpPath(QStringLiteral("documents"));
    {
        DatabaseFolders legacyOnly{folders.documents, {}};
        auto old = AppDatabase::open(legacyOnly);
        await(old->setValue(QStringLiteral("config.signed.v1"), QStringLiteral("{}")));
    }
    // The move's last step cannot happen.
    QDir().mkpath(databaseFile() + QStringLiteral(".moving/blocked"));
    auto db = openDb();
    EXPECT_EQ(await(db->getValue(QStringLiteral("config.signed.v1"))), QStringLiteral("{}"));
    EXPECT_FALSE(QFileInfo::exists(databaseFile()));
}

TEST_F(AppDatabaseTest, TheProviderOpensOnceMovesTheLegacyFileAndClosesOnDispose) {
    folders.documents = tmpPath(QStringLiteral("documents"));
    {
        auto old = AppDatabase::open(DatabaseFolders{folders.documents, {}});
        await(old->setValue(QStringLiteral("offline.index"), QStringLiteral("[\"d1\"]")));
    }
    std::shared_ptr<AppDatabase> db;
    {
        ProviderContainer container({databaseFoldersProvider.overrideWithValue(folders)});
        db = container.read(appDatabaseProvider);
        EXPECT_EQ(container.read(appDatabaseProvider), db);
        EXPECT_EQ(await(db->getValue(QStringLiteral("offline.index"))), QStringLiteral("[\"d1\"]"));
        EXPECT_FALSE(QFileInfo::exists(joinPath(folders.documents, databaseFileName)));
        EXPECT_TRUE(QFileInfo::exists(databaseFile()));
    }
    EXPECT_THROW(await(db->getValue(QStringLiteral("offline.index"))), SqlError);
}

TEST(KvEntries, CompanionNeedsAllThreeColumns) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(100, QTimeZone::utc());
    const auto full = KvEntriesCompanion::insert(QStringLiteral("k"), QStringLiteral("v"), t);
    EXPECT_FALSE(full.rowid);
    EXPECT_EQ(full.upsertParams(), (SqlParams{QStringLiteral("k"), QStringLiteral("v"), std::int64_t{100}}));
    KvEntriesCompanion partial = full;
    partial.value.reset();
    EXPECT_THROW(partial.upsertParams(), SqlError);

    const KvEntry entry{QStringLiteral("k"), QStringLiteral("v"), QDateTime::fromMSecsSinceEpoch(1500)};
    EXPECT_EQ(entry.toJson().value(QStringLiteral("updatedAt")).toInteger(), 1500);
    EXPECT_EQ(KvEntry::fromJson(entry.toJson()), entry);
    EXPECT_EQ(kvStoredSeconds(QDateTime::fromMSecsSinceEpoch(-1)), -1);
}

}  // namespace

// The database, its log and shared-memory files and the folder made for them are the
// user's alone, whatever the umask lets others read; a checkpoint empties the log.
TEST_F(AppDatabaseTest, FilesAreTheUsersAloneAndACheckpointEmptiesTheLog) {
    const mode_t previous = ::umask(022);
    folders.support = QDir(folders.support).filePath(QStringLiteral("KORVANTA/KORVANTA"));
    auto db = openDb();
    await(db->setValue(QStringLiteral("user.profile.v1"), QStringLiteral("lamphong@korvanta.test")));
    ::umask(previous);

    const auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    const QString file = databaseFile();
    EXPECT_EQ(modeOf(folders.support), 0700);
    EXPECT_EQ(modeOf(QFileInfo(folders.support).absolutePath()), 0700);  // "KORVANTA" above it too
    for (const QString& path : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(modeOf(path), 0600);
    }

    ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    await(db->removeValue(QStringLiteral("user.profile.v1")));
    await(db->checkpoint());
    EXPECT_EQ(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    db->close();
}
