/*
 * Turns the stored setting rows into a record whose unset or wrongly typed entries read as
 * defaults, and shares it with the app through providers. A build starts the load, which lets the
 * legacy migration finish and then reads one row per key; the outcome goes both to the provider
 * and to a promise that loaded() waits on. A change waits for that first load, publishes a new
 * record and then writes its single row. Comparing, hashing and printing go through
 * effectiveValue(), so they see the values that get() answers.
 */
#include "services/settings/app_settings.h"

#include "services/settings/legacy_settings_migration.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

#include <QCoro/QCoroFuture>
#include <QHashFunctions>
#include <QPromise>
#include <QStringList>

namespace kx {

// ---------------------------------------------------------------- AppSettings

AppSettings AppSettings::withSettingValue(const SettingKeyBase& key, SettingValue value) const {
    // The copy shares its map data until the insert detaches it (Qt's implicit sharing), so
    // records already handed out keep their old value.
    AppSettings next = *this;
    next.m_values.insert(key.name(), std::move(value));
    return next;
}

// For autoplayNext, whose default is true: no entry gives true, an entry of false gives false, and
// an entry holding an int gives true again.
SettingValue AppSettings::effectiveValue(const SettingKeyBase& key) const {
    const auto it = m_values.constFind(key.name());
    if (it != m_values.constEnd() && key.holdsOwnType(*it))
        return *it;
    return key.defaultSettingValue();
}

bool AppSettings::matchFrameRateFor(bool deviceDefault) const {
    switch (matchFrameRate()) {
    case FrameRateMatch::on:
        return true;
    case FrameRateMatch::off:
        return false;
    case FrameRateMatch::deviceDefault:
        break;
    }
    return deviceDefault;
}

PlayerGestureSettings AppSettings::playerGestures() const {
    PlayerGestureSettings gestures;
    gestures.storedSeekStepSec = get(SettingKeys::gestureSeekStepSec);
    gestures.gestureVolume = get(SettingKeys::gestureVolume);
    gestures.gestureBrightness = get(SettingKeys::gestureBrightness);
    gestures.gestureHoldSpeed = get(SettingKeys::gestureHoldSpeed);
    return gestures;
}

// Compares effective values rather than the maps, so an empty record equals one in which skipIntro
// was explicitly set to its default, false.
bool AppSettings::operator==(const AppSettings& other) const {
    for (const SettingKeyBase* key : SettingKeys::all()) {
        if (effectiveValue(*key) != other.effectiveValue(*key))
            return false;
    }
    return true;
}

QString AppSettings::toString() const {
    QStringList pairs;
    for (const SettingKeyBase* key : SettingKeys::all())
        pairs << key->name() + QStringLiteral(": ") + settingValueText(effectiveValue(*key));
    return QStringLiteral("AppSettings(") + pairs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Uses the same effective values as operator==, so equal records hash alike even when only one of
// them stores a default explicitly.
size_t qHash(const AppSettings& settings, size_t seed) {
    QtPrivate::QHashCombine combine;
    for (const SettingKeyBase* key : SettingKeys::all()) {
        const SettingValue value = settings.effectiveValue(*key);
        const size_t valueHash = std::visit(
            [](const auto& v) -> size_t {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_enum_v<T>)
                    return ::qHash(static_cast<int>(v));
                else
                    return ::qHash(v);
            },
            value);
        // The variant index is mixed in to tell apart values of different types that share a
        // number, such as the int 1 and an enumerator with value 1.
        seed = combine(seed, ::qHash(value.index()) ^ valueHash);
    }
    return seed;
}

// ---------------------------------------------------------------- AppSettingsStore

QCoro::Task<AppSettings> AppSettingsStore::load() const {
    // The local copy keeps the database alive across the awaits; nothing after it touches the
    // store object.
    auto db = m_db;
    // Must finish before the loop, because it may insert rows that the loop reads.
    co_await migrateLegacySettings(db);
    AppSettings settings;
    for (const SettingKeyBase* key : SettingKeys::all()) {
        const auto text = co_await db->getValue(key->storageKey());
        // A text no decoder accepts sets the default explicitly; no row leaves it out.
        if (text)
            settings = settings.withSettingValue(*key, key->decodeSettingValue(*text));
    }
    co_return settings;
}

// ---------------------------------------------------------------- AppSettingsController

namespace {

// Both pointers are taken by value so that the coroutine frame owns them: build() returns the task
// without awaiting it. A failed load finishes the promise too, so callers waiting in loaded() do
// not hang, and the rethrow hands the same error to the provider.
QCoro::Task<AppSettings> loadSettings(std::shared_ptr<AppSettingsStore> store,
                                      std::shared_ptr<QPromise<AppSettings>> firstLoad) {
    std::exception_ptr failure;
    try {
        AppSettings settings = co_await store->load();
        firstLoad->addResult(settings);
        firstLoad->finish();
        co_return settings;
    } catch (...) {
        failure = std::current_exception();
    }
    // Screens go on with the defaults; the console says why.
    logThrottled(QStringLiteral("settings.load"), QStringLiteral("Tải cài đặt lỗi: ") + describeException(failure));
    firstLoad->setException(failure);
    firstLoad->finish();
    std::rethrow_exception(failure);
}

}  // namespace

// Suspended coroutines hold their own copy of this pointer, so they can still read the flag after
// the controller is gone.
AppSettingsController::~AppSettingsController() {
    *m_alive = false;
}

// The future is stored before the load starts, so loaded() has something to wait on from the first
// moment.
QCoro::Task<AppSettings> AppSettingsController::build(Ref& ref) {
    m_store = ref.watch(appSettingsStoreProvider);
    auto firstLoad = std::make_shared<QPromise<AppSettings>>();
    firstLoad->start();
    m_firstLoad = firstLoad->future();
    return loadSettings(m_store, std::move(firstLoad));
}

QCoro::Task<AppSettings> AppSettingsController::loaded() {
    const auto alive = m_alive;
    if (state().hasValue())
        co_return state().value();
    // Resumes on a later turn of the loop, after the provider took the load's result.
    QFuture<AppSettings> firstLoad = m_firstLoad;
    AppSettings settings = co_await firstLoad;
    // The state is read again because another change may have published meanwhile. If autoplayNext
    // and skipIntro are both set during the load, the second to resume finds the first one's
    // record here and adds to it. The flag is tested first, as state() belongs to the controller.
    if (*alive && state().hasValue())
        co_return state().value();
    co_return settings;
}

QCoro::Task<> AppSettingsController::setSettingValue(const SettingKeyBase& key, SettingValue value) {
    const auto alive = m_alive;
    const SettingKeyBase* setting = &key;
    // Each change applies to the latest published record, so early changes made while
    // the first load runs are all kept.
    const AppSettings current = co_await loaded();
    // With the controller gone there is no state left to publish to, so the caller gets an error
    // instead of a silently lost change.
    if (!*alive)
        throw std::runtime_error("settings are no longer available");
    // Held locally because the controller may be destroyed while the row is being written.
    std::shared_ptr<AppSettingsStore> store = m_store;
    setState(AsyncValue<AppSettings>::data(current.withSettingValue(*setting, value)));
    co_await store->writeSettingValue(*setting, value);
}

// ---------------------------------------------------------------- providers

const Provider<std::shared_ptr<AppSettingsStore>> appSettingsStoreProvider(
    "appSettingsStoreProvider",
    [](Ref& ref) { return std::make_shared<AppSettingsStore>(ref.watch(appDatabaseProvider)); });

const AsyncNotifierProvider<AppSettingsController> appSettingsProvider("appSettingsProvider");

const Provider<AppSettings> appSettingsValueProvider("appSettingsValueProvider", [](Ref& ref) {
    const AsyncValue<AppSettings> settings = ref.watch(appSettingsProvider);
    return settings.hasValue() ? settings.value() : AppSettings();
});

const Provider<PlayerGestureSettings> playerGestureSettingsProvider(
    "playerGestureSettingsProvider", [](Ref& ref) { return ref.watch(appSettingsValueProvider).playerGestures(); });

namespace {

QCoro::Task<PlayerGestureSettings> gesturesOf(QCoro::Task<AppSettings> settings) {
    try {
        co_return (co_await std::move(settings)).playerGestures();
    } catch (...) {
        co_return PlayerGestureSettings();
    }
}

QCoro::Task<PlayerGestureSettings> defaultGestures() {
    co_return PlayerGestureSettings();
}

}  // namespace

// Failures can come at two moments: a throw while the task is being obtained is caught here, and a
// failed load is caught inside gesturesOf(). This try block alone would miss the second, since the
// task is returned without being awaited.
QCoro::Task<PlayerGestureSettings> readPlayerGestures(Ref& ref) {
    try {
        return gesturesOf(ref.container().notifier(appSettingsProvider).loaded());
    } catch (...) {
        return defaultGestures();
    }
}

}  // namespace kx
