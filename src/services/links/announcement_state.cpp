/*
 * Keeps the last loaded configuration values and the ids of hidden announcements, and combines the
 * two into the announcement to show. The first build() of the hidden list returns it empty and
 * schedules load(), which merges the stored ids with those hidden meanwhile. A dismiss() changes
 * the state at once but waits for that load before it writes. Both coroutines work on a Shared
 * block that they own jointly with the notifier, so they can finish after it is gone.
 */
#include "services/links/announcement_state.h"

#include "core/config/app_config_provider.h"
#include "data/db/app_database.h"
#include "data/db/kv_json.h"
#include "data/db/kv_keys.h"
#include "platform/async/spawn.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QTimer>

namespace kx {

namespace {

constexpr int maxIdLength = 64;

// Ids are appended as they are hidden, so the oldest stand in front and are cut first: of 22 ids
// the first two go.
QStringList newest(QStringList ids) {
    if (ids.size() > maxDismissedAnnouncements)
        ids = ids.mid(ids.size() - maxDismissedAnnouncements);
    return ids;
}

QString encodeDismissed(const QStringList& ids) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

}  // namespace

QStringList decodeDismissed(const std::optional<QString>& stored) {
    QStringList ids;
    for (const QJsonValue& element : storedJsonArray(stored)) {
        if (!element.isString())
            continue;
        const QString id = element.toString();
        // A repeated id keeps its first place: a, b, a reads as a, b. The length is counted in
        // UTF-16 units, as QString does.
        if (id.isEmpty() || id.size() > maxIdLength || ids.contains(id))
            continue;
        ids.append(id);
    }
    return ids;
}

std::optional<ConfigAnnouncement> visibleAnnouncement(const ConfigAnnouncement& announcement,
                                                       const QStringList& dismissed) {
    if (announcement.dismissible && dismissed.contains(announcement.id))
        return std::nullopt;
    return announcement;
}

std::optional<ConfigAnnouncement> announcementOf(const AppConfig& config) {
    return config.announcement;
}

ConfigSupport supportOf(const AppConfig& config) {
    return config.support;
}

template <typename T, T (*pick)(const AppConfig&)>
T LastLoadedConfigValue<T, pick>::build(Ref& ref) {
    const AsyncValue<LoadedConfig> state = ref.watch(appConfigProvider);
    // Without a value m_last stays as it was, so watchers get the same value again instead of an
    // empty one.
    if (state.hasValue())
        m_last = pick(state.value().config);
    return m_last;
}

// The body of build() is visible only here, so the two instantiations that the header declares
// extern have to be made in this file.
template class LastLoadedConfigValue<std::optional<ConfigAnnouncement>, &announcementOf>;
template class LastLoadedConfigValue<ConfigSupport, &supportOf>;

// What outlives the notifier: the store, the first read's completion and whether the
// notifier is still there to take results.
struct DismissedAnnouncements::Shared {
    DismissedAnnouncements* owner = nullptr;
    DismissedAnnouncementStore store;
    // Set by the first build(); later builds see it and do not read the store again.
    bool started = false;
    QPromise<void> loading;
    QFuture<void> loaded;
};

DismissedAnnouncements::DismissedAnnouncements() : m_shared(std::make_shared<Shared>()) {
    m_shared->owner = this;
    m_shared->loaded = m_shared->loading.future();
    m_shared->loading.start();
}

DismissedAnnouncements::~DismissedAnnouncements() {
    // A running load() or dismiss() holds Shared on its own; the null owner tells it that there is
    // no state left to update.
    m_shared->owner = nullptr;
}

QStringList DismissedAnnouncements::build(Ref& ref) {
    m_shared->store = ref.watch(dismissedAnnouncementStoreProvider);
    // Reached when the store provider changes: the new store is used for later writes, and the ids
    // already held stay.
    if (m_shared->started)
        return state();
    m_shared->started = true;
    // On a later turn: a read that answers at once must not land inside this build.
    QTimer::singleShot(0, [shared = m_shared] { spawnDetached(load(shared)); });
    return {};
}

QCoro::Task<> DismissedAnnouncements::load(std::shared_ptr<Shared> shared) {
    // Copied, because a rebuild may replace shared->store while the read is suspended, and the
    // running function must outlive that.
    const DismissedAnnouncementStore store = shared->store;
    QStringList stored;
    bool read = false;
    try {
        QCoro::Task<std::optional<QString>> reading = store.read();
        stored = decodeDismissed(co_await std::move(reading));
        read = true;
    } catch (...) {
        // Unreadable: what was hidden shows again on this run.
    }
    if (read && shared->owner) {
        // Ids hidden while the list was read are the newest: they go after it.
        QStringList merged = stored;
        // With a, b stored and b, c hidden during the read, the result is a, b, c: an id that is
        // already stored keeps its older place.
        for (const QString& id : shared->owner->state()) {
            if (!merged.contains(id))
                merged.append(id);
        }
        shared->owner->setState(newest(merged));
    }
    // Finished after a failed read too, or every waiting dismiss() would hang. It comes after
    // setState() so that those calls find the merged list.
    shared->loading.finish();
}

QCoro::Task<> DismissedAnnouncements::dismiss(QString id) {
    // The notifier may be destroyed during the wait below, so from there on only this local is
    // used, not members.
    std::shared_ptr<Shared> shared = m_shared;
    if (state().contains(id))
        co_return;
    QStringList ids = state();
    ids.append(id);
    setState(newest(ids));
    // Writing before the stored list is known would overwrite the ids stored earlier.
    if (!shared->loaded.isFinished()) {
        QFuture<void> loaded = shared->loaded;
        co_await loaded;
    }
    if (!shared->owner)
        co_return;
    // Read again instead of using ids: the merge and other dismissals may have changed the state
    // during the wait.
    const QStringList toStore = newest(shared->owner->state());
    shared->owner->setState(toStore);
    try {
        QCoro::Task<> writing = shared->store.write(encodeDismissed(toStore));
        co_await std::move(writing);
    } catch (...) {
        // Stays hidden until the app restarts.
    }
}

const NotifierProvider<ConfigAnnouncementNotifier> configAnnouncementProvider("configAnnouncementProvider");
const NotifierProvider<ConfigSupportNotifier> configSupportProvider("configSupportProvider");

const Provider<DismissedAnnouncementStore> dismissedAnnouncementStoreProvider(
    "dismissedAnnouncementStoreProvider", [](Ref& ref) {
        // Both functions capture the shared pointer, so a copied store keeps the database object
        // alive through a pending read or write.
        std::shared_ptr<AppDatabase> db = ref.watch(appDatabaseProvider);
        return DismissedAnnouncementStore{
            [db] { return db->getValue(kvkeys::announcementDismissed); },
            [db](QString text) { return db->setValue(kvkeys::announcementDismissed, std::move(text)); }};
    });

const NotifierProvider<DismissedAnnouncements> dismissedAnnouncementsProvider("dismissedAnnouncementsProvider");

const Provider<std::optional<ConfigAnnouncement>> activeAnnouncementProvider(
    "activeAnnouncementProvider", [](Ref& ref) -> std::optional<ConfigAnnouncement> {
        const std::optional<ConfigAnnouncement> configured = ref.watch(configAnnouncementProvider);
        if (!configured)
            return std::nullopt;
        // Watching the hidden ids makes this run again after a dismissal, which is what takes the
        // announcement away.
        return visibleAnnouncement(*configured, ref.watch(dismissedAnnouncementsProvider));
    });

}  // namespace kx
