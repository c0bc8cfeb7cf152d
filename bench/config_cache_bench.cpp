// Start-up's cost of the cached configuration: reading the signed envelope from the
// key/value store and verifying it, cold (the database opened first) and warm, and the
// configuration holder's way from creation to its first data. Prints a table; uses a
// temporary folder only.
#include "core/config/app_config_provider.h"
#include "core/config/config_http_client.h"
#include "core/config/config_repository.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "devservice/config_signing.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <vector>

using namespace kx;

namespace {

// A configuration as the service sends it, valid for a week from now.
QByteArray typicalPayload() {
    // Read once, so both dates are offsets from the same instant. Taking the real clock keeps the
    // envelope within its dates on whatever day the bench runs, since readCached is given no time
    // of its own.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QJsonObject payload{
        {"v", 1},
        {"issuedAt", now.addSecs(-3600).toString(Qt::ISODate)},
        {"expiresAt", now.addDays(7).toString(Qt::ISODate)},
        {"apiBase", "https://api.korvanta.vn"},
        {"fallbackApiBases", QJsonArray{"https://api2.korvanta.vn", "https://api3.korvanta.vn"}},
        {"pusher", QJsonObject{{"key", "a1b2c3d4e5f6"}, {"cluster", "ap1"}, {"events", QJsonArray{"release", "vip"}}}},
        {"limits", QJsonObject{{"maxDevices", 3}, {"maxStreams", 1}}},
        {"features", QJsonObject{{"offline", true}, {"payments", true}, {"shop", true}, {"realtime", true},
                                 {"tlsPinning", true}}},
        {"announcement", QJsonObject{{"id", "bao-tri-2025-06"}, {"level", "warning"}, {"title", "Bảo trì hệ thống"},
                                     {"message", "Hệ thống sẽ bảo trì từ 1:00 đến 3:00 sáng Chủ nhật."}}},
    };
    return QJsonDocument(payload).toJson(QJsonDocument::Indented);
}

// Each call builds a new repository over the caller's database. The key table decides which
// signatures it can check, so it has to hold the key that signed the stored envelope.
std::shared_ptr<ConfigRepository> repositoryOver(std::shared_ptr<AppDatabase> db, const ConfigKeyTable& keys) {
    // No sources: the holder's background refresh ends at once without the network.
    return std::make_shared<ConfigRepository>(makeConfigHttpClient(QStringLiteral("bench")), DbConfigCache(db),
                                              ConfigVerifier(keys), ConfigSourceLists{});
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const DatabaseFolders folders{tmp.filePath(QStringLiteral("support")), {}};
    // The key pair is made for this run, and its public half goes into the table under the same
    // key id, which is how the verifier can match the envelope to it.
    const devservice::ConfigSigningKey key = devservice::makeConfigSigningKey();
    const ConfigKeyTable keys{{key.keyId, key.publicKey}};
    const QString envelope = QString::fromUtf8(devservice::signConfigEnvelope(key, typicalPayload()));
    {
        // The block waits for the write to finish and then drops its database reference, so the
        // first cold run opens the database for itself.
        auto db = AppDatabase::open(folders);
        QCoro::waitFor(db->setValue(kvkeys::configSigned, envelope));
    }
    std::printf("envelope: %lld characters\n", static_cast<long long>(envelope.size()));

    constexpr int coldRuns = 50;
    std::vector<double> cold;
    for (int i = 0; i < coldRuns; ++i) {
        // The timer covers opening, building the repository, reading and verifying. The database
        // reference ends with each pass, so the next one opens again. Cold refers to the database
        // object only: nothing here clears the operating system's file cache.
        QElapsedTimer timer;
        timer.start();
        auto db = AppDatabase::open(folders);
        const std::optional<LoadedConfig> loaded = QCoro::waitFor(repositoryOver(db, keys)->readCached());
        // Nanoseconds become microseconds: 2,500,000 ns is stored as 2500. The time is taken
        // before the result is checked, so the check is not part of it.
        cold.push_back(timer.nsecsElapsed() / 1000.0);
        // No value means that the cached envelope was not accepted, and the time of a failed read
        // would say nothing about start-up.
        if (!loaded)
            return 1;
    }
    kxbench::report("cold: open the database + read and verify the cache", coldRuns, kxbench::summarise(cold));

    auto db = AppDatabase::open(folders);
    // Waits for the opening here so that the first warm run is not charged with it.
    QCoro::waitFor(db->opened());
    // One repository serves all the warm runs and the holder runs, so building it is in neither
    // figure.
    const auto repository = repositoryOver(db, keys);
    constexpr int runs = 2000;
    std::vector<double> warm;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<LoadedConfig> loaded = QCoro::waitFor(repository->readCached());
        warm.push_back(timer.nsecsElapsed() / 1000.0);
        if (!loaded)
            return 1;
    }
    kxbench::report("warm: read and verify the cache", runs, kxbench::summarise(warm));

    constexpr int holderRuns = 200;
    std::vector<double> holder;
    for (int i = 0; i < holderRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        // A new container for each pass makes the holder start from nothing again, while the
        // override gives it the repository that is already open.
        ProviderContainer container({configRepositoryProvider.overrideWithValue(repository)});
        // Declared before the subscription, whose callback writes to it, so it is still there when
        // the subscription is destroyed.
        bool ready = false;
        ProviderSubscription subscription = container.listen(
            appConfigProvider, [&ready](const AsyncValue<LoadedConfig>& state) { ready = state.showsData(); }, true);
        // Sleeps until events arrive instead of spinning, which would add load to the measurement.
        // There is no time limit: the loop relies on the cached envelope being readable, which
        // both loops above have already confirmed.
        while (!ready)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        holder.push_back(timer.nsecsElapsed() / 1000.0);
    }
    kxbench::report("holder: created until the cached data shows", holderRuns, kxbench::summarise(holder));
    return 0;
}
