/*
 * Keeps speed test results as one JSON array under a single key and formats their times for
 * display. Reading drops the entries it cannot parse; adding reads the list, prepends the new
 * entry, trims the end and writes the whole array back. Wait for one add to finish before starting
 * the next, because each writes back the list it read before suspending.
 */
#include "core/netquality/speed_history.h"

#include "data/db/app_database.h"
#include "data/db/kv_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kx {

namespace {

std::optional<NetKind> speedHistoryKindNamed(const QString& name) {
    // Matching against netKindName keeps reading in step with what toJson writes. A kind left out
    // of this list would read back as other.
    for (NetKind kind : {NetKind::wifi, NetKind::ethernet, NetKind::cellular, NetKind::other, NetKind::none}) {
        if (netKindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

QString speedHistoryTwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QJsonObject SpeedHistoryEntry::toJson() const {
    // Stored in UTC, so the saved moment does not depend on the machine's time zone; tryFrom turns
    // it back into local time.
    return QJsonObject{{QStringLiteral("at"), at.toUTC().toString(Qt::ISODateWithMs)},
                       {QStringLiteral("mbps"), mbps},
                       {QStringLiteral("net"), netKindName(net)}};
}

std::optional<SpeedHistoryEntry> SpeedHistoryEntry::tryFrom(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue atValue = o.value(QLatin1String("at"));
    // A missing or non-string time becomes text that is no date, so the validity check below
    // rejects it too.
    const QString atText = atValue.isString() ? atValue.toString() : QStringLiteral("null");
    const QDateTime at = QDateTime::fromString(atText, Qt::ISODateWithMs);
    if (!at.isValid() || !o.value(QLatin1String("mbps")).isDouble())
        return std::nullopt;
    SpeedHistoryEntry entry;
    entry.at = at.toLocalTime();
    entry.mbps = o.value(QLatin1String("mbps")).toDouble();
    // A name that matches no kind becomes other and the entry is kept, whereas a bad time or speed
    // drops it.
    entry.net = speedHistoryKindNamed(o.value(QLatin1String("net")).toString()).value_or(NetKind::other);
    return entry;
}

QCoro::Task<QList<SpeedHistoryEntry>> SpeedHistoryStore::read() {
    // The coroutine holds its own reference, so the database stays alive across the await even if
    // the store is destroyed meanwhile.
    std::shared_ptr<AppDatabase> db = m_db;
    auto reading = db->getValue(kvkeys::speedtestHistory);
    const std::optional<QString> text = co_await std::move(reading);
    QList<SpeedHistoryEntry> entries;
    if (!text)
        co_return entries;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    // Damaged text counts as an empty history, so the next add replaces it with a list of one.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        co_return entries;
    for (const QJsonValue value : doc.array()) {
        if (std::optional<SpeedHistoryEntry> entry = SpeedHistoryEntry::tryFrom(value))
            entries.append(*entry);
    }
    co_return entries;
}

QCoro::Task<QList<SpeedHistoryEntry>> SpeedHistoryStore::add(SpeedHistoryEntry entry) {
    std::shared_ptr<AppDatabase> db = m_db;
    auto reading = read();
    QList<SpeedHistoryEntry> saved = co_await std::move(reading);
    saved.prepend(entry);
    // The newest entry is in front, so cutting the end drops the oldest.
    if (saved.size() > keep)
        saved.resize(keep);
    QJsonArray list;
    for (const SpeedHistoryEntry& item : saved)
        list.append(item.toJson());
    auto writing = db->setValue(kvkeys::speedtestHistory, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    co_await std::move(writing);
    co_return saved;
}

const Provider<std::shared_ptr<SpeedHistoryStore>> speedHistoryStoreProvider(
    "speedHistoryStoreProvider",
    [](Ref& ref) { return std::make_shared<SpeedHistoryStore>(ref.watch(appDatabaseProvider)); });

QString historyWhenLabel(const QDateTime& at, const QDateTime& now) {
    const QDateTime localAt = at.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    const QString clock = speedHistoryTwoDigits(localAt.time().hour()) + QLatin1Char(':') +
                          speedHistoryTwoDigits(localAt.time().minute());
    // Counts calendar dates, not 24-hour spans: from 23:59 to 00:01 is one day. A time on a later
    // date than now gives a negative number and falls through to the date form.
    const qint64 days = localAt.date().daysTo(localNow.date());
    if (days == 0)
        return QStringLiteral("Hôm nay ") + clock;
    if (days == 1)
        return QStringLiteral("Hôm qua ") + clock;
    QString label = speedHistoryTwoDigits(localAt.date().day()) + QLatin1Char('/') + speedHistoryTwoDigits(localAt.date().month());
    if (localAt.date().year() != localNow.date().year())
        label += QLatin1Char('/') + QString::number(localAt.date().year());
    return label + QLatin1Char(' ') + clock;
}

}  // namespace kx
