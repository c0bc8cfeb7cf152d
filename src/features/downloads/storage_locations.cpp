/*
 * Turns root folders into storage places, measures the free space of each, and finds the place
 * that saved settings point to. A listing starts at storageLocationsProvider, goes through the
 * locator's list() to locationsFromRoots(), and then awaits one stat() per place. The providers
 * watch each other in a chain from the free-space source up to the listing. A failed measurement
 * does not fail the listing: freeBytes stays empty and label() shows the bare name.
 */
#include "features/downloads/storage_locations.h"

#include "core/offline/free_space_provider.h"
#include "features/downloads/downloads_display.h"

#include <QStandardPaths>

namespace kx {

namespace {

// Adds a separator only when the root lacks one, so "/data" and "/data/" both give
// "/data/offline"; a trailing backslash counts as a separator too.
QString storageLocationFolderOf(const QString& root) {
    const QString folderName = QStringLiteral("offline");
    if (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))
        return root + folderName;
    return root + QLatin1Char('/') + folderName;
}

}  // namespace

QString StorageLocation::label() const {
    if (!freeBytes)
        return name;
    return name + QStringLiteral(" · còn ") + formatSize(*freeBytes);
}

QList<StorageLocation> locationsFromRoots(const QStringList& roots) {
    QList<StorageLocation> locations;
    int cards = 0;
    for (const QString& root : roots) {
        if (root.isEmpty())
            continue;
        StorageLocation location;
        location.folder = storageLocationFolderOf(root);
        // Tests the list built so far rather than the position in roots, so skipped empty roots do
        // not count: {"", "/a", "/b"} makes "/a" internal and "/b" the first card.
        if (locations.isEmpty()) {
            location.id = QStringLiteral("internal");
            location.kind = StorageKind::internal;
            location.name = QStringLiteral("Bộ nhớ trong");
        } else {
            ++cards;
            location.id = QStringLiteral("sd:") + root;
            location.kind = StorageKind::sdCard;
            location.name = cards == 1 ? QStringLiteral("Thẻ nhớ") : QStringLiteral("Thẻ nhớ %1").arg(cards);
        }
        locations.append(location);
    }
    return locations;
}

std::optional<StorageLocation> pickLocation(const QList<StorageLocation>& locations,
                                            const std::optional<QString>& savedFolder,
                                            const std::optional<QString>& savedStorageId) {
    if (locations.isEmpty())
        return std::nullopt;
    if (savedFolder) {
        for (const StorageLocation& location : locations) {
            // Compares the exact text, so the same folder written with another separator does not
            // match and the search goes on to the storage id.
            if (location.folder == *savedFolder)
                return location;
        }
    }
    if (savedStorageId) {
        for (const StorageLocation& location : locations) {
            if (location.id == *savedStorageId)
                return location;
        }
    }
    return locations.first();
}

QCoro::Task<StorageStatResult> FreeSpaceStat::stat(QString path) const {
    // This copy lives in the coroutine frame and keeps the source alive while suspended, even if
    // this object is destroyed meanwhile.
    std::shared_ptr<FreeSpaceProvider> source = m_source;
    try {
        QCoro::Task<std::optional<qint64>> asking = source->freeBytes(path);
        // Awaited inside the try, so an error thrown during the wait ends as an empty result, just
        // like one thrown by the call itself.
        const std::optional<qint64> free = co_await std::move(asking);
        co_return StorageStatResult{free};
    } catch (...) {
        co_return StorageStatResult{};
    }
}

// An empty std::function tests false and would throw when list() calls it, hence the default in
// its place.
DeviceStorageLocator::DeviceStorageLocator(std::shared_ptr<StorageStat> stat, Roots roots)
    : m_stat(std::move(stat)), m_roots(roots ? std::move(roots) : Roots(&DeviceStorageLocator::defaultRoots)) {}

QStringList DeviceStorageLocator::defaultRoots() {
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

QCoro::Task<QList<StorageLocation>> DeviceStorageLocator::list() const {
    std::shared_ptr<StorageStat> stat = m_stat;
    // m_roots is called before the first suspension; after that the loop uses just locals of the
    // frame.
    QList<StorageLocation> locations = locationsFromRoots(m_roots());
    // Roots that are given but hold nothing except empty strings also fall back to the default
    // root.
    if (locations.isEmpty())
        locations = locationsFromRoots(defaultRoots());
    // The places are asked one after another, so the waits add up and the order of the list is
    // kept.
    for (StorageLocation& location : locations) {
        QCoro::Task<StorageStatResult> asking = stat->stat(location.folder);
        const StorageStatResult result = co_await std::move(asking);
        location.freeBytes = result.freeBytes;
    }
    co_return locations;
}

const Provider<std::shared_ptr<StorageStat>> storageStatProvider("storageStatProvider", [](Ref& ref) {
    return std::shared_ptr<StorageStat>(std::make_shared<FreeSpaceStat>(ref.watch(freeSpaceProvider)));
});

const Provider<std::shared_ptr<StorageLocator>> storageLocatorProvider("storageLocatorProvider", [](Ref& ref) {
    return std::shared_ptr<StorageLocator>(std::make_shared<DeviceStorageLocator>(ref.watch(storageStatProvider)));
});

namespace {

// Takes the locator by value so that the frame owns a share of it until the listing ends.
QCoro::Task<QList<StorageLocation>> listStorageLocations(std::shared_ptr<StorageLocator> locator) {
    QCoro::Task<QList<StorageLocation>> listing = locator->list();
    co_return co_await std::move(listing);
}

}  // namespace

const FutureProvider<QList<StorageLocation>> storageLocationsProvider(
    "storageLocationsProvider", [](Ref& ref) { return listStorageLocations(ref.watch(storageLocatorProvider)); });

}  // namespace kx
