// The places the downloads screens offer for keeping downloads, with their free space,
// and the rule that finds the place of the saved download settings. This build has one:
// the "offline" folder inside the application-support folder.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class FreeSpaceProvider;

enum class StorageKind { internal, sdCard };

struct StorageLocation {
    QString id;  // "internal", or "sd:" + the card's root folder
    StorageKind kind = StorageKind::internal;
    QString name;    // "Bộ nhớ trong", "Thẻ nhớ", "Thẻ nhớ 2", ...
    QString folder;  // the root + "offline"
    std::optional<qint64> freeBytes;

    // The name, then " · còn " and the free space when it is known.
    QString label() const;

    friend bool operator==(const StorageLocation&, const StorageLocation&) = default;
};

// The first non-empty root is the internal storage, each later one a memory card.
QList<StorageLocation> locationsFromRoots(const QStringList& roots);

// The location of the saved folder, else of the saved storage id, else the first one;
// none for an empty list.
std::optional<StorageLocation> pickLocation(const QList<StorageLocation>& locations,
                                            const std::optional<QString>& savedFolder,
                                            const std::optional<QString>& savedStorageId);

struct StorageStatResult {
    std::optional<qint64> freeBytes;
};

class StorageStat {
public:
    virtual ~StorageStat() = default;
    virtual QCoro::Task<StorageStatResult> stat(QString path) const = 0;
};

// Free space from the download folders' free-space source; unknown when it fails.
class FreeSpaceStat final : public StorageStat {
public:
    explicit FreeSpaceStat(std::shared_ptr<FreeSpaceProvider> source) : m_source(std::move(source)) {}
    QCoro::Task<StorageStatResult> stat(QString path) const override;

private:
    std::shared_ptr<FreeSpaceProvider> m_source;
};

class StorageLocator {
public:
    virtual ~StorageLocator() = default;
    virtual QCoro::Task<QList<StorageLocation>> list() const = 0;
};

// The locations of the device's storage roots, each with its free space.
class DeviceStorageLocator final : public StorageLocator {
public:
    using Roots = std::function<QStringList()>;
    // Without roots, the one this build has: the application-support folder.
    explicit DeviceStorageLocator(std::shared_ptr<StorageStat> stat, Roots roots = {});
    QCoro::Task<QList<StorageLocation>> list() const override;

    static QStringList defaultRoots();

private:
    std::shared_ptr<StorageStat> m_stat;
    Roots m_roots;
};

extern const Provider<std::shared_ptr<StorageStat>> storageStatProvider;
extern const Provider<std::shared_ptr<StorageLocator>> storageLocatorProvider;
// Computed anew when invalidated: the screens refresh it before offering a choice.
extern const FutureProvider<QList<StorageLocation>> storageLocationsProvider;

}  // namespace kx
