// The TV home page's rules: which rows show in what order, the hero's watch button, the
// donation card's texts, and the row model that keeps the rows that stay.
#include "data/models/donate.h"
#include "services/donate/donate_rules.h"
#include "data/repositories/catalog_repository.h"
#include "features/home/home_section_rules.h"
#include "features/home/tv_home_row_model.h"
#include "features/home/tv_home_rules.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// The alias is what later assertions find again in paths: "b" gives "/phim/b". The title is only
// the alias with a fixed prefix.
kx::MovieCard tvRulesCard(const QString& alias) {
    kx::MovieCard card;
    card.alias = alias;
    card.title = QStringLiteral("Phim ") + alias;
    return card;
}

// Every list starts non-empty, so a row is dropped only where a test clears its list. The hot list
// holds two cards, which lets the row model test check an item at an index other than 0.
kx::HomeData tvRulesHome() {
    kx::HomeData home;
    home.hot = {tvRulesCard("a"), tvRulesCard("b")};
    home.latest = {tvRulesCard("c")};
    home.airing = {tvRulesCard("d")};
    home.popular = {tvRulesCard("e")};
    return home;
}

// The episode id is derived from the alias, so "x" gives "ep-x" and items with different aliases
// never share an episode.
kx::HistoryItem tvRulesHistory(const QString& alias) {
    kx::HistoryItem item;
    item.movie.alias = alias;
    item.movie.title = alias;
    item.episode.id = QStringLiteral("ep-") + alias;
    return item;
}

// Reduces rows to their ids, so one comparison covers both which rows exist and their order.
QStringList tvRowIds(const QList<kx::TvHomeRowSpec>& rows) {
    QStringList ids;
    for (const kx::TvHomeRowSpec& row : rows)
        ids << row.id;
    return ids;
}

// The history and freeHd fields are counts of entries to generate, and emptyHot clears the hot
// list before the rows are built. The ids are the expected rows from top to bottom.
struct TvRowsCase {
    const char* name;
    bool signedOut;
    int history;
    int freeHd;
    bool emptyHot;
    QStringList ids;
};

class TvHomeRowsTest : public ::testing::TestWithParam<TvRowsCase> {};

TEST_P(TvHomeRowsTest, OrderAndEmptyRowsDropped) {
    const TvRowsCase c = GetParam();
    kx::HomeData home = tvRulesHome();
    if (c.emptyHot)
        home.hot.clear();
    QList<kx::HistoryItem> history;
    for (int i = 0; i < c.history; ++i)
        history << tvRulesHistory(QString::number(i));
    QList<kx::HomeFreeHdCard> freeHd;
    for (int i = 0; i < c.freeHd; ++i)
        freeHd << kx::HomeFreeHdCard{QStringLiteral("s%1").arg(i), QStringLiteral("n"), QString(), std::nullopt};
    const QList<kx::TvHomeRowSpec> rows = kx::tvHomeRows(home, history, freeHd, c.signedOut);
    EXPECT_EQ(tvRowIds(rows), c.ids);
    for (const kx::TvHomeRowSpec& row : rows) {
        // A row with nothing in it must be left out by the rule, not returned with length 0.
        EXPECT_GT(row.length(), 0) << row.id.toStdString();
        if (row.id == QStringLiteral("continue")) {
            // Signed out, the row keeps the id "continue" but holds a single wide invitation. With
            // three history entries its length is still 1 and its slot is 560 wide instead of 260;
            // the height stays at 184 either way.
            EXPECT_EQ(row.signInInvite, c.signedOut);
            EXPECT_EQ(row.length(), c.signedOut ? 1 : c.history);
            EXPECT_EQ(row.slotWidth(), c.signedOut ? 560 : 260);
            EXPECT_EQ(row.rowHeight(), 184);
        } else {
            EXPECT_EQ(row.slotWidth(), 180);
            EXPECT_EQ(row.rowHeight(), 376);
        }
    }
}

// The last case combines a cleared hot list with two history entries and one free HD card: "hot"
// disappears and "latest" closes up behind "continue". The case names become test names, so they
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TvHomeRowsTest,
    ::testing::Values(
        // Signed out, the history does not matter: one invitation heads the page.
        TvRowsCase{"SignedOut", true, 3, 0, false, {"continue", "hot", "latest", "airing", "popular"}},
        TvRowsCase{"SignedOutWithFreeHd", true, 0, 2, false,
                   {"continue", "hot", "latest", "airing", "popular", "freeHd"}},
        TvRowsCase{"SignedInNoHistory", false, 0, 0, false, {"hot", "latest", "airing", "popular"}},
        TvRowsCase{"SignedInWithHistory", false, 2, 1, true, {"continue", "latest", "airing", "popular", "freeHd"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Signed out with one free HD card is the setup in which all six rows appear. The invitation row
// keeps the continue row's title.
TEST(TvHomeRowsRule, TitlesOfTheRows) {
    QList<kx::HomeFreeHdCard> freeHd{{QStringLiteral("s"), QStringLiteral("n"), QString(), std::nullopt}};
    QStringList titles;
    for (const kx::TvHomeRowSpec& row : kx::tvHomeRows(tvRulesHome(), {}, freeHd, true))
        titles << row.title;
    EXPECT_EQ(titles, QStringList({"Xem tiếp", "Nổi bật", "Mới cập nhật", "Đang chiếu", "Xem nhiều", "Velmira HD"}));
}

// Walks the path from the title page to the player: only a detail whose last episode has an id
// leads to the player.
TEST(TvHeroWatchRule, LabelAndPath) {
    EXPECT_EQ(kx::tvHeroWatchLabel(std::nullopt), "Xem ngay");
    EXPECT_EQ(kx::tvHeroWatchLabel(12), "Xem tập 12");

    const kx::MovieCard card = tvRulesCard("hero");
    EXPECT_EQ(kx::tvHeroWatchPath(card, std::nullopt), "/phim/hero");
    kx::MovieDetail detail;
    detail.card = card;
    EXPECT_EQ(kx::tvHeroWatchPath(card, detail), "/phim/hero") << "no episodes";
    kx::Episode first;
    first.id = QStringLiteral("e1");
    // The last list entry counts as the latest. Its missing id sends the button to the title page;
    // the rule does not fall back to "e1", which does have an id.
    kx::Episode latest;  // without an id
    detail.episodes = {first, latest};
    EXPECT_EQ(kx::tvHeroWatchPath(card, detail), "/phim/hero") << "the latest has no id";
    detail.episodes.last().id = QStringLiteral("e2");
    EXPECT_EQ(kx::tvHeroWatchPath(card, detail), "/xem?phim=hero&tap=e2");
}

// The percent is set apart from the amounts. 500000 of 4000000 is 12.5%, yet the other cases keep
// those amounts with 40, 130 and -5, so the text and the bar must both follow the percent field.
struct TvDonateCase {
    double percent;
    const char* bracket;
    double fraction;
};

class TvHomeDonateTest : public ::testing::TestWithParam<TvDonateCase> {};

TEST_P(TvHomeDonateTest, PercentAndBar) {
    kx::DonateProgress progress;
    progress.raisedVnd = 500000;
    progress.goalVnd = 4000000;
    progress.percent = GetParam().percent;
    // Only the ending is compared, which leaves the formatting of the amounts in front of the
    // bracket free to change.
    EXPECT_TRUE(kx::donateAmountText(progress).endsWith(QString::fromUtf8(GetParam().bracket)))
        << kx::donateAmountText(progress).toStdString();
    EXPECT_DOUBLE_EQ(kx::donateFraction(progress), GetParam().fraction);
}

// The text shows the percent as given, while the bar is held between 0 and 1: 130 reads "(130%)"
// with a full bar, and -5 reads "(-5%)" with an empty one. A whole number such as 40 carries no
// decimals.
INSTANTIATE_TEST_SUITE_P(Percents, TvHomeDonateTest,
                         ::testing::Values(TvDonateCase{12.5, " (12.5%)", 0.125}, TvDonateCase{40, " (40%)", 0.4},
                                           TvDonateCase{130, " (130%)", 1.0}, TvDonateCase{-5, " (-5%)", 0.0}));

TEST(TvHomeRowModelTest, RowsThatStayAreNotRebuiltAndEmptiedOnesLeave) {
    kx::TvHomeRowModel model;
    // Stays attached for the whole test and checks the model's signals and indexes at each change.
    // In Fatal mode a broken model contract aborts the test program instead of failing one
    // expectation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const kx::HomeData home = tvRulesHome();
    // The second argument is the order of the first row, and each later row adds one: five rows
    // starting at 2 end at 6.
    model.setRows(kx::tvHomeRows(home, {tvRulesHistory("x")}, {}, false), 2);
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.data(model.index(0), kx::TvHomeRowModel::OrderRole).toReal(), 2);
    EXPECT_EQ(model.data(model.index(4), kx::TvHomeRowModel::OrderRole).toReal(), 6);
    EXPECT_EQ(model.data(model.index(1), kx::TvHomeRowModel::MemoryKeyRole).toString(), "tv-home/hot");
    const QVariantList hotItems = model.data(model.index(1), kx::TvHomeRowModel::ItemsRole).toList();
    ASSERT_EQ(hotItems.size(), 2);
    // An item's key joins the row id and the item's index, so the second hot card, index 1, is
    // "tv-home-hot-1".
    EXPECT_EQ(hotItems.at(1).toMap().value("key").toString(), "tv-home-hot-1");
    EXPECT_EQ(hotItems.at(1).toMap().value("path").toString(), "/phim/b");

    // The spies are made after the first fill, so they count only what the next setRows call does.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    kx::HomeData reloaded = home;
    reloaded.latest.clear();
    model.setRows(kx::tvHomeRows(reloaded, {tvRulesHistory("x")}, {}, false), 2);
    EXPECT_EQ(model.rowCount(), 4);
    // Losing "latest" must cost exactly one removal. A reset, or an insert of rows that were
    // already there, would make a view rebuild their delegates.
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 0);
    EXPECT_EQ(reset.size(), 0);
    // "airing" was at index 3 and moves up to 2 once "latest" is gone.
    EXPECT_EQ(model.data(model.index(2), kx::TvHomeRowModel::RowIdRole).toString(), "airing");

    // Signed out: the invitation row takes the continue row's place.
    model.setRows(kx::tvHomeRows(home, {}, {}, true), 2);
    // The unchanged home data brings "latest" back, so the invitation and the four lists make five
    // rows.
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_TRUE(model.data(model.index(0), kx::TvHomeRowModel::InviteRole).toBool());
    const QVariantList invite = model.data(model.index(0), kx::TvHomeRowModel::ItemsRole).toList();
    ASSERT_EQ(invite.size(), 1);
    EXPECT_EQ(invite.first().toMap().value("path").toString(), "/dang-nhap");
}

// The watch history comes after the home lists: the continue row arrives at the top and
// every row below it moves one place down. Each moved row must announce its new order, or
// the one below the newcomer keeps its old one and Down skips a row.
TEST(TvHomeRowModelTest, RowsMovedByAnInsertOrARemovalAnnounceTheirNewOrder) {
    kx::TvHomeRowModel model;
    const kx::HomeData home = tvRulesHome();
    // Signed in without history there is no continue row, so the first list row sits at index 0
    // with order 2.
    model.setRows(kx::tvHomeRows(home, {}, {}, false), 2);
    const int before = model.rowCount();
    ASSERT_GT(before, 1);
    const QString firstRow = model.data(model.index(0), kx::TvHomeRowModel::RowIdRole).toString();

    // Tells whether a dataChanged signal covered the row and its order. The signal's arguments are
    // the first index, the last index and the roles; by Qt's convention an empty role list means
    // that every role may have changed.
    const auto announcedOrderOf = [&](const QSignalSpy& spy, int row) {
        for (const QList<QVariant>& args : spy) {
            const int top = args.at(0).toModelIndex().row();
            const int bottom = args.at(1).toModelIndex().row();
            const auto roles = args.at(2).value<QList<int>>();
            if (top <= row && row <= bottom && (roles.isEmpty() || roles.contains(kx::TvHomeRowModel::OrderRole)))
                return true;
        }
        return false;
    };
    {
        SCOPED_TRACE("an insert at the top");
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRows(kx::tvHomeRows(home, {tvRulesHistory("x")}, {}, false), 2);
        ASSERT_EQ(model.rowCount(), before + 1);
        // Makes sure that index 1 really holds the former first row before its order is judged.
        ASSERT_EQ(model.data(model.index(1), kx::TvHomeRowModel::RowIdRole).toString(), firstRow);
        // Reading the right value is not enough, since a bound view reads it again only when the
        // change is announced. The moved row goes from order 2 to 3.
        EXPECT_TRUE(announcedOrderOf(changed, 1));
        EXPECT_EQ(model.data(model.index(1), kx::TvHomeRowModel::OrderRole).toReal(), 3);
    }
    {
        SCOPED_TRACE("the same row removed again");
        // A fresh spy keeps the announcements of the insert from satisfying the check on the
        // removal.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRows(kx::tvHomeRows(home, {}, {}, false), 2);
        ASSERT_EQ(model.rowCount(), before);
        EXPECT_TRUE(announcedOrderOf(changed, 0));
        EXPECT_EQ(model.data(model.index(0), kx::TvHomeRowModel::OrderRole).toReal(), 2);
    }
}

}  // namespace
