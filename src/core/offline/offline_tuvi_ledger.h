// Seconds watched offline that the service has not credited yet, per user, kept in the
// key/value table and sent later as whole minutes in batches that carry an id. A batch the
// service did not acknowledge is sent again with the same id and seconds.
#pragma once

#include "platform/async/serial_queue.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QRandomGenerator;

namespace kx {

class ApiClient;
class AppDatabase;

// One user's record.
struct TuviLedgerRecord {
    qint64 seconds = 0;  // every second not yet credited, a pending batch's included
    std::optional<QString> pendingBatchId;
    std::optional<qint64> pendingBatchSec;

    // Lenient: an unreadable text is an empty record.
    static TuviLedgerRecord fromText(const std::optional<QString>& text);
    // {"seconds":n} plus the pending keys only when set.
    QString toText() const;

    bool operator==(const TuviLedgerRecord&) const = default;
};

class OfflineTuviLedger {
public:
    using UserIdGetter = std::function<QString()>;
    // A draw from 0 to 15.
    using HexDigitSource = std::function<int()>;

    // `random`: the platform's secure source when none is given.
    OfflineTuviLedger(std::shared_ptr<AppDatabase> db, UserIdGetter currentUserId, HexDigitSource random = {});

    // "offline.tuvi." + the trimmed id, or + "default" when it is empty.
    static QString storageKeyFor(const QString& userId);
    // The whole minutes of `seconds`, kept within 60 ... 86 400.
    static qint64 wholeMinutesSec(qint64 seconds);

    // Adds to the user's record (the current user's when none); 0 or less changes nothing.
    QCoro::Task<> addPlayed(qint64 seconds, std::optional<QString> userId = std::nullopt);
    // Sends at most one batch for the user. A refusal or network failure (ApiException)
    // keeps the batch pending; other errors reach the caller.
    QCoro::Task<> flush(std::shared_ptr<ApiClient> client, std::optional<QString> userId = std::nullopt);

    // The stored record of a user, read through the chain.
    QCoro::Task<TuviLedgerRecord> record(std::optional<QString> userId = std::nullopt);

private:
    QString resolveUserId(const std::optional<QString>& userId) const;
    QString generateBatchId() const;
    QCoro::Task<TuviLedgerRecord> read(QString key);
    QCoro::Task<> write(QString key, TuviLedgerRecord record);

    std::shared_ptr<AppDatabase> m_db;
    UserIdGetter m_currentUserId;
    HexDigitSource m_random;
    SerialQueue m_chain;
};

// The app's ledger; its user is signedInUserIdProvider's at call time.
extern const Provider<std::shared_ptr<OfflineTuviLedger>> offlineTuviLedgerProvider;

}  // namespace kx
