/*
 * Lists, polls and marks notifications under one path, and reads or changes the preferences under
 * another. Both preference calls read their answer through prefsOf, so a change gives back the
 * same type as a plain read.
 */
#include "data/repositories/notification_repository.h"

#include "data/repositories/service_requests.h"

#include <QJsonArray>

namespace kx {

namespace {

const QString notificationsPath = QStringLiteral("/notifications");
const QString prefsPath = QStringLiteral("/me/notification-prefs");

NotificationPrefs prefsOf(const QJsonObject& answer) {
    return NotificationPrefs::fromJson(answer.value(QLatin1String("prefs")));
}

}  // namespace

QCoro::Task<NotificationPage> NotificationRepository::list(qint64 page) {
    const QueryItems query{{QStringLiteral("page"), QString::number(page)},
                           {QStringLiteral("limit"), QString::number(pageSize)}};
    return readAnswer(m_client->get(withQuery(notificationsPath, query)), NotificationPage::fromJson);
}

QCoro::Task<> NotificationRepository::markRead(std::optional<QStringList> ids) {
    // An absent list and an empty one must stay apart: a body without "ids" marks everything read,
    // so an empty selection ends here with a finished task.
    if (ids && ids->isEmpty())
        return readyTask();
    QJsonObject body;
    // Of 250 ids the first 100 are sent; the other 150 need further calls by the caller.
    if (ids)
        body.insert(QStringLiteral("ids"), QJsonArray::fromStringList(ids->mid(0, maxMarkIds)));
    return ignoreAnswer(m_client->post(notificationsPath, withBody(body)));
}

QCoro::Task<NotificationPrefs> NotificationRepository::getPrefs() {
    return readAnswer(m_client->get(prefsPath), prefsOf);
}

QCoro::Task<NotificationPrefs> NotificationRepository::patchPrefs(NotificationPrefs::Changes changes) {
    QJsonObject body;
    // The pairs refer to the members of `changes` without copying them, so they are valid only
    // while that parameter lives.
    const std::pair<const char*, const std::optional<bool>&> flags[] = {{"newEpisode", changes.newEpisode},
                                                                         {"reply", changes.reply},
                                                                         {"vip", changes.vip},
                                                                         {"schedule", changes.schedule}};
    for (const auto& [key, value] : flags) {
        // Tests whether a value was given, not whether it is true: a preference set to false is
        // still sent, an unset one is left out.
        if (value)
            body.insert(QLatin1String(key), *value);
    }
    if (body.isEmpty())
        return getPrefs();
    return readAnswer(m_client->patch(prefsPath, body), prefsOf);
}

QCoro::Task<NotificationPoll> NotificationRepository::poll(std::optional<QString> since) {
    QueryItems query;
    // A first poll has no earlier server time, so none or an empty text leaves "since" out.
    if (since && !since->isEmpty())
        query.append({QStringLiteral("since"), *since});
    return readAnswer(m_client->get(withQuery(notificationsPath + QStringLiteral("/poll"), query)),
                      NotificationPoll::fromJson);
}

}  // namespace kx
