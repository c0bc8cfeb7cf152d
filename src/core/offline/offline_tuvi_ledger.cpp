/*
 * Adds up seconds in one JSON record per user and turns them into batches for the service. The
 * public coroutines take a turn on m_chain, so seconds added during a flush wait until its post
 * and subtraction are over; the private read and write take no turn and rely on the caller holding
 * one. A batch passes through the record twice: it is stored as pending before the post, then
 * subtracted and cleared once the post succeeds.
 */
#include "core/offline/offline_tuvi_ledger.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/session/signed_in_user_id.h"
#include "data/db/app_database.h"
#include "platform/provider/provider_container.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

const QString tuviKeyPrefix = QStringLiteral("offline.tuvi.");
const QString tuviFallbackUser = QStringLiteral("default");
// The limits of one batch. Both are multiples of 60, so wholeMinutesSec can clamp in minutes and
// stay within them.
constexpr qint64 tuviMinBatchSec = 60;
constexpr qint64 tuviMaxBatchSec = 86400;

}  // namespace

TuviLedgerRecord TuviLedgerRecord::fromText(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    const QJsonValue seconds = object.value(QStringLiteral("seconds"));
    const QJsonValue pendingSec = object.value(QStringLiteral("pendingBatchSec"));
    // A missing number is fine, but one of another type voids the whole record, even if the other
    // number is good.
    if ((!seconds.isUndefined() && !seconds.isDouble()) || (!pendingSec.isUndefined() && !pendingSec.isDouble()))
        return {};
    TuviLedgerRecord record;
    // Fractions are cut and negatives become 0: 90.7 is read as 90 and -5 as 0.
    if (seconds.isDouble())
        record.seconds = std::max<qint64>(0, qint64(std::trunc(seconds.toDouble())));
    const QJsonValue pendingId = object.value(QStringLiteral("pendingBatchId"));
    if (pendingId.isString() && !pendingId.toString().isEmpty())
        record.pendingBatchId = pendingId.toString();
    if (pendingSec.isDouble()) {
        const qint64 value = qint64(std::trunc(pendingSec.toDouble()));
        // A smaller value is dropped while the id may stay. flush needs both, so such a record
        // gets a new batch.
        if (value >= tuviMinBatchSec)
            record.pendingBatchSec = value;
    }
    return record;
}

QString TuviLedgerRecord::toText() const {
    QJsonObject object{{QStringLiteral("seconds"), seconds}};
    if (pendingBatchId)
        object.insert(QStringLiteral("pendingBatchId"), *pendingBatchId);
    if (pendingBatchSec)
        object.insert(QStringLiteral("pendingBatchSec"), *pendingBatchSec);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

OfflineTuviLedger::OfflineTuviLedger(std::shared_ptr<AppDatabase> db, UserIdGetter currentUserId, HexDigitSource random)
    : m_db(std::move(db)), m_currentUserId(std::move(currentUserId)), m_random(std::move(random)) {
    if (!m_random)
        m_random = [] { return int(QRandomGenerator::system()->bounded(16)); };
}

QString OfflineTuviLedger::storageKeyFor(const QString& userId) {
    const QString trimmed = userId.trimmed();
    return tuviKeyPrefix + (trimmed.isEmpty() ? tuviFallbackUser : trimmed);
}

qint64 OfflineTuviLedger::wholeMinutesSec(qint64 seconds) {
    // 150 gives 2 minutes and so 120; 59 gives 0, raised to 1 and so 60; 90000 gives 1500, cut to
    // 1440 and so 86400.
    return std::clamp<qint64>(seconds / 60, 1, tuviMaxBatchSec / 60) * 60;
}

QString OfflineTuviLedger::resolveUserId(const std::optional<QString>& userId) const {
    // An id of spaces only counts as none. The current user comes next, and the fallback name when
    // there is no getter or its answer is blank.
    if (userId && !userId->trimmed().isEmpty())
        return userId->trimmed();
    const QString current = m_currentUserId ? m_currentUserId().trimmed() : QString();
    return current.isEmpty() ? tuviFallbackUser : current;
}

QString OfflineTuviLedger::generateBatchId() const {
    static const char tuviHexDigits[] = "0123456789abcdef";
    QString id;
    id.reserve(32);
    // 32 digits of 4 bits each make a 128-bit id. The clamp keeps a source that strays outside 0
    // to 15 within the table.
    for (int i = 0; i < 32; ++i)
        id.append(QLatin1Char(tuviHexDigits[std::clamp(m_random(), 0, 15)]));
    return id;
}

QCoro::Task<TuviLedgerRecord> OfflineTuviLedger::read(QString key) {
    auto task = m_db->getValue(std::move(key));
    const std::optional<QString> text = co_await std::move(task);
    co_return TuviLedgerRecord::fromText(text);
}

QCoro::Task<> OfflineTuviLedger::write(QString key, TuviLedgerRecord record) {
    auto task = m_db->setValue(std::move(key), record.toText());
    co_await std::move(task);
}

QCoro::Task<> OfflineTuviLedger::addPlayed(qint64 seconds, std::optional<QString> userId) {
    if (seconds <= 0)
        co_return;
    auto turnTask = m_chain.acquire();
    SerialQueue::Turn turn = co_await std::move(turnTask);
    // Resolved once the turn is held, so without an id the seconds go to the user who is current
    // at that moment.
    const QString key = storageKeyFor(resolveUserId(userId));
    auto readTask = read(key);
    TuviLedgerRecord record = co_await std::move(readTask);
    record.seconds += seconds;
    auto writeTask = write(key, record);
    co_await std::move(writeTask);
}

QCoro::Task<TuviLedgerRecord> OfflineTuviLedger::record(std::optional<QString> userId) {
    auto turnTask = m_chain.acquire();
    SerialQueue::Turn turn = co_await std::move(turnTask);
    auto readTask = read(storageKeyFor(resolveUserId(userId)));
    co_return co_await std::move(readTask);
}

QCoro::Task<> OfflineTuviLedger::flush(std::shared_ptr<ApiClient> client, std::optional<QString> userId) {
    auto turnTask = m_chain.acquire();
    SerialQueue::Turn turn = co_await std::move(turnTask);
    // Fixed for the whole flush: if the current user changes during the post, the subtraction
    // still goes to the record the batch came from.
    const QString key = storageKeyFor(resolveUserId(userId));
    auto readTask = read(key);
    TuviLedgerRecord record = co_await std::move(readTask);

    QString batchId;
    qint64 batchSec = 0;
    // A pending batch goes first and keeps its size even if more seconds were added since; those
    // wait for a later flush.
    if (record.pendingBatchId && record.pendingBatchSec) {
        batchId = *record.pendingBatchId;
        batchSec = wholeMinutesSec(*record.pendingBatchSec);
    } else {
        // This check must come before the rounding, because wholeMinutesSec would raise 45 seconds
        // to a full minute that was not watched.
        if (record.seconds < tuviMinBatchSec)
            co_return;
        batchId = generateBatchId();
        batchSec = wholeMinutesSec(record.seconds);
        // Written before sending, so a batch that is lost on the way goes again as it was.
        record.pendingBatchId = batchId;
        record.pendingBatchSec = batchSec;
        auto pendingTask = write(key, record);
        co_await std::move(pendingTask);
    }

    try {
        ApiClient::PostOptions options;
        options.body = QJsonObject{{QStringLiteral("batchId"), batchId}, {QStringLiteral("seconds"), batchSec}};
        auto postTask = client->post(QStringLiteral("/tuvi/offline"), std::move(options));
        co_await std::move(postTask);
    } catch (const ApiException&) {
        // The seconds have not been reduced yet and the pending fields are stored, so there is
        // nothing to undo before the next try.
        co_return;
    }

    auto againTask = read(key);
    TuviLedgerRecord current = co_await std::move(againTask);
    // Starts without pending fields, and storing it is what closes the batch. With 150 seconds and
    // a batch of 120, 30 remain; a stored total below the batch gives 0.
    TuviLedgerRecord credited;
    credited.seconds = std::max<qint64>(0, current.seconds - batchSec);
    auto doneTask = write(key, credited);
    co_await std::move(doneTask);
}

const Provider<std::shared_ptr<OfflineTuviLedger>> offlineTuviLedgerProvider(
    "offlineTuviLedgerProvider", [](Ref& ref) {
        // The getter reads the user on each call, so a change of user needs no new ledger. It
        // holds a plain pointer, so the container must outlive its use.
        ProviderContainer* container = &ref.container();
        return std::make_shared<OfflineTuviLedger>(ref.watch(appDatabaseProvider), [container] {
            return container->read(signedInUserIdProvider).value_or(QString());
        });
    });

}  // namespace kx
