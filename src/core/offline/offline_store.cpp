/*
 * Keeps each record as JSON text under its own key and the queue order as a JSON array of ids
 * under another. The public writers take a turn on m_chain and hold it until their coroutine ends;
 * the readers take none, which lets a writer call them while it holds its turn. After writing, a
 * writer hands the record to announce, which posts it to the event loop for the listeners in the
 * shared Hub. Subscriptions refer to the Hub weakly, so they may outlive the store.
 */
#include "core/offline/offline_store.h"

#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <map>
#include <vector>

namespace kx {

// The listeners of the change stream. Deliveries are posted to `context`, so they die
// with the hub.
struct OfflineChangeSubscription::Hub {
    // Belongs to the thread that created the store, so listeners are called on that thread and
    // need its event loop to run.
    QObject context;
    std::map<int, OfflineStore::Listener> listeners;
    // Numbers are not reused, so a queued delivery that names a removed listener cannot reach a
    // later one by mistake.
    int nextId = 1;
    bool closed = false;
};

// ---------------------------------------------------------------- OfflineChangeSubscription

OfflineChangeSubscription::OfflineChangeSubscription(OfflineChangeSubscription&& other) noexcept
    : m_hub(std::move(other.m_hub)), m_id(other.m_id) {
    // With no hub left, the destructor of the moved-from object erases nothing and the listener
    // stays with its new owner.
    other.m_hub.reset();
}

OfflineChangeSubscription& OfflineChangeSubscription::operator=(OfflineChangeSubscription&& other) noexcept {
    if (this != &other) {
        // The listener held so far is unregistered first; once m_id is overwritten, nothing could
        // erase it by its number.
        reset();
        m_hub = std::move(other.m_hub);
        m_id = other.m_id;
        other.m_hub.reset();
    }
    return *this;
}

OfflineChangeSubscription::~OfflineChangeSubscription() {
    reset();
}

void OfflineChangeSubscription::reset() {
    // When the lock fails, the hub and its listeners are already gone and there is nothing to
    // erase.
    if (const std::shared_ptr<Hub> hub = m_hub.lock())
        hub->listeners.erase(m_id);
    m_hub.reset();
}

// ---------------------------------------------------------------- OfflineStore

OfflineStore::OfflineStore(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db)), m_hub(std::make_shared<OfflineChangeSubscription::Hub>()) {}

OfflineStore::~OfflineStore() = default;

std::shared_ptr<OfflineStore> OfflineStore::create(std::shared_ptr<AppDatabase> db) {
    // make_shared cannot reach the private constructor. A shared_ptr must own the store, because
    // its coroutines call shared_from_this.
    return std::shared_ptr<OfflineStore>(new OfflineStore(std::move(db)));
}

QString OfflineStore::itemKey(const QString& id) {
    return kvkeys::offlineItem(id);
}

QCoro::Task<std::optional<OfflineItem>> OfflineStore::get(QString id) {
    // The coroutine holds the database itself, so the read can finish even if the store is
    // released while it waits.
    std::shared_ptr<AppDatabase> db = m_db;
    QCoro::Task<std::optional<QString>> reading = db->getValue(itemKey(id));
    const std::optional<QString> text = co_await std::move(reading);
    if (!text)
        co_return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        co_return std::nullopt;
    co_return OfflineItem::fromJson(document.object());
}

QCoro::Task<QList<OfflineItem>> OfflineStore::all() {
    std::shared_ptr<OfflineStore> self = shared_from_this();
    QCoro::Task<QStringList> readingIds = self->ids();
    const QStringList ids = co_await std::move(readingIds);
    QList<OfflineItem> items;
    items.reserve(ids.size());
    // This is no snapshot: an id whose record is removed after the index was read gives no item,
    // so the result may be shorter than the index.
    for (const QString& id : ids) {
        QCoro::Task<std::optional<OfflineItem>> reading = self->get(id);
        std::optional<OfflineItem> item = co_await std::move(reading);
        if (item)
            items.append(std::move(*item));
    }
    co_return items;
}

QCoro::Task<QStringList> OfflineStore::ids() {
    std::shared_ptr<AppDatabase> db = m_db;
    QCoro::Task<std::optional<QString>> reading = db->getValue(kvkeys::offlineIndex);
    const std::optional<QString> text = co_await std::move(reading);
    QStringList ids;
    if (!text)
        co_return ids;
    const QJsonArray list = QJsonDocument::fromJson(text->toUtf8()).array();  // empty unless a list
    for (const QJsonValue& entry : list) {
        if (entry.isString())
            ids.append(entry.toString());
    }
    co_return ids;
}

QCoro::Task<> OfflineStore::writeIds(const QStringList& ids) {
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
    return m_db->setValue(kvkeys::offlineIndex, text);
}

QCoro::Task<> OfflineStore::put(OfflineItem item) {
    std::shared_ptr<OfflineStore> self = shared_from_this();
    QCoro::Task<SerialQueue::Turn> waiting = self->m_chain.acquire();
    // Held to the end of the coroutine. Without it, two puts could both read the index [a] and
    // write [a, b] and [a, c], and one new id would be lost.
    const SerialQueue::Turn turn = co_await std::move(waiting);
    const QString id = item.id();
    // The record is written before its id is queued, so a reader that meets a new id in the index
    // also finds the entry behind it.
    QCoro::Task<> writing = self->m_db->setValue(itemKey(id), QString::fromUtf8(item.toJson()));
    co_await std::move(writing);
    QCoro::Task<QStringList> readingIds = self->ids();
    QStringList ids = co_await std::move(readingIds);
    if (!ids.contains(id)) {
        ids.append(id);
        QCoro::Task<> writingIds = self->writeIds(ids);
        co_await std::move(writingIds);
    }
    self->announce(item);
}

QCoro::Task<std::optional<OfflineItem>> OfflineStore::update(QString id, Change change) {
    std::shared_ptr<OfflineStore> self = shared_from_this();
    QCoro::Task<SerialQueue::Turn> waiting = self->m_chain.acquire();
    const SerialQueue::Turn turn = co_await std::move(waiting);
    QCoro::Task<std::optional<OfflineItem>> reading = self->get(id);
    const std::optional<OfflineItem> current = co_await std::move(reading);
    if (!current)
        co_return std::nullopt;
    // Runs with the turn held and on the record just read, so it builds on whatever the previous
    // writer stored.
    OfflineItem next = change(*current);
    // The result goes under the id that was asked for, not under next.id(), and the index is left
    // alone; the change must therefore keep the id.
    QCoro::Task<> writing = self->m_db->setValue(itemKey(id), QString::fromUtf8(next.toJson()));
    co_await std::move(writing);
    self->announce(next);
    co_return next;
}

QCoro::Task<> OfflineStore::remove(QString id) {
    std::shared_ptr<OfflineStore> self = shared_from_this();
    QCoro::Task<SerialQueue::Turn> waiting = self->m_chain.acquire();
    const SerialQueue::Turn turn = co_await std::move(waiting);
    QCoro::Task<std::optional<OfflineItem>> reading = self->get(id);
    // Needed only for the announcement. An entry that cannot be read as a record is still deleted
    // and its id taken out of the index, but without telling the listeners.
    const std::optional<OfflineItem> old = co_await std::move(reading);
    QCoro::Task<int> deleting = self->m_db->removeValue(itemKey(id));
    co_await std::move(deleting);
    QCoro::Task<QStringList> readingIds = self->ids();
    QStringList ids = co_await std::move(readingIds);
    // One occurrence is enough, since put appends an id only when the index lacks it.
    ids.removeOne(id);
    QCoro::Task<> writingIds = self->writeIds(ids);
    co_await std::move(writingIds);
    // Listeners receive the record as it was before the deletion. Nothing in the call marks it as
    // deleted, so they have to ask the store to find out.
    if (old)
        self->announce(*old);
}

QCoro::Task<> OfflineStore::moveToFront(QString id) {
    std::shared_ptr<OfflineStore> self = shared_from_this();
    QCoro::Task<SerialQueue::Turn> waiting = self->m_chain.acquire();
    const SerialQueue::Turn turn = co_await std::move(waiting);
    QCoro::Task<QStringList> readingIds = self->ids();
    QStringList ids = co_await std::move(readingIds);
    const qsizetype at = ids.indexOf(id);
    if (at < 0)
        co_return;
    // The others keep their order: with [a, b, c] and c at 2, the queue becomes [c, a, b].
    ids.move(at, 0);
    QCoro::Task<> writingIds = self->writeIds(ids);
    co_await std::move(writingIds);
    // The record itself has not changed; it is read only to give the listeners something to hear
    // about the new order.
    QCoro::Task<std::optional<OfflineItem>> reading = self->get(id);
    const std::optional<OfflineItem> item = co_await std::move(reading);
    if (item)
        self->announce(*item);
}

OfflineChangeSubscription OfflineStore::listen(Listener listener) {
    // The empty subscription has no hub, so resetting or destroying it does nothing.
    if (m_hub->closed)
        return {};
    const int id = m_hub->nextId++;
    m_hub->listeners.emplace(id, std::move(listener));
    return OfflineChangeSubscription(m_hub, id);
}

void OfflineStore::dispose() {
    m_hub->closed = true;
    m_hub->listeners.clear();
}

void OfflineStore::announce(const OfflineItem& item) {
    // A plain pointer, so that a delivery waiting in the event loop does not keep the hub alive
    // after the store is gone.
    OfflineChangeSubscription::Hub* hub = m_hub.get();
    if (hub->closed || hub->listeners.empty())
        return;
    // Only the listeners present now hear of this record, as with a stream one joins late.
    std::vector<int> audience;
    audience.reserve(hub->listeners.size());
    for (const auto& entry : hub->listeners)
        audience.push_back(entry.first);
    // Queued even on the same thread, so listeners run from the event loop and not inside the
    // writer that announces.
    QMetaObject::invokeMethod(
        &hub->context,
        [hub, audience = std::move(audience), item] {
            for (int id : audience) {
                // Looked up again at delivery, so a listener that was removed after the posting,
                // or by an earlier listener in this loop, is not called.
                const auto found = hub->listeners.find(id);
                if (found == hub->listeners.end())
                    continue;
                const OfflineStore::Listener listener = found->second;  // may unsubscribe itself
                // Each call has its own try, so one failing listener does not keep the record from
                // the rest.
                try {
                    listener(item);
                } catch (...) {
                    logThrottled(QStringLiteral("offline.changes"),
                                 QStringLiteral("Báo thay đổi bản tải lỗi: ") +
                                     describeException(std::current_exception()));
                }
            }
        },
        Qt::QueuedConnection);
}

// The disposal hook holds the store too, and dispose silences the listeners even if somebody else
// still keeps the store.
const Provider<std::shared_ptr<OfflineStore>> offlineStoreProvider("offlineStoreProvider", [](Ref& ref) {
    std::shared_ptr<OfflineStore> store = OfflineStore::create(ref.watch(appDatabaseProvider));
    ref.onDispose([store] { store->dispose(); });
    return store;
});

}  // namespace kx
