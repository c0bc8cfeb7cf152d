// The download records in the key/value table: one entry per record under
// "offline.item.<id>" and the id index "offline.index", whose order is the queue order.
// Writes run one after another on a chain; reads go straight to the table and may see
// the state between two steps of a write.
#pragma once

#include "core/offline/offline_item.h"
#include "platform/async/serial_queue.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class AppDatabase;
class OfflineStore;

// Keeps a change listener registered until destroyed or reset.
class OfflineChangeSubscription {
public:
    OfflineChangeSubscription() = default;
    OfflineChangeSubscription(OfflineChangeSubscription&& other) noexcept;
    OfflineChangeSubscription& operator=(OfflineChangeSubscription&& other) noexcept;
    ~OfflineChangeSubscription();

    void reset();

private:
    friend class OfflineStore;
    struct Hub;
    OfflineChangeSubscription(std::weak_ptr<Hub> hub, int id) : m_hub(std::move(hub)), m_id(id) {}

    std::weak_ptr<Hub> m_hub;
    int m_id = 0;
};

class OfflineStore : public std::enable_shared_from_this<OfflineStore> {
public:
    using Listener = std::function<void(const OfflineItem&)>;
    // Makes the record to store from the current one; may throw to store nothing.
    using Change = std::function<OfflineItem(const OfflineItem&)>;

    static std::shared_ptr<OfflineStore> create(std::shared_ptr<AppDatabase> db);
    ~OfflineStore();
    OfflineStore(const OfflineStore&) = delete;
    OfflineStore& operator=(const OfflineStore&) = delete;

    // "offline.item." + id.
    static QString itemKey(const QString& id);

    // None when there is no entry or it does not read as a record; a failing database
    // read fails the call.
    QCoro::Task<std::optional<OfflineItem>> get(QString id);
    // The readable records in queue order; the index is not repaired.
    QCoro::Task<QList<OfflineItem>> all();
    // The queue order; an unreadable index is empty, entries that are not texts are dropped.
    QCoro::Task<QStringList> ids();

    // Stores the record; a new id goes to the end of the queue, a known one keeps its place.
    QCoro::Task<> put(OfflineItem item);
    // Stores the change of the current record and answers it; none (nothing written)
    // when there is no readable record.
    QCoro::Task<std::optional<OfflineItem>> update(QString id, Change change);
    // Deletes the record and its place in the queue.
    QCoro::Task<> remove(QString id);
    // Makes a queued id the first; an id not in the queue changes nothing.
    QCoro::Task<> moveToFront(QString id);

    // Every record a write stored, delivered on a later turn of the event loop to the
    // listeners registered when it was stored. A listener must not throw.
    OfflineChangeSubscription listen(Listener listener);
    // Ends the change deliveries; records not yet delivered are dropped.
    void dispose();

private:
    explicit OfflineStore(std::shared_ptr<AppDatabase> db);
    QCoro::Task<> writeIds(const QStringList& ids);
    void announce(const OfflineItem& item);

    std::shared_ptr<AppDatabase> m_db;
    SerialQueue m_chain;
    std::shared_ptr<OfflineChangeSubscription::Hub> m_hub;
};

// One store over the app database; disposed with the provider.
extern const Provider<std::shared_ptr<OfflineStore>> offlineStoreProvider;

}  // namespace kx
