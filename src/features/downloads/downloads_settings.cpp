/*
 * Reads and changes the download settings, kept as one JSON object under a single database key,
 * and publishes them to the app. The store turns that object into DownloadSettings and writes the
 * folder and the night window through separate methods, so neither write touches the other's
 * members. The notifier starts the load in build; its setters then take a turn in a queue, start
 * from the current settings, write to the store and publish last. A setter needs build to have
 * run, since build supplies both the store and the load it waits on.
 */
#include "features/downloads/downloads_settings.h"

#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "platform/async/shared_task.h"

#include <QJsonDocument>

#include <functional>
#include <stdexcept>

namespace kx {

namespace {

// A missing key, text that does not parse and JSON that is not an object, such as [1,2], all give
// an empty object, so callers need no error path.
QJsonObject downloadSettingsObjectOf(const std::optional<QString>& text) {
    if (!text)
        return {};
    return QJsonDocument::fromJson(text->toUtf8()).object();  // empty unless an object
}

// Changes the stored object in one read-and-write of its key, so a concurrent writer of
// another member is not lost.
QCoro::Task<> changeDownloadSettingsObject(std::shared_ptr<AppDatabase> db,
                                           std::function<void(QJsonObject&)> change) {
    // Works on the text the database hands in, not on an earlier read, and alters just the members
    // that change touches: {"dir":"/a","x":1} with the folder set to /b becomes
    // {"dir":"/b","x":1}. Text that is not an object is replaced by a new object.
    const AppDatabase::Change rewrite = [change](const std::optional<QString>& current) -> std::optional<QString> {
        QJsonObject object = downloadSettingsObjectOf(current);
        change(object);
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    };
    QCoro::Task<std::optional<QString>> updating = db->update(kvkeys::offlineSettings, rewrite);
    co_await std::move(updating);
}

}  // namespace

// ---------------------------------------------------------------- DownloadSettings

DownloadSettings DownloadSettings::fromJson(const QJsonObject& json) {
    // Members are checked one by one, so a dir stored as a number is ignored while a good
    // storageId beside it is still read.
    DownloadSettings settings;
    const QJsonValue dir = json.value(QLatin1String("dir"));
    if (dir.isString() && !dir.toString().isEmpty())
        settings.dir = dir.toString();
    const QJsonValue storageId = json.value(QLatin1String("storageId"));
    if (storageId.isString())
        settings.storageId = storageId.toString();
    settings.night = DownloadWindow::fromJson(json.value(QLatin1String("night")));
    return settings;
}

DownloadSettings DownloadSettings::copyWith(const std::optional<QString>& newDir,
                                            const std::optional<QString>& newStorageId) const {
    DownloadSettings next = *this;
    if (newDir)
        next.dir = newDir;
    if (newStorageId)
        next.storageId = newStorageId;
    return next;
}

DownloadSettings DownloadSettings::withNightWindow(const std::optional<DownloadWindow>& window) const {
    DownloadSettings next = *this;
    // Drops an invalid window just as writeNightWindow removes it from the store, so the published
    // settings match the stored ones.
    next.night = window && window->isValid() ? window : std::nullopt;
    return next;
}

// ---------------------------------------------------------------- DownloadSettingsStore

QCoro::Task<QJsonObject> DownloadSettingsStore::raw() const {
    // The coroutine holds its own pointer, so the database outlives the wait even if the store is
    // destroyed meanwhile.
    std::shared_ptr<AppDatabase> db = m_db;
    QCoro::Task<std::optional<QString>> reading = db->getValue(kvkeys::offlineSettings);
    const std::optional<QString> text = co_await std::move(reading);
    co_return downloadSettingsObjectOf(text);
}

QCoro::Task<DownloadSettings> DownloadSettingsStore::read() const {
    QCoro::Task<QJsonObject> reading = raw();
    const QJsonObject object = co_await std::move(reading);
    co_return DownloadSettings::fromJson(object);
}

QCoro::Task<> DownloadSettingsStore::write(DownloadSettings settings) const {
    // A member without a value is left as stored, not removed, so passing none cannot clear a
    // saved folder.
    const std::function<void(QJsonObject&)> change = [settings](QJsonObject& object) {
        if (settings.dir)
            object.insert(QStringLiteral("dir"), *settings.dir);
        if (settings.storageId)
            object.insert(QStringLiteral("storageId"), *settings.storageId);
    };
    QCoro::Task<> writing = changeDownloadSettingsObject(m_db, change);
    co_await std::move(writing);
}

QCoro::Task<> DownloadSettingsStore::writeNightWindow(std::optional<DownloadWindow> window) const {
    const std::function<void(QJsonObject&)> change = [window](QJsonObject& object) {
        if (window && window->isValid())
            object.insert(QStringLiteral("night"), window->toJson());
        else
            object.remove(QStringLiteral("night"));
    };
    QCoro::Task<> writing = changeDownloadSettingsObject(m_db, change);
    co_await std::move(writing);
}

// ---------------------------------------------------------------- DownloadSettingsNotifier

DownloadSettingsNotifier::DownloadSettingsNotifier() = default;
DownloadSettingsNotifier::~DownloadSettingsNotifier() = default;

QCoro::Task<DownloadSettings> DownloadSettingsNotifier::build(Ref& ref) {
    m_store = ref.watch(downloadSettingsStoreProvider);
    // The read is shared because two sides await it: the caller of build, and current() when a
    // setter arrives before the first load is done.
    m_load = std::make_shared<SharedTask<DownloadSettings>>(m_store->read());
    return m_load->result();
}

QCoro::Task<DownloadSettings> DownloadSettingsNotifier::current() {
    std::shared_ptr<DownloadSettingsNotifier> self = keepAlive<DownloadSettingsNotifier>();
    if (self->state().hasValue())
        co_return self->state().value();
    if (!self->m_load)
        throw std::runtime_error("download settings are not loaded");
    std::shared_ptr<SharedTask<DownloadSettings>> load = self->m_load;
    QCoro::Task<DownloadSettings> loading = load->result();
    DownloadSettings loaded = co_await std::move(loading);
    // A value may have been published during the wait; it then wins over the load's result.
    if (self->state().hasValue())
        co_return self->state().value();
    co_return loaded;
}

QCoro::Task<DownloadSettings> DownloadSettingsNotifier::save(DownloadSettings settings) {
    std::shared_ptr<DownloadSettingsNotifier> self = keepAlive<DownloadSettingsNotifier>();
    std::shared_ptr<DownloadSettingsStore> store = self->m_store;
    QCoro::Task<> writing = store->write(settings);
    co_await std::move(writing);
    // The write is done by now, so a notifier no longer live skips just the publishing.
    if (self->isLive())
        self->setState(AsyncValue<DownloadSettings>::data(settings));
    co_return settings;
}

QCoro::Task<DownloadSettings> DownloadSettingsNotifier::setLocation(QString folder, QString storageId) {
    std::shared_ptr<DownloadSettingsNotifier> self = keepAlive<DownloadSettingsNotifier>();
    QCoro::Task<SerialQueue::Turn> waiting = self->m_setters.acquire();
    // The turn stays in scope until the coroutine ends, covering the read, the write and the
    // publishing. Without it two overlapping setters could start from the same settings, and the
    // later one would publish the old folder or window again.
    const SerialQueue::Turn turn = co_await std::move(waiting);
    QCoro::Task<DownloadSettings> reading = self->current();
    const DownloadSettings settings = co_await std::move(reading);
    QCoro::Task<DownloadSettings> saving = self->save(settings.copyWith(folder, storageId));
    co_return co_await std::move(saving);
}

QCoro::Task<DownloadSettings> DownloadSettingsNotifier::setNightWindow(std::optional<DownloadWindow> window) {
    std::shared_ptr<DownloadSettingsNotifier> self = keepAlive<DownloadSettingsNotifier>();
    QCoro::Task<SerialQueue::Turn> waiting = self->m_setters.acquire();
    const SerialQueue::Turn turn = co_await std::move(waiting);
    QCoro::Task<DownloadSettings> reading = self->current();
    const DownloadSettings settings = co_await std::move(reading);
    std::shared_ptr<DownloadSettingsStore> store = self->m_store;
    // Does not go through save(), whose write leaves the night window out.
    QCoro::Task<> writing = store->writeNightWindow(window);
    co_await std::move(writing);
    const DownloadSettings next = settings.withNightWindow(window);
    if (self->isLive())
        self->setState(AsyncValue<DownloadSettings>::data(next));
    co_return next;
}

// ---------------------------------------------------------------- providers

const Provider<std::shared_ptr<DownloadSettingsStore>> downloadSettingsStoreProvider(
    "downloadSettingsStoreProvider",
    [](Ref& ref) { return std::make_shared<DownloadSettingsStore>(ref.watch(appDatabaseProvider)); });

const AsyncNotifierProvider<DownloadSettingsNotifier> downloadSettingsProvider("downloadSettingsProvider");

}  // namespace kx
