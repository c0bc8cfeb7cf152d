// The favourites and history controllers and the undo windows that outlive the page,
// against the stand-in service with scripted answers.
#include "../catalog/catalog_service_fixture.h"
#include "data/repositories/history_repository.h"
#include "services/library/favorites_controller.h"
#include "features/library/history_controller.h"
#include "features/library/history_edit_supported.h"
#include "features/library/library_logic.h"
#include "features/library/library_pending_edits.h"
#include "qt_printers.h"
#include "ui/snack_bar_messenger.h"

#include <QJsonArray>

namespace {

using devservice::DevReply;
using kx::HistoryListState;
using kx::SnackClosedReason;

// GET lists the history and DELETE clears it; with "/" and a movie id added, DELETE removes one
// title.
const QString libraryHistoryPath = QStringLiteral("/api/v1/history");

// The number goes into the episode id, which keeps two entries of one title apart: movie x gives
// x-e2 and x-e5.
QJsonObject libraryHistoryEntry(const QString& movieId, int episode) {
    return QJsonObject{
        {"movie", QJsonObject{{"id", movieId}, {"alias", movieId + "-alias"}, {"title", "Phim " + movieId}}},
        {"episode", QJsonObject{{"id", QStringLiteral("%1-e%2").arg(movieId).arg(episode)}, {"title", QString::number(episode)}}},
        {"positionSec", 60},
        {"durationSec", 1500},
        {"watchedAt", "2025-03-02T14:00:00Z"}};
}

// A page of entries "<id>-e<n>"; the limit is 20.
DevReply libraryHistoryPage(const QStringList& movieIds) {
    QJsonArray items;
    // Counts places in the page, not episodes of a title. {"a", "x", "b", "c", "x"} becomes a-e1,
    // x-e2, b-e3, c-e4, x-e5, so an id tells where its entry stood at first.
    int episode = 0;
    for (const QString& id : movieIds)
        items.append(libraryHistoryEntry(id, ++episode));
    // The body says page 1 even when it answers a request for page 2, so a page number of 2 in the
    // state can't have come from here.
    return DevReply::json(QJsonObject{{"items", items}, {"page", 1}, {"limit", 20}});
}

QStringList libraryFilled(int count, const QString& prefix) {
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(prefix + QString::number(i));
    return ids;
}

// Keeps order and repeats, so comparing two of these lists also checks the places of the entries.
QStringList libraryMovieIds(const HistoryListState& state) {
    QStringList ids;
    for (const kx::HistoryItem& item : state.items)
        ids.append(item.movie.id);
    return ids;
}

// Gives each test a signed-in container whose controllers talk to the scripted service through the
// fixture's client and database. A watch plays the part of an open page: holding it keeps its
// controller alive, and dropping it closes the page.
class LibraryControllersTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        signIn();
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db)});
    }
    void TearDown() override {
        // The subscriptions end before the container they listen to, and the container goes before
        // the client and database it was given.
        historyWatch.reset();
        favoritesWatch.reset();
        container.reset();
    }

    // Opens the history as a page would and waits for its first page.
    void openHistory() {
        // The callback does nothing because the tests read the state directly; the subscription is
        // there to keep the controller alive.
        historyWatch = container->listen(kx::historyControllerProvider, [](const kx::AsyncValue<HistoryListState>&) {});
        ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(kx::historyControllerProvider).isLoading(); }));
        // Loading also ends when the request fails, so the value is checked separately.
        ASSERT_TRUE(container->read(kx::historyControllerProvider).hasValue());
    }
    void closeHistory() {
        historyWatch.reset();
        // The controller may outlast its last listener for a moment, so its end is waited for and
        // not checked at once.
        ASSERT_TRUE(kxtest::runUntil([&] { return !container->exists(kx::historyControllerProvider); }));
    }
    void openFavorites() {
        favoritesWatch =
            container->listen(kx::favoritesControllerProvider, [](const kx::AsyncValue<QList<kx::FavoriteItem>>&) {});
        ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(kx::favoritesControllerProvider).isLoading(); }));
        ASSERT_TRUE(container->read(kx::favoritesControllerProvider).hasValue());
    }

    // Returned by value, so a state a test has stored doesn't change as the controller goes on.
    HistoryListState history() { return container->read(kx::historyControllerProvider).value(); }
    kx::HistoryController& historyController() { return container->notifier(kx::historyControllerProvider); }
    QList<kx::FavoriteItem> favorites() { return container->read(kx::favoritesControllerProvider).value(); }
    kx::FavoritesController& favoritesController() { return container->notifier(kx::favoritesControllerProvider); }
    bool editingSupported() { return container->read(kx::historyEditSupportedProvider); }
    // Matches the path alone and counts whatever method was used: the GETs of the history list and
    // a DELETE of the whole history fall into one number.
    qsizetype requestsTo(const QString& path) const { return service->requestsTo(path).size(); }
    qsizetype deletesOf(const QString& movieId) const { return requestsTo(libraryHistoryPath + "/" + movieId); }

    // Runs the task to its end and returns what it threw, or null if it succeeded, so
    // EXPECT_TRUE(failureOf(...)) reads as "this must fail". The result of a successful task is
    // dropped.
    template <typename T>
    std::exception_ptr failureOf(QCoro::Task<T> task) {
        try {
            kxtest::await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    std::unique_ptr<kx::ProviderContainer> container;
    kx::ProviderSubscription historyWatch;
    kx::ProviderSubscription favoritesWatch;
};

TEST_F(LibraryControllersTest, FailedRemovalPutsEntriesBackAtTheirPlaces) {
    // x stands at places 1 and 4, so putting it back means two insertions between other entries;
    // appending them would show up in the order.
    service->script("GET", libraryHistoryPath, libraryHistoryPage({"a", "x", "b", "c", "x", "d"}), 1);
    openHistory();
    EXPECT_FALSE(history().hasMore);

    service->script("DELETE", libraryHistoryPath + "/x", DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
    // The task is held and not awaited yet, so the list can be read before the answer. A QCoro
    // task starts running when it is called, which is why the entries have already gone by the
    // next line.
    QCoro::Task<> removal = historyController().removeMovie("x");
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "b", "c", "d"}));  // shown before the answer
    // The controller restores the list and still passes the error on, leaving the caller to report
    // it.
    EXPECT_TRUE(failureOf(std::move(removal)));
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "x", "b", "c", "x", "d"}));
    EXPECT_EQ(history().items[1].episode.id, "x-e2");
    EXPECT_EQ(history().items[4].episode.id, "x-e5");
    EXPECT_TRUE(editingSupported());

    // 405 means the service doesn't offer this operation, so editing is turned off as well as the
    // entries put back. The 500 above was a plain failure and left editing on.
    service->script("DELETE", libraryHistoryPath + "/x", DevReply::error(405, "NOPE", "Không hỗ trợ"), 1);
    EXPECT_TRUE(failureOf(historyController().removeMovie("x")));
    EXPECT_FALSE(editingSupported());
    EXPECT_EQ(history().items.size(), 6);
}

TEST_F(LibraryControllersTest, HiddenEntriesComeBackClampedAndNeverTwice) {
    service->script("GET", libraryHistoryPath, libraryHistoryPage({"a", "b", "c", "x"}), 1);
    openHistory();
    // Hiding changes the list and sends nothing, as the last check of this test shows. The entries
    // come back with their indexes, and the caller must keep them to undo the hiding.
    const kx::HiddenHistoryEntries hidden = historyController().hideMovie("x");
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_EQ(hidden[0].index, 3);
    EXPECT_TRUE(historyController().hideMovie("nothing").isEmpty());
    historyController().hideMovie("b");
    historyController().hideMovie("c");
    // With b and c hidden too, just a is left, so index 3 lies past the end and becomes 1.
    historyController().unhideMovie(hidden);
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "x"}));  // index clamped to the end
    // The same entries handed in again are recognised as present and skipped.
    historyController().unhideMovie(hidden);
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "x"}));
    EXPECT_TRUE(service->requestsTo(libraryHistoryPath + "/x").isEmpty());
}

TEST_F(LibraryControllersTest, PagesLoadOnlyAfterAFullPage) {
    // 19 entries are one short of the limit of 20, so this counts as the last page and loadMore()
    // below must send nothing.
    service->script("GET", libraryHistoryPath, libraryHistoryPage(libraryFilled(19, "p")), 1);
    openHistory();
    EXPECT_FALSE(history().hasMore);
    kxtest::await(historyController().loadMore());
    EXPECT_EQ(requestsTo(libraryHistoryPath), 1);

    container->invalidate(kx::historyControllerProvider);
    service->script("GET", libraryHistoryPath, libraryHistoryPage(libraryFilled(20, "p")), 1);
    // The request count is awaited too: right after the invalidation the old value could still
    // look loaded and end the wait before the reload.
    ASSERT_TRUE(kxtest::runUntil([&] { return requestsTo(libraryHistoryPath) == 2 && !container->read(kx::historyControllerProvider).isLoading(); }));
    EXPECT_TRUE(history().hasMore);

    service->script("GET", libraryHistoryPath, DevReply::error(500, "ERR", "Lỗi"), 1);
    // A failed further page ends up in the state, not in an exception. The 20 entries and page 1
    // are kept, so the next loadMore() asks for page 2 again and not for page 3.
    kxtest::await(historyController().loadMore());  // does not throw
    EXPECT_TRUE(history().loadMoreFailed);
    EXPECT_FALSE(history().loadingMore);
    EXPECT_EQ(history().page, 1);
    EXPECT_EQ(history().items.size(), 20);

    service->script("GET", libraryHistoryPath, libraryHistoryPage(libraryFilled(3, "q")), 1);
    kxtest::await(historyController().loadMore());
    const auto pages = service->requestsTo(libraryHistoryPath);
    EXPECT_EQ(pages.last().query.queryItemValue("page"), "2");
    EXPECT_EQ(pages.last().query.queryItemValue("limit"), "20");
    EXPECT_EQ(history().items.size(), 23);
    // The controller counts this page itself, since the scripted body still says 1. Three entries
    // are fewer than 20, which also ends the paging.
    EXPECT_EQ(history().page, 2);
    EXPECT_FALSE(history().hasMore);
    EXPECT_FALSE(history().loadMoreFailed);
}

TEST_F(LibraryControllersTest, SampleHistorySpansTwoPagesAndSeveralDays) {
    // No answer is scripted here, so the service replies from its sample data: 20 entries, then 7,
    // and the short second page ends the list.
    openHistory();
    EXPECT_EQ(history().items.size(), 20);
    EXPECT_TRUE(history().hasMore);
    EXPECT_EQ(history().items.first().movie.id, "m01");
    kxtest::await(historyController().loadMore());
    EXPECT_EQ(history().items.size(), 27);
    EXPECT_FALSE(history().hasMore);
    EXPECT_GE(kx::groupHistoryByDay(history().items).size(), 4);
}

TEST_F(LibraryControllersTest, ClearAllEmptiesOnlyAfterTheService) {
    service->script("GET", libraryHistoryPath, libraryHistoryPage({"a", "b"}), 1);
    openHistory();
    service->script("DELETE", libraryHistoryPath, DevReply::error(404, "NF", "Không có"), 1);
    // Unlike removeMovie(), clearAll() waits for the answer before it touches the list, so a
    // failure leaves both entries without a restore. A 404 turns editing off here, as 405 does for
    // a single title.
    EXPECT_TRUE(failureOf(historyController().clearAll()));
    EXPECT_EQ(history().items.size(), 2);
    EXPECT_FALSE(editingSupported());
    // The scripted error is used up, so this call succeeds, although editing is already marked as
    // unsupported. Comparing with a default state checks that the paging fields are reset along
    // with the entries.
    kxtest::await(historyController().clearAll());
    EXPECT_EQ(history(), HistoryListState{});
}

TEST_F(LibraryControllersTest, FavouriteRemovalAndRestore) {
    openFavorites();
    const QList<kx::FavoriteItem> start = favorites();
    ASSERT_GE(start.size(), 2);
    const kx::FavoriteItem second = start[1];

    kx::FavoriteItem absent = second;
    absent.movie.id = "no-such-title";
    service->clearLog();
    // remove() returns the place the item had, for a later restore(). An absent title gives 0 too,
    // the same as the first place, and sends no request.
    EXPECT_EQ(kxtest::await(favoritesController().remove(absent)), 0);
    EXPECT_TRUE(service->requestLog().isEmpty());

    service->script("DELETE", "/api/v1/favorites/" + second.movie.id, DevReply::error(500, "ERR", "Lỗi"), 1);
    EXPECT_TRUE(failureOf(favoritesController().remove(second)));
    // The whole list is compared, so the item must be back at place 1 and not merely present.
    EXPECT_EQ(favorites(), start);

    EXPECT_EQ(kxtest::await(favoritesController().remove(second)), 1);
    EXPECT_EQ(favorites().size(), start.size() - 1);

    // Already back (another path put it there): the POST goes out, the list keeps one copy.
    favoritesController().insert(second, 1);
    // Cleared after the insertion, so the count below covers restore() alone.
    service->clearLog();
    kxtest::await(favoritesController().restore(second, 1));
    EXPECT_EQ(requestsTo("/api/v1/favorites"), 1);
    EXPECT_EQ(service->requestLog().last().method, "POST");
    EXPECT_EQ(favorites(), start);
}

// ---------------------------------------------------------------- undo windows

class LibraryPendingEditsTest : public LibraryControllersTest {
protected:
    void SetUp() override {
        LibraryControllersTest::SetUp();
        // Taken from the container and not from a page, so it goes on working after the history
        // controller has gone.
        pending = container->read(kx::libraryPendingEditsProvider);
    }
    void TearDown() override {
        // Let go before the base class destroys the container it came from.
        pending.reset();
        LibraryControllersTest::TearDown();
    }

    // The removal sent and answered (or failed).
    void waitForDeletes(const QString& movieId, qsizetype count) {
        // A request is logged before its answer has been dealt with, so the count alone could end
        // the wait too early; the removal must have stopped being pending as well.
        ASSERT_TRUE(kxtest::runUntil([&] { return deletesOf(movieId) == count && !pending->isHistoryRemovalPending(movieId); }));
    }

    // Removals keep reporting here after the page has closed, so the messenger has to outlive
    // those still waiting for an answer.
    kx::SnackBarMessenger snacks;
    std::shared_ptr<kx::LibraryPendingEdits> pending;
};

TEST_F(LibraryPendingEditsTest, UndoSendsNothingAndTimeOutSendsOnce) {
    service->script("GET", libraryHistoryPath, libraryHistoryPage({"a", "x", "b", "x"}), 1);
    openHistory();
    // Hides the title and opens its undo window in one call. The DELETE waits until the snack bar
    // closes without an undo.
    ASSERT_TRUE(pending->removeHistoryTitle("x", &snacks));
    EXPECT_EQ(snacks.text(), "Đã xóa khỏi lịch sử");
    EXPECT_EQ(snacks.actionLabel(), "Hoàn tác");
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "b"}));
    snacks.pressAction();
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "x", "b", "x"}));
    EXPECT_FALSE(pending->isHistoryRemovalPending("x"));

    // Hides the title and returns a ticket, which lets the test report the closing itself and not
    // through the messenger.
    const std::optional<quint64> ticket = pending->hideHistoryTitle("x", &snacks);
    ASSERT_TRUE(ticket);
    // The first report for a ticket settles it. The time-out sends the removal, and the dismissal
    // and the undo that follow change nothing, so one DELETE goes out.
    pending->historySnackClosed(*ticket, SnackClosedReason::timedOut);
    pending->historySnackClosed(*ticket, SnackClosedReason::dismissed);  // a second report
    pending->historySnackClosed(*ticket, SnackClosedReason::action);
    waitForDeletes("x", 1);
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "b"}));
    EXPECT_EQ(deletesOf("x"), 1);
}

TEST_F(LibraryPendingEditsTest, ASecondRemovalSendsTheFirstAtOnce) {
    service->script("GET", libraryHistoryPath, libraryHistoryPage({"a", "b", "c"}), 1);
    openHistory();
    ASSERT_TRUE(pending->removeHistoryTitle("a", &snacks));
    // The new removal takes over the undo window, so a can no longer be undone and is sent at
    // once, while b waits in its place.
    ASSERT_TRUE(pending->removeHistoryTitle("b", &snacks));
    waitForDeletes("a", 1);
    EXPECT_EQ(deletesOf("b"), 0);
    EXPECT_TRUE(pending->isHistoryRemovalPending("b"));
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"c"}));
    // The action now belongs to b alone. b was hidden from {b, c}, so it returns to place 0, and a
    // stays out.
    snacks.pressAction();
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"b", "c"}));
}

TEST_F(LibraryPendingEditsTest, ClosedPageStillSendsTheRemoval) {
    service->script("GET", libraryHistoryPath, libraryHistoryPage({"a", "x"}), 1);
    openHistory();
    ASSERT_TRUE(pending->removeHistoryTitle("x", &snacks));
    // The list and its controller are gone before the snack bar closes. The removal has to be sent
    // without them, and sending it must not bring the controller back, as the last line checks.
    closeHistory();
    snacks.dismiss();
    waitForDeletes("x", 1);
    EXPECT_FALSE(container->exists(kx::historyControllerProvider));
}

TEST_F(LibraryPendingEditsTest, ReopenedPageLeavesTheTitleOutUntilUndone) {
    // Scripted for two requests, one for each opening of the page.
    service->script("GET", libraryHistoryPath, libraryHistoryPage({"a", "x", "b"}), 2);
    openHistory();
    ASSERT_TRUE(pending->removeHistoryTitle("x", &snacks));
    closeHistory();
    openHistory();
    // No DELETE has gone out, so the service still lists x; the reloaded list has to leave out
    // titles whose removal is pending.
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "b"}));
    container->invalidate(kx::historyControllerProvider);  // pull to refresh
    service->script("GET", libraryHistoryPath, libraryHistoryPage({"a", "x", "b"}), 1);
    ASSERT_TRUE(kxtest::runUntil([&] { return requestsTo(libraryHistoryPath) == 3 && !container->read(kx::historyControllerProvider).isLoading(); }));
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "b"}));
    // The entries were hidden under the first controller, yet the undo has to put x back at place
    // 1 of the list loaded since. A second press finds nothing left to undo.
    snacks.pressAction();
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "x", "b"}));
    snacks.pressAction();
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "x", "b"}));
    EXPECT_EQ(deletesOf("x"), 0);
}

TEST_F(LibraryPendingEditsTest, UnsupportedAfterThePageClosedTurnsEditingOffAndSays) {
    service->script("GET", libraryHistoryPath, libraryHistoryPage({"a", "x"}), 1);
    openHistory();
    ASSERT_TRUE(pending->removeHistoryTitle("x", &snacks));
    closeHistory();
    // Scripted before the dismissal, because closing the snack bar is what sends the request.
    service->script("DELETE", libraryHistoryPath + "/x", DevReply::error(405, "NOPE", "Không hỗ trợ"), 1);
    snacks.dismiss();
    waitForDeletes("x", 1);
    // The undo snack bar has closed by now, so the next one to show is the message about the
    // failed removal.
    ASSERT_TRUE(kxtest::runUntil([&] { return snacks.showing(); }));
    EXPECT_EQ(snacks.text(), "Máy chủ chưa hỗ trợ xóa lịch sử.");
    // The flag has a provider of its own, so it can change while no history controller exists.
    EXPECT_FALSE(editingSupported());
}

TEST_F(LibraryPendingEditsTest, FailedRemovalReturnsToTheLiveList) {
    service->script("GET", libraryHistoryPath, libraryHistoryPage({"a", "x", "b"}), 1);
    openHistory();
    service->script("DELETE", libraryHistoryPath + "/x", DevReply::error(500, "ERR", "Lỗi", {}), 1);
    ASSERT_TRUE(pending->removeHistoryTitle("x", &snacks));
    // Hiding the snack bar counts as no undo, so the removal goes out.
    snacks.hideCurrent();
    waitForDeletes("x", 1);
    ASSERT_TRUE(kxtest::runUntil([&] { return snacks.showing(); }));
    EXPECT_EQ(snacks.text(), "Không xóa được. Thử lại sau.");
    // The live list gets x back at place 1. Editing stays on, since a 500 doesn't say that removal
    // is unsupported.
    EXPECT_EQ(libraryMovieIds(history()), (QStringList{"a", "x", "b"}));
    EXPECT_TRUE(editingSupported());
}

TEST_F(LibraryPendingEditsTest, FavouriteUndoAfterThePageClosedStillAdds) {
    openFavorites();
    const kx::FavoriteItem first = favorites().first();
    // 0 is the place the first item had, and it is what restoreFavorite() is given below.
    EXPECT_EQ(kxtest::await(favoritesController().remove(first)), 0);
    favoritesWatch.reset();
    ASSERT_TRUE(kxtest::runUntil([&] { return !container->exists(kx::favoritesControllerProvider); }));
    service->clearLog();
    // With no list alive, the POST alone does the work, and it must not create the controller just
    // to insert the item.
    kxtest::await(pending->restoreFavorite(first, 0));
    ASSERT_EQ(requestsTo("/api/v1/favorites"), 1);
    EXPECT_EQ(service->requestLog().last().method, "POST");
    EXPECT_FALSE(container->exists(kx::favoritesControllerProvider));

    openFavorites();
    // Only the presence of the title is checked, since the service decides where an item added
    // again appears in its list.
    const QList<kx::FavoriteItem> shown = favorites();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [&](const kx::FavoriteItem& item) { return item.movie.id == first.movie.id; }));
    kxtest::await(pending->restoreFavorite(first, 0));  // into the live list, without a second copy
    EXPECT_EQ(favorites(), shown);
}

}  // namespace
