#include "data/repositories/vip_repository.h"

#include "data/db/kv_keys.h"
#include "data/repositories/service_requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace kx {

namespace {

// The text elements of a stored JSON array, in order; anything unreadable is empty.
QStringList decodeKeys(const std::optional<QString>& stored) {
    QStringList keys;
    if (!stored)
        return keys;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    for (const QJsonValue& element : document.array()) {
        if (element.isString())
            keys.append(element.toString());
    }
    return keys;
}

QString encodeKeys(const QStringList& keys) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
}

}  // namespace

QCoro::Task<VipSnapshot> VipRepository::status() {
    return readAnswer(m_client->get(QStringLiteral("/vip/status")), &VipSnapshot::fromJson);
}

bool shouldShowVipReminder(const VipReminder& reminder, const QSet<QString>& shownKeys) {
    return reminder.showBanner && reminder.stage && reminder.key && !reminder.key->isEmpty() &&
           !shownKeys.contains(*reminder.key);
}

QCoro::Task<QSet<QString>> VipReminderStore::shownKeys() {
    // Nothing of the store is touched after the read starts.
    QCoro::Task<std::optional<QString>> read = m_database->getValue(kvkeys::userVipRemindersShown);
    const QStringList keys = decodeKeys(co_await std::move(read));
    co_return QSet<QString>(keys.cbegin(), keys.cend());
}

QCoro::Task<bool> VipReminderStore::shouldShow(VipReminder reminder) {
    // A reminder that can never be shown needs no look at the record.
    if (!shouldShowVipReminder(reminder, {}))
        co_return false;
    QCoro::Task<QSet<QString>> shown = shownKeys();
    co_return shouldShowVipReminder(reminder, co_await std::move(shown));
}

QCoro::Task<> VipReminderStore::markShown(QString key) {
    const int keep = m_keep;
    // One update at a time per key: a second mark reads what the first one wrote.
    QCoro::Task<std::optional<QString>> update = m_database->update(
        kvkeys::userVipRemindersShown, [key, keep](const std::optional<QString>& stored) -> std::optional<QString> {
            QStringList keys = decodeKeys(stored);
            if (keys.contains(key))
                return stored;
            keys.append(key);
            if (keys.size() > keep)
                keys = keys.mid(keys.size() - keep);
            return encodeKeys(keys);
        });
    co_await std::move(update);
}

}  // namespace kx
