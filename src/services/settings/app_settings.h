// The twenty application settings: one immutable record, loaded once from the key/value
// table, published through providers, each change written back as one row.
#pragma once

#include "core/player/player_gesture_settings.h"
#include "data/db/app_database.h"
#include "services/settings/setting_enums.h"
#include "services/settings/setting_key.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QMap>
#include <QString>

#include <memory>

namespace kx {

// Holds only the settings that were loaded or set; every other one reads as its default.
// The empty record is the all-defaults value.
class AppSettings {
public:
    AppSettings() = default;

    template <typename T>
    T get(const SettingKey<T>& key) const {
        const auto it = m_values.constFind(key.name());
        if (it != m_values.constEnd()) {
            if (const T* value = std::get_if<T>(&*it))
                return *value;
        }
        return key.defaultValue();
    }
    template <typename T>
    AppSettings withValue(const SettingKey<T>& key, T value) const {
        return withSettingValue(key, SettingValue(std::move(value)));
    }
    // The same, for a value of any setting's type (one of another type reads as the default).
    AppSettings withSettingValue(const SettingKeyBase& key, SettingValue value) const;
    // The stored value when present and of the key's type, else the default.
    SettingValue effectiveValue(const SettingKeyBase& key) const;

    PreferredAudio preferredAudio() const { return get(SettingKeys::preferredAudio); }
    DefaultQuality defaultQuality() const { return get(SettingKeys::defaultQuality); }
    bool autoplayNext() const { return get(SettingKeys::autoplayNext); }
    bool skipIntro() const { return get(SettingKeys::skipIntro); }
    FrameRateMatch matchFrameRate() const { return get(SettingKeys::matchFrameRate); }
    bool preferHighFrameRate() const { return get(SettingKeys::preferHighFrameRate); }
    bool decode4kFailed() const { return get(SettingKeys::decodeUhdFailed); }
    bool meteredWarning() const { return get(SettingKeys::meteredWarning); }
    MeteredAskAgain meteredAskAgain() const { return get(SettingKeys::meteredAskAgain); }
    bool wifiOnlyDownloads() const { return get(SettingKeys::wifiOnlyDownloads); }
    bool autoDeleteWatched() const { return get(SettingKeys::autoDeleteWatched); }
    bool vipReminderDialog() const { return get(SettingKeys::vipReminderDialog); }
    bool systemNotifications() const { return get(SettingKeys::systemNotifications); }

    // On and off decide; the device default answers the flag passed in.
    bool matchFrameRateFor(bool deviceDefault) const;
    PlayerGestureSettings playerGestures() const;

    // Equal when all twenty effective values are equal.
    bool operator==(const AppSettings& other) const;
    // "AppSettings(preferredAudio: PreferredAudio.original, defaultQuality: ..., ...)"
    QString toString() const;

private:
    QMap<QString, SettingValue> m_values;
};

// Combines the twenty effective values in table order.
size_t qHash(const AppSettings& settings, size_t seed = 0);

// Loads and writes the settings over the key/value table.
class AppSettingsStore {
public:
    explicit AppSettingsStore(std::shared_ptr<AppDatabase> db) : m_db(std::move(db)) {}

    // Carries the legacy settings over, then reads the twenty rows. Any database error
    // fails the load.
    QCoro::Task<AppSettings> load() const;

    template <typename T>
    QCoro::Task<> write(const SettingKey<T>& key, const T& value) const {
        return m_db->setValue(key.storageKey(), key.encode(value));
    }
    QCoro::Task<> writeSettingValue(const SettingKeyBase& key, const SettingValue& value) const {
        return m_db->setValue(key.storageKey(), key.encodeSettingValue(value));
    }

private:
    std::shared_ptr<AppDatabase> m_db;
};

// The state holder behind appSettingsProvider: loads once; every change goes through set.
class AppSettingsController : public AsyncNotifier<AppSettings> {
public:
    AppSettingsController() = default;
    ~AppSettingsController() override;

    QCoro::Task<AppSettings> build(Ref& ref) override;

    // Publishes the changed record at once (waiting for the first load if it is still
    // running), then writes the row. A failed load or write fails the call; the
    // published value stays as set.
    template <typename T>
    QCoro::Task<> set(const SettingKey<T>& key, T value) {
        return setSettingValue(key, SettingValue(std::move(value)));
    }
    // `key` must outlive the call (the SettingKeys constants do).
    QCoro::Task<> setSettingValue(const SettingKeyBase& key, SettingValue value);

    // The loaded settings once the first load has finished (the latest published record);
    // fails with the load's error.
    QCoro::Task<AppSettings> loaded();

private:
    std::shared_ptr<AppSettingsStore> m_store;
    QFuture<AppSettings> m_firstLoad;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

extern const Provider<std::shared_ptr<AppSettingsStore>> appSettingsStoreProvider;
// Loading, data or error; writers go through its notifier's set.
extern const AsyncNotifierProvider<AppSettingsController> appSettingsProvider;
// The current settings (kept while reloading or after an error), else all defaults.
extern const Provider<AppSettings> appSettingsValueProvider;
extern const Provider<PlayerGestureSettings> playerGestureSettingsProvider;

// Waits for the loaded settings and answers their gestures; the defaults on any failure.
QCoro::Task<PlayerGestureSettings> readPlayerGestures(Ref& ref);

}  // namespace kx
