/*
 * Runs one notification poll from the stored mark and saves what the next run needs. The mark is
 * read, the service polled, then the new mark and the unread count are written before the items
 * are handed over. Failures do not leave runBackgroundPoll as exceptions; they become its retry
 * answer.
 */
#include "core/notify/background_poll.h"

#include "core/network/api_exception.h"
#include "data/db/app_database.h"
#include "data/repositories/notification_repository.h"

namespace kx {

const Provider<BackgroundPollScheduler> backgroundPollSchedulerProvider("backgroundPollSchedulerProvider", [](Ref&) {
    return BackgroundPollScheduler{[]() -> QCoro::Task<> { co_return; }, []() -> QCoro::Task<> { co_return; }};
});

namespace {

QCoro::Task<NotificationPoll> backgroundPollOnce(std::shared_ptr<AppDatabase> db,
                                                 std::shared_ptr<NotificationRepository> repository) {
    QCoro::Task<std::optional<QString>> reading = db->getValue(backgroundPollSinceKey);
    const std::optional<QString> since = co_await std::move(reading);
    // An empty stored mark is treated like a missing one, so the poll goes out without a mark.
    QCoro::Task<NotificationPoll> polling =
        repository->poll(since && !since->isEmpty() ? since : std::optional<QString>());
    co_return co_await std::move(polling);
}

}  // namespace

QCoro::Task<bool> runBackgroundPoll(std::shared_ptr<AppDatabase> db,
                                    std::function<void(const QList<AppNotification>&)> onNotifications,
                                    std::shared_ptr<NotificationRepository> repository) {
    try {
        // Stays empty only when the mark was refused. The second poll waits until after the
        // handler because co_await is not allowed inside a catch block.
        std::optional<NotificationPoll> answer;
        try {
            QCoro::Task<NotificationPoll> polling = backgroundPollOnce(db, repository);
            answer = co_await std::move(polling);
        } catch (const ApiException& e) {
            // Other service errors go on to the outer handler, which picks the answer by status.
            if (e.code() != QStringLiteral("INVALID_SINCE"))
                throw;
        }
        if (!answer) {
            QCoro::Task<int> removing = db->removeValue(backgroundPollSinceKey);
            co_await std::move(removing);
            QCoro::Task<NotificationPoll> polling = repository->poll(std::nullopt);
            answer = co_await std::move(polling);
        }
        // An answer without a server time leaves the earlier mark in place.
        if (!answer->serverTime.isEmpty()) {
            QCoro::Task<> marking = db->setValue(backgroundPollSinceKey, answer->serverTime);
            co_await std::move(marking);
        }
        QCoro::Task<> counting = db->setValue(backgroundPollUnreadKey, QString::number(answer->unread));
        co_await std::move(counting);
        // Called after both values are stored: if it throws, the result is false, yet the next run
        // starts from the new mark.
        if (onNotifications)
            onNotifications(answer->items);
        co_return true;
    } catch (const ApiException& e) {
        const std::optional<int> status = e.statusCode();
        // An error without a status equals neither number, so it asks for a retry.
        co_return status == 401 || status == 403;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<std::optional<qint64>> readBackgroundUnread(std::shared_ptr<AppDatabase> db) {
    QCoro::Task<std::optional<QString>> reading = db->getValue(backgroundPollUnreadKey);
    const std::optional<QString> text = co_await std::move(reading);
    if (!text)
        co_return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    // "12" gives 12, while "" or "12a" fails to convert and gives none.
    co_return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool showUnreadIfIncreased(std::optional<qint64>, bool) {
    return false;
}

}  // namespace kx
