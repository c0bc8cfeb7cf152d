// What the desktop account panes show from their summaries: the grid's fit, where taps
// lead, the caps on favourites and notifications, the payment source and the pane error.
#include "core/network/api_exception.h"
#include "features/account/hub/account_panes.h"
#include "ui/table_columns.h"

#include <gtest/gtest.h>

namespace {

using namespace kx;

// Feeds hand-built account summaries to the pane builders and compares the rows, routes and flags
// that come back, with no window or network involved. Each builder returns a PaneContent whose
// routes are read by the same index as its rows, an empty route standing for a row that leads
// nowhere. The two layout helpers, autoGrid and fitTableColumns, are checked on plain numbers from
// tables of cases. The tests share only the historyItem helper, so they can run in any order.
TEST(AccountPanesTest, AutoGridFitsColumns) {
    struct Case {
        double width, minWidth, gap;
        AutoGrid expected;
    };
    // Four columns of 240 with three gaps of 14 need 1002. Width 1000 is therefore two short and
    // gives three columns of (1000 - 2 * 14) / 3 = 324, while 1002 gives exactly four of 240. A
    // width below the minimum still gives one column, as narrow as the width itself, and the
    // column count stops at 99.
    const Case cases[] = {
        {1000, 240, 14, {3, 324}},
        {1002, 240, 14, {4, 240}},
        {100, 240, 14, {1, 100}},
        {0, 240, 14, {1, 0}},
        {100000, 1, 0, {99, 100000.0 / 99}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(autoGrid(c.width, c.minWidth, c.gap), c.expected) << c.width;
}

// Position, length and completion stay at their defaults; a test that needs them sets them
// afterwards.
HistoryItem historyItem(const QString& alias, const QString& episodeId) {
    HistoryItem item;
    item.movie.alias = alias;
    item.movie.title = QStringLiteral("Phim");
    item.episode.id = episodeId;
    return item;
}

TEST(AccountPanesTest, TableColumnsKeepTheirHeadingsWholeAndShareWhatIsLeft) {
    struct Case {
        QList<qreal> needed;
        qreal width;
        QList<qreal> widths;
    };
    // In the first case the needs add up to 300 of 600, and the spare 300 is split into 100 for
    // each column. In the third, 150 is half of 300, so each need is halved. With -10 and 10 in
    // 30, the needs count as 0 and 10, leaving 20 to share: 10 and 20.
    const Case cases[] = {
        // Room to spare: every column gets what it needs plus an equal share.
        {{50, 100, 150}, 600, {150, 200, 250}},
        // Exactly enough.
        {{50, 100, 150}, 300, {50, 100, 150}},
        // Too narrow even for the headings: each shrinks in proportion.
        {{50, 100, 150}, 150, {25, 50, 75}},
        // Nothing measured yet: equal columns.
        {{0, 0, 0, 0}, 400, {100, 100, 100, 100}},
        // A negative need counts as none; a negative width as no room.
        {{-10, 10}, 30, {10, 20}},
        {{10, 10}, -5, {0, 0}},
        {{}, 100, {}},
    };
    for (const Case& c : cases) {
        const QList<qreal> widths = kx::fitTableColumns(c.needed, c.width);
        // The sizes must agree before the loop indexes both lists, so a mismatch ends the test
        // here.
        ASSERT_EQ(widths.size(), c.widths.size());
        for (qsizetype i = 0; i < widths.size(); ++i)
            EXPECT_DOUBLE_EQ(widths[i], c.widths[i]) << "width " << c.width << " column " << i;
    }
}

TEST(AccountPanesTest, HistoryTapsLeadToTheEpisodeOrTheTitleAndNeedAnAlias) {
    // Both values go into a query string, so a space becomes +, the slash %2F and the ampersand
    // %26. Left raw, the ampersand in the episode id would end the tap value early.
    EXPECT_EQ(historyRoute(historyItem("dao hai tac/1", "tap 7&b")), "/xem?phim=dao+hai+tac%2F1&tap=tap+7%26b");
    EXPECT_EQ(historyRoute(historyItem("dao-hai-tac", "")), "/phim/dao-hai-tac");
    EXPECT_EQ(historyRoute(historyItem("", "ep-1")), "");
    // The item without an alias keeps an empty route in its place, so the routes still line up
    // with the rows.
    const PaneContent pane = historyPane(HistoryPage{12, {historyItem("a", "1"), historyItem("", "2")}});
    EXPECT_EQ(pane.routes, QStringList({"/xem?phim=a&tap=1", ""}));
}

TEST(AccountPanesTest, HistoryProgressIsFullWhenCompletedAndEmptyWithoutALength) {
    HistoryItem done = historyItem("a", "1");
    done.completed = true;
    // Completion wins over the position: ten seconds into an unknown length still counts as a full
    // bar.
    done.positionSec = 10;
    done.durationSec = 0;
    HistoryItem unknown = historyItem("b", "1");
    // No length is set here, so there is nothing to divide by and the bar is expected to stay at
    // 0.
    unknown.positionSec = 50;
    HistoryItem half = historyItem("c", "1");
    half.positionSec = 600;
    half.durationSec = 1200;
    HistoryItem over = historyItem("d", "1");
    // 1500 / 1200 would be 1.25; the expected progress is held at 1.
    over.positionSec = 1500;
    over.durationSec = 1200;
    const PaneContent pane = historyPane(HistoryPage{12, {done, unknown, half, over}});
    QList<double> progress;
    for (const QVariant& row : pane.rows)
        progress << row.toMap().value("progress").toDouble();
    EXPECT_EQ(progress, QList<double>({1, 0, 0.5, 1}));
}

TEST(AccountPanesTest, FavouritesShowTheFirst18AndNeedAnAliasToOpen) {
    QList<FavoriteItem> items;
    for (int i = 0; i < 25; ++i) {
        FavoriteItem item;
        // Item 1 lies within the first 18, so its missing alias shows that such a row is kept and
        // only loses its route.
        item.movie.alias = i == 1 ? QString() : QStringLiteral("phim-%1").arg(i);
        item.movie.title = QStringLiteral("Phim %1").arg(i);
        items << item;
    }
    const PaneContent pane = favoritesPane(items);
    EXPECT_EQ(pane.rows.size(), 18);
    EXPECT_EQ(pane.routes[0], "/phim/phim-0");
    EXPECT_EQ(pane.routes[1], "");
    EXPECT_FALSE(pane.empty);
    EXPECT_TRUE(favoritesPane({}).empty);
}

TEST(AccountPanesTest, NotificationsShowTenAndAnEmptyPageIsEmptyWhateverItsUnreadCount) {
    NotificationPage page;
    for (int i = 0; i < 20; ++i) {
        AppNotification item;
        item.message = QStringLiteral("Tin %1").arg(i);
        // The first three items cover the three cases: a movie with an alias, a movie without one,
        // and no movie at all. Only the first gets a route.
        if (i == 0)
            item.movie = MovieRef{QStringLiteral("m"), QStringLiteral("phim-a"), QStringLiteral("A"), QString()};
        if (i == 1)
            item.movie = MovieRef{QStringLiteral("m"), QString(), QStringLiteral("B"), QString()};
        page.items << item;
    }
    const PaneContent pane = notificationsPane(page);
    EXPECT_EQ(pane.rows.size(), 10);
    EXPECT_EQ(pane.routes.mid(0, 3), QStringList({"/phim/phim-a", "", ""}));

    NotificationPage unreadButEmpty;
    // The unread count and the items disagree on purpose: the items alone decide whether the pane
    // is empty.
    unreadButEmpty.unread = 4;
    EXPECT_TRUE(notificationsPane(unreadButEmpty).empty);
}

TEST(AccountPanesTest, PaymentRowsSayWebOnlyForExactlyWeb) {
    EXPECT_EQ(paymentSourceLabel("web"), "Web");
    // The comparison is case-sensitive, and whatever is not exactly "web" falls back to "App".
    EXPECT_EQ(paymentSourceLabel("WEB"), "App");
    EXPECT_EQ(paymentSourceLabel(""), "App");
    EXPECT_EQ(paymentSourceLabel("app"), "App");
    PaymentOrder order;
    order.months = 3;
    order.amount = 149000;
    order.source = QStringLiteral("web");
    const QVariantMap row = paymentsPane({order}).rows.first().toMap();
    EXPECT_EQ(row.value("plan"), "VIP 3 tháng");
    EXPECT_EQ(row.value("amount"), "149.000 đ");
    // The order was given no date, which shows as a dash rather than as an empty cell.
    EXPECT_EQ(row.value("date"), "—");
    EXPECT_EQ(row.value("source"), "Web");
    EXPECT_EQ(row.value("status"), "Thành công");
}

TEST(AccountPanesTest, DevicesPaneIsNeverAnEmptyState) {
    // Even an empty list must not switch this pane to its empty state.
    EXPECT_FALSE(devicesPane({}).empty);
    AuthDevice other;
    other.id = QStringLiteral("b");
    AuthDevice here;
    here.id = QStringLiteral("a");
    here.current = true;
    const PaneContent pane = devicesPane({other, here});
    EXPECT_EQ(pane.rows.size(), 2);
}

TEST(AccountPanesTest, PaneErrorTexts) {
    // An exception that is not an ApiException gets the general title, and its own text "x" is
    // kept from the user.
    const PaneError plain = paneError(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(plain.title, "Không tải được dữ liệu");
    EXPECT_EQ(plain.message, "");
    EXPECT_FALSE(plain.network);
    const PaneError refused = paneError(std::make_exception_ptr(ApiException("INTERNAL", "Máy chủ bận", 500)));
    EXPECT_EQ(refused.title, "Không tải được dữ liệu");
    EXPECT_EQ(refused.message, "Máy chủ bận");
    // The code NETWORK, given here without an HTTP status, selects the offline title and sets the
    // network flag; the exception's message is passed on in both ApiException cases.
    const PaneError offline = paneError(std::make_exception_ptr(ApiException("NETWORK", "Mất mạng")));
    EXPECT_EQ(offline.title, "Không có kết nối mạng");
    EXPECT_EQ(offline.message, "Mất mạng");
    EXPECT_TRUE(offline.network);
}

TEST(AccountPanesTest, TabLabelsAndNames) {
    EXPECT_EQ(accountTabLabel(AccountTab::payments), "Thanh toán");
    EXPECT_EQ(toString(AccountTab::notifications), "AccountTab.notifications");
}

}  // namespace
