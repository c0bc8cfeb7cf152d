// The query string of every repository request that carries one, exactly as it reaches
// the service: keys in the order the service documents, optional keys left out, values
// percent-encoded.
#include "data/repositories/catalog_repository.h"
#include "data/repositories/comment_repository.h"
#include "data/repositories/donate_repository.h"
#include "data/repositories/history_repository.h"
#include "data/repositories/notification_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/progress_repository.h"
#include "data/repositories/release_repository.h"
#include "data/repositories/story_providers.h"
#include "qt_printers.h"
#include "service_fixture.h"

#include <functional>

using namespace kx;

namespace {

// Runs a request to its end; an error answer is fine, only what was sent counts here.
template <typename T>
QCoro::Task<> sent(QCoro::Task<T> request) {
    // The request is a by-value parameter, so it lives in the coroutine's frame until the wait is
    // over. Only ApiException is swallowed; any other exception leaves the task and is not
    // mistaken for an error answer.
    try {
        co_await std::move(request);
    } catch (const ApiException&) {
    }
}

struct QueryCase {
    const char* name;
    // A function and not a ready task: a QCoro task starts running as soon as it is created, so a
    // table of tasks would send every request while the table is being built and spoil the count
    // per row.
    std::function<QCoro::Task<>()> send;
    QString path;
    QString query;  // as sent, percent-encoded
};

// Adds nothing to the signed-in fixture; it only gives these tests a suite name of their own.
class RequestQueryTest : public kxtest::ServiceTest {};

// One table covers all repositories, and each row is sent alone and compared with the service's
// log. A new request with a query needs just one more row.
TEST_F(RequestQueryTest, EveryQueryGoesOutInTheServicesOrder) {
    // The rows below capture these pointers by reference, so the repositories have to stay in
    // scope until the loop has finished.
    const auto stories = std::make_shared<ApiStoryRepository>(client, life.guard([this] { return base; }));
    const auto comments = std::make_shared<CommentRepository>(client);
    const auto notifications = std::make_shared<NotificationRepository>(client);
    const auto releases = std::make_shared<ReleaseRepository>(client);
    const auto catalog = std::make_shared<CatalogRepository>(client, db);
    const auto history = std::make_shared<HistoryRepository>(client);
    const auto progress = std::make_shared<ProgressRepository>(client);
    const auto payments = std::make_shared<PaymentRepository>(client);
    // Asks the same path as the repository above but adds include=all, which is why the table has
    // two payment history rows.
    const auto paymentHistory = std::make_shared<PaymentHistoryRepository>(client);
    const auto donations = std::make_shared<DonateRepository>(client);

    // The fields are filled in another order than they are sent: the query has page, limit, sort,
    // category, status, country. The limit of 24 is not set here and comes from the request
    // itself.
    MovieListQuery filtered;
    filtered.category = QStringLiteral("hanh-dong");
    filtered.country = QStringLiteral("jp");
    filtered.page = 2;
    filtered.sort = QStringLiteral("views");
    filtered.status = 1;

    // Search texts lose their outer blanks and keep the inner one as %20; a text of blanks only,
    // or an empty author, drops its key. Sorting by newest sends no sort key, while sorting by
    // likes does. The order codes contain & and + on purpose: unencoded, the first would start a
    // new key and the second could be read as a blank, so they must arrive as %26 and %2B.
    const QueryCase cases[] = {
        {"story list, every key", [&] { return sent(stories->list(" sương mai ", "lam-thanh-vu", 2, 6)); },
         "/api/v1/stories", "q=s%C6%B0%C6%A1ng%20mai&author=lam-thanh-vu&page=2&limit=6"},
        {"story list, no search text or author", [&] { return sent(stories->list("  ", "", 1, 20)); },
         "/api/v1/stories", "page=1&limit=20"},
        {"story chapters", [&] { return sent(stories->chapters("kiem-lai", 51, 50)); },
         "/api/v1/stories/kiem-lai/chapters", "from=51&limit=50"},
        {"comments, newest first", [&] { return sent(comments->list("m101", 1, CommentSort::newest)); },
         "/api/v1/comments", "movieId=m101&page=1&limit=20"},
        {"comments by likes", [&] { return sent(comments->list("m101", 2, CommentSort::likes)); },
         "/api/v1/comments", "movieId=m101&page=2&limit=20&sort=likes"},
        {"replies", [&] { return sent(comments->replies("m101", "c1", 3)); },
         "/api/v1/comments", "movieId=m101&parentId=c1&page=3&limit=20"},
        {"notifications", [&] { return sent(notifications->list(2)); },
         "/api/v1/notifications", "page=2&limit=20"},
        {"notification poll since a time", [&] { return sent(notifications->poll("2025-06-01T08:30:00Z")); },
         "/api/v1/notifications/poll", "since=2025-06-01T08%3A30%3A00Z"},
        {"notification poll, first time", [&] { return sent(notifications->poll(std::nullopt)); },
         "/api/v1/notifications/poll", ""},
        {"release check", [&] { return sent(releases->latest(ReleasePlatform::macos, 120)); },
         "/api/v1/releases/latest", "platform=macos&build=120"},
        {"filtered titles", [&] { return sent(catalog->moviesFiltered(filtered)); },
         "/api/v1/movies", "page=2&limit=24&sort=views&category=hanh-dong&status=1&country=jp"},
        {"search", [&] { return sent(catalog->search("  hồ ly ", 2)); },
         "/api/v1/search", "q=h%E1%BB%93%20ly&page=2&limit=20"},
        {"filtered search", [&] { return sent(catalog->searchFiltered("hồ ly", 1, "jp", "1")); },
         "/api/v1/search", "q=h%E1%BB%93%20ly&page=1&limit=20&country=jp&status=1"},
        {"ranking", [&] { return sent(catalog->ranking(RankingRange::day)); },
         "/api/v1/ranking", "range=day"},
        {"history", [&] { return sent(history->list(20, 2)); },
         "/api/v1/history", "page=2&limit=20"},
        {"progress of a title", [&] { return sent(progress->forMovie("m 07")); },
         "/api/v1/progress", "movieId=m%2007"},
        {"payment status", [&] { return sent(payments->status("KX-1&2")); },
         "/api/v1/payments/status", "orderCode=KX-1%262"},
        {"payment history", [&] { return sent(payments->history()); },
         "/api/v1/payments/history", ""},
        {"payment history, every order", [&] { return sent(paymentHistory->history()); },
         "/api/v1/payments/history", "include=all"},
        {"donation status", [&] { return sent(donations->status("KX+3")); },
         "/api/v1/donate/status", "orderCode=KX%2B3"},
    };
    for (const QueryCase& c : cases) {
        // The log grows across rows, and signing in may already have filled it, so only the
        // difference is checked.
        const qsizetype before = service->requestLog().size();
        kxtest::await(c.send());
        // Exactly one new entry is required, which also catches a request sent twice. The check is
        // fatal because with no new entry last() would return an earlier row's request, or read an
        // empty list.
        ASSERT_EQ(service->requestLog().size(), before + 1) << c.name;
        const devservice::DevRequest request = service->requestLog().last();
        EXPECT_EQ(request.path, c.path) << c.name;
        // The fully encoded form is compared because the default text of a QUrlQuery shows some
        // characters decoded, which would hide a missing or wrong encoding.
        EXPECT_EQ(request.query.toString(QUrl::FullyEncoded), c.query) << c.name;
    }
}

}  // namespace
