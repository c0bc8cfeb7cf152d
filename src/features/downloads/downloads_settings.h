// Where new downloads go and the optional night window, kept under "offline.settings"
// apart from the application settings. Keys of that object this code does not know
// (another version's) are kept on every write.
#pragma once

#include "core/offline/download_window.h"
#include "platform/async/serial_queue.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class AppDatabase;
template <typename T>
class SharedTask;

struct DownloadSettings {
    std::optional<QString> dir;        // folder for new downloads
    std::optional<QString> storageId;  // its storage location; "win-folder" when chosen on the desktop
    std::optional<DownloadWindow> night;

    // An empty folder reads as none; a storage id is any text; the window only when valid.
    static DownloadSettings fromJson(const QJsonObject& json);
    // Values left out keep the current ones.
    // Whether a download folder has been saved.
    bool hasLocation() const { return dir.has_value() && !dir->isEmpty(); }
    DownloadSettings copyWith(const std::optional<QString>& newDir, const std::optional<QString>& newStorageId) const;
    // None, or an invalid window, gives no window.
    DownloadSettings withNightWindow(const std::optional<DownloadWindow>& window) const;

    friend bool operator==(const DownloadSettings&, const DownloadSettings&) = default;
};

class DownloadSettingsStore {
public:
    explicit DownloadSettingsStore(std::shared_ptr<AppDatabase> db) : m_db(std::move(db)) {}

    QCoro::Task<DownloadSettings> read() const;
    // The stored object; empty when the key is missing or does not hold a JSON object.
    QCoro::Task<QJsonObject> raw() const;
    // Sets the folder and the storage id that are given; the night window is not touched.
    QCoro::Task<> write(DownloadSettings settings) const;
    // Stores the window, or removes it when none or invalid.
    QCoro::Task<> writeNightWindow(std::optional<DownloadWindow> window) const;

private:
    std::shared_ptr<AppDatabase> m_db;
};

class DownloadSettingsNotifier : public AsyncNotifier<DownloadSettings> {
public:
    DownloadSettingsNotifier();
    ~DownloadSettingsNotifier() override;
    QCoro::Task<DownloadSettings> build(Ref& ref) override;

    // Each setter waits for the first load, stores its change and publishes the new
    // settings; setters run one after another, each on the settings the last one left.
    QCoro::Task<DownloadSettings> setLocation(QString folder, QString storageId);
    QCoro::Task<DownloadSettings> setNightWindow(std::optional<DownloadWindow> window);

private:
    // The published settings, or the first load's once it is done; fails with its error.
    QCoro::Task<DownloadSettings> current();
    QCoro::Task<DownloadSettings> save(DownloadSettings settings);

    std::shared_ptr<DownloadSettingsStore> m_store;
    std::shared_ptr<SharedTask<DownloadSettings>> m_load;
    SerialQueue m_setters;
};

extern const Provider<std::shared_ptr<DownloadSettingsStore>> downloadSettingsStoreProvider;
extern const AsyncNotifierProvider<DownloadSettingsNotifier> downloadSettingsProvider;

}  // namespace kx
