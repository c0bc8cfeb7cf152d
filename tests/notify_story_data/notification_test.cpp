// Notification records and the notification calls against the stand-in service.
#include "data/models/notification.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/notification_repository.h"
#include "qt_printers.h"
#include "json_text.h"
#include "service_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace kx;
using devservice::DevRequest;
using kxtest::await;

namespace {

// The first tests decode small JSON texts without any service and pin down what missing, blank or
// wrongly typed fields turn into. The later ones call NotificationRepository through the service
// fixture and compare the logged request with the decoded answer. Service state carries over
// between calls of one test, so marking entries read lowers the unread count of the next list, and
// a patched flag shows in later preferences. The last test sets up its own client inside a
// provider container to check when repositories are reused and when they are rebuilt.
TEST(NotificationModels, TypesMatchTheirCodesExactly) {
    struct Case {
        QJsonValue type;
        NotificationType parsed;
    };
    // Matching is case-sensitive and does no trimming, and a number or null gives unknown instead
    // of an error.
    const Case cases[] = {
        {"movie_updated", NotificationType::movieUpdated},
        {"order_approved", NotificationType::orderApproved},
        {"MOVIE_UPDATED", NotificationType::unknown},
        {"", NotificationType::unknown},  // the unknown type's code is never matched
        {" vip_expired", NotificationType::unknown},
        {3, NotificationType::unknown},
        {QJsonValue(), NotificationType::unknown},
    };
    // The printed text identifies the failing case, but it is empty for the number and null rows
    // because toString only returns real strings.
    for (const Case& c : cases)
        EXPECT_EQ(parseNotificationType(c.type), c.parsed) << c.type.toString().toStdString();
    EXPECT_EQ(notificationTypeCode(NotificationType::vipExpiring7), "vip_expiring_7");
}

TEST(NotificationModels, MessagesFallBackToTheTypesLabel) {
    // An empty message counts as missing, so the label of vip_expired takes its place. With no
    // type either, as in the next check, the label is that of the unknown type.
    EXPECT_EQ(AppNotification::fromJson(kxtest::jsonObject(R"({"type": "vip_expired", "message": ""})")).message,
              "VIP của bạn đã hết hạn.");
    EXPECT_EQ(AppNotification::fromJson(kxtest::jsonObject(R"({})")).message, "Bạn có thông báo mới.");
    EXPECT_EQ(AppNotification::fromJson(kxtest::jsonObject(R"({"type": "vip_expired", "message": "Riêng"})")).message, "Riêng");
}

TEST(NotificationModels, CommentAndTitleReferences) {
    // The read flag is the string "true" and not a JSON boolean, so the entry stays unread.
    const AppNotification onlyId = AppNotification::fromJson(kxtest::jsonObject(R"({"comment": {"id": "c2"}, "read": "true"})"));
    EXPECT_EQ(onlyId.commentId, QStringLiteral("c2"));
    EXPECT_EQ(onlyId.parentId, std::nullopt);
    EXPECT_FALSE(onlyId.read);
    EXPECT_EQ(onlyId.movie, std::nullopt);
    // A comment reference must be an object: the bare text "c2" yields no id. A movie with only an
    // alias is kept with an empty title, while a missing movie above gives nullopt.
    const AppNotification asText = AppNotification::fromJson(kxtest::jsonObject(R"({"comment": "c2", "movie": {"alias": "a"}})"));
    EXPECT_EQ(asText.commentId, std::nullopt);
    EXPECT_EQ(asText.parentId, std::nullopt);
    ASSERT_TRUE(asText.movie.has_value());
    EXPECT_EQ(asText.movie->alias, "a");
    EXPECT_EQ(asText.movie->title, "");
}

TEST(NotificationModels, ListsDropEntriesWithoutId) {
    // Of the four entries only the second survives: the first has an empty id, "x" is not an
    // object and the last has no id. The numeric 7 is accepted and becomes the text "7".
    const QList<AppNotification> list =
        AppNotification::listFrom(QJsonDocument::fromJson(R"([{"id": ""}, {"id": 7}, "x", {"type": "reply"}])").array());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].id, "7");
    // Anything but an array gives an empty list, even an object that looks like a valid entry.
    EXPECT_TRUE(AppNotification::listFrom(QJsonObject{{"id", "1"}}).isEmpty());
    // Counts are read more leniently than flags: the string "3" becomes 3. The absent limit falls
    // back to 20.
    const NotificationPage page = NotificationPage::fromJson(kxtest::jsonObject(R"({"unread": "3", "page": 2, "items": []})"));
    EXPECT_EQ(page.limit, 20);
    EXPECT_EQ(page.unread, 3);
    const NotificationPoll poll = NotificationPoll::fromJson(kxtest::jsonObject(R"({"serverTime": "2025-06-01T08:00:00.123456Z"})"));
    EXPECT_EQ(poll.serverTime, "2025-06-01T08:00:00.123456Z");  // kept exactly as sent
}

TEST(NotificationModels, PreferencesAreOnUnlessFalse) {
    // Only a JSON false switches a flag off, so the string "false" leaves reply on. In the
    // expected value vip is the third flag and schedule the fourth.
    const NotificationPrefs prefs = NotificationPrefs::fromJson(kxtest::jsonObject(R"({"vip": false, "reply": "false"})"));
    EXPECT_EQ(prefs, (NotificationPrefs{true, true, false, true}));
    EXPECT_EQ(NotificationPrefs::fromJson(QJsonValue("x")), NotificationPrefs{});
    // Flags not named in the patch keep their value: vip stays off while schedule changes.
    EXPECT_EQ(prefs.copyWith({.schedule = false}), (NotificationPrefs{true, true, false, false}));
}

class NotificationRepositoryTest : public kxtest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        notifications = std::make_unique<NotificationRepository>(client);
    }
    std::unique_ptr<NotificationRepository> notifications;
};

TEST_F(NotificationRepositoryTest, ListsPagesWithTheUnreadCount) {
    // Called without arguments, list asks for page 1 with a limit of 20, as the logged query
    // shows.
    const NotificationPage page = await(notifications->list());
    const DevRequest sent = onlyRequestTo("/api/v1/notifications");
    EXPECT_EQ(sent.query.queryItemValue("page"), "1");
    EXPECT_EQ(sent.query.queryItemValue("limit"), "20");
    EXPECT_EQ(page.unread, 4);
    ASSERT_EQ(page.items.size(), 20);  // the first of two pages
    EXPECT_EQ(page.items[0].movie->title, "Linh Vực Thanh Phong");
    EXPECT_EQ(page.items[1].message, "Có người trả lời bình luận của bạn.");
    EXPECT_EQ(page.items[1].parentId, QStringLiteral("c1"));
    EXPECT_EQ(page.items[6].type, NotificationType::unknown);

    kxtest::await(tokens->clear());
    // The successful list above is still logged and has to go before the empty log can prove that
    // the signed-out call sent nothing.
    service->clearLog();
    EXPECT_EQ(apiErrorOf(notifications->list()).code(), "UNAUTHORIZED");
    EXPECT_TRUE(service->requestLog().isEmpty());
}

TEST_F(NotificationRepositoryTest, MarkReadSendsAtMostAHundredIdsAndNothingForNone) {
    // An empty list means no notifications and sends nothing. It must not be confused with calling
    // markRead without an argument, which marks all of them read.
    await(notifications->markRead(QStringList{}));
    EXPECT_TRUE(service->requestLog().isEmpty());

    // n1 plus x0 to x148 makes 150 ids. The first 100 are sent in order, n1 and then x0 to x98,
    // and the remaining 50 are left out.
    QStringList many{"n1"};
    for (int i = 0; i < 149; ++i)
        many.append(QStringLiteral("x%1").arg(i));
    await(notifications->markRead(many));
    const QJsonArray ids = onlyRequestTo("/api/v1/notifications").jsonBody()["ids"].toArray();
    ASSERT_EQ(ids.size(), 100);
    EXPECT_EQ(ids.first().toString(), "n1");
    EXPECT_EQ(ids.last().toString(), "x98");
    // Among the ids sent only n1 lowers the count, from the initial 4 to 3; the made-up x ids
    // change nothing and cause no error.
    EXPECT_EQ(await(notifications->list()).unread, 3);

    await(notifications->markRead());
    // Several requests to this path are logged by now, so the last one is picked instead of using
    // onlyRequestTo. The empty object stands for all notifications.
    EXPECT_EQ(service->requestsTo("/api/v1/notifications").last().body, "{}");
    EXPECT_EQ(await(notifications->list()).unread, 0);
}

TEST_F(NotificationRepositoryTest, PatchPrefsSendsOnlyTheGivenFlags) {
    const NotificationPrefs start = await(notifications->getPrefs());
    EXPECT_FALSE(start.schedule);

    EXPECT_FALSE(await(notifications->patchPrefs({.vip = false})).vip);
    // Comparing the whole body shows that flags left unset in the patch are absent, not sent as
    // null or with a default.
    EXPECT_EQ(service->requestLog().last().jsonBody(), (QJsonObject{{"vip", false}}));
    EXPECT_EQ(service->requestLog().last().method, "PATCH");

    const NotificationPrefs both = await(notifications->patchPrefs({.newEpisode = true, .schedule = true}));
    EXPECT_EQ(service->requestLog().last().jsonBody(), (QJsonObject{{"newEpisode", true}, {"schedule", true}}));
    // The answer holds the full set: vip is still off from the first patch although this one did
    // not mention it.
    EXPECT_EQ(both, (NotificationPrefs{true, true, false, true}));

    service->clearLog();
    // A patch without flags has nothing to change, so it becomes a plain GET and returns the
    // current preferences.
    EXPECT_EQ(await(notifications->patchPrefs({})), both);
    EXPECT_EQ(onlyRequestTo("/api/v1/me/notification-prefs").method, "GET");
}

TEST_F(NotificationRepositoryTest, PollSendsSinceOnlyWhenThereIsOne) {
    // An empty since marks the first poll, and the parameter is left out instead of being sent
    // empty.
    const NotificationPoll first = await(notifications->poll(QString()));
    EXPECT_FALSE(service->requestLog().last().query.hasQueryItem("since"));
    EXPECT_EQ(first.items.size(), 4);
    EXPECT_FALSE(first.serverTime.isEmpty());

    // The server's own time is handed back as the starting point, so the same four entries are not
    // delivered again.
    const NotificationPoll next = await(notifications->poll(first.serverTime));
    // Full decoding undoes any percent-escapes in the timestamp, so it can be compared with the
    // text that was passed in.
    EXPECT_EQ(service->requestLog().last().query.queryItemValue("since", QUrl::FullyDecoded), first.serverTime);
    EXPECT_TRUE(next.items.isEmpty());
    EXPECT_EQ(apiErrorOf(notifications->poll(QStringLiteral("hôm qua"))).code(), "INVALID_SINCE");
}

TEST_F(NotificationRepositoryTest, RepositoryProvidersAreKeptAndFollowTheServiceClient) {
    // The override is a factory, so each rebuild after an invalidation creates a new ApiClient.
    ProviderContainer container({apiClientProvider.overrideWith([this](Ref&) {
        return std::make_shared<ApiClient>(life.guard([this] { return base; }), QStringLiteral("device-1"), tokens,
                                           QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), kxtest::testTransport());
    })});
    // Two reads must give the same object. Then only the client is invalidated, not the
    // repository's provider, so a different object afterwards shows that the repository depends on
    // the client. The parameter is generic because the providers have different types.
    const auto keptThenRebuilt = [&container](const auto& provider) {
        const auto first = container.read(provider);
        EXPECT_EQ(container.read(provider), first) << provider.name().toStdString();
        container.invalidate(apiClientProvider);
        EXPECT_NE(container.read(provider), first) << provider.name().toStdString();
    };
    keptThenRebuilt(notificationRepositoryProvider);
    keptThenRebuilt(releaseRepositoryProvider);
    keptThenRebuilt(tvRepositoryProvider);
    keptThenRebuilt(commentRepositoryProvider);
    keptThenRebuilt(speedtestRepositoryProvider);
    // The repository rebuilt after the invalidations must still reach the service, not merely be a
    // new object.
    EXPECT_EQ(await(container.read(notificationRepositoryProvider)->list()).items.size(), 20);
}

}  // namespace
