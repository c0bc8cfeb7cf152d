// The home page's view rules and the two kit pieces it brought: the snack bar messenger
// and pull-to-refresh.
#include "core/network/api_exception.h"
#include "data/models/donate.h"
#include "services/donate/donate_rules.h"
#include "services/catalog/genres_logic.h"
#include "features/home/home_hero.h"
#include "features/home/home_section_rules.h"
#include "test_support.h"
#include "ui/pull_to_refresh.h"
#include "ui/snack_bar_messenger.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// One row of the width table: the page width given to forWidth, then the column count and card
// width it must return.
struct HomeContinueCase {
    double width;
    int count;
    double cardWidth;
};

class HomeContinueColumnsTest : public ::testing::TestWithParam<HomeContinueCase> {};

TEST_P(HomeContinueColumnsTest, FitsTheWidth) {
    const HomeContinueCase c = GetParam();
    const kx::HomeContinueColumns columns = kx::HomeContinueColumns::forWidth(c.width);
    EXPECT_EQ(columns.count, c.count);
    EXPECT_DOUBLE_EQ(columns.cardWidth, c.cardWidth);
}

// The cards share what is left after gaps of 16 between columns: 1000 makes 4 columns, (1000 - 3 *
// 16) / 4 = 238, and 3000 makes 8, (3000 - 7 * 16) / 8 = 361. Width 0 still yields one column, so
// the count can serve as a divisor.
INSTANTIATE_TEST_SUITE_P(Widths, HomeContinueColumnsTest,
                         ::testing::Values(HomeContinueCase{1000, 4, 238}, HomeContinueCase{200, 1, 200},
                                           HomeContinueCase{3000, 8, (3000 - 7 * 16) / 8.0},
                                           HomeContinueCase{0, 1, 0}));

TEST(HomeDonateTexts, PercentLineAndBar) {
    kx::DonateProgress progress;
    progress.open = true;
    progress.donors = 12;
    progress.raisedVnd = 1250000;
    progress.goalVnd = 5000000;
    // Deliberately not raised / goal, which would be 25: the texts must print the percent field as
    // it was delivered and not work it out again from the amounts.
    progress.percent = 42.57;
    // At most one decimal is printed, and a whole number drops it: 40.0 becomes "40", while 42.57
    // rounds to "42.6".
    EXPECT_EQ(kx::donatePercentText(40.0), "40");
    EXPECT_EQ(kx::donatePercentText(42.57), "42.6");
    EXPECT_TRUE(kx::donateAmountText(progress).endsWith("(42.6%)"));
    EXPECT_TRUE(kx::donateAmountText(progress).startsWith("1.250.000 đ / 5.000.000 đ"));
    EXPECT_EQ(kx::homeDonateLine(progress), "Cùng xây dựng tông môn KORVANTA · 12 lượt đóng góp");
    // Past the goal the bar's fraction is capped, so 130 percent fills it to 1.0 and not 1.3.
    progress.percent = 130;
    EXPECT_DOUBLE_EQ(kx::donateFraction(progress), 1.0);
    // Closing the fund replaces the whole line, although the donor count is still 12.
    progress.open = false;
    EXPECT_EQ(kx::homeDonateLine(progress), "Quỹ đã đủ mục tiêu. Đa tạ hạo hữu");
}

TEST(HomeShortcutsRule, ShopAddsTheFourth) {
    EXPECT_EQ(kx::homeShortcuts(false).size(), 3);
    const auto four = kx::homeShortcuts(true);
    ASSERT_EQ(four.size(), 4);
    EXPECT_EQ(four.last().path, "/tu-bao-cac");
}

// The texts depend on the kind of failure. The NETWORK code gets its own title and flag, another
// ApiException passes its own message on to the page, and any other exception leaves the message
// empty, so "boom" is not shown to the user.
TEST(HomeErrorTextsRule, NetworkOtherServiceAndAnyOtherFailure) {
    const kx::HomeErrorTexts network =
        kx::homeErrorTexts(std::make_exception_ptr(kx::ApiException(QStringLiteral("NETWORK"), QStringLiteral("x"))));
    EXPECT_EQ(network.title, "Không có mạng");
    EXPECT_TRUE(network.network);
    const kx::HomeErrorTexts service = kx::homeErrorTexts(
        std::make_exception_ptr(kx::ApiException(QStringLiteral("INTERNAL"), QStringLiteral("Lỗi máy chủ"), 500)));
    EXPECT_EQ(service.title, "Không tải được trang chủ");
    EXPECT_EQ(service.message, "Lỗi máy chủ");
    const kx::HomeErrorTexts other = kx::homeErrorTexts(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(other.title, "Không tải được trang chủ");
    EXPECT_TRUE(other.message.isEmpty());
}

// R counts only together with a modifier and F5 is refused with Alt. Control and Meta are both
// accepted because Qt by default reports the Command key on macOS as ControlModifier and the
// Control key there as MetaModifier.
TEST(HomeReloadKeys, F5CtrlRAndCmdR) {
    EXPECT_TRUE(kx::homeIsReloadKey(Qt::Key_F5, Qt::NoModifier));
    EXPECT_TRUE(kx::homeIsReloadKey(Qt::Key_R, Qt::ControlModifier));
    EXPECT_TRUE(kx::homeIsReloadKey(Qt::Key_R, Qt::MetaModifier));
    EXPECT_FALSE(kx::homeIsReloadKey(Qt::Key_R, Qt::NoModifier));
    EXPECT_FALSE(kx::homeIsReloadKey(Qt::Key_F5, Qt::AltModifier));
}

TEST(HomeHeroWatch, TitlePageUntilTheDetailNamesAnEpisode) {
    kx::MovieCard card;
    card.alias = QStringLiteral("kiem-lai");
    const kx::HomeHeroInfo loading = kx::HomeHeroInfo::of(card, std::nullopt);
    EXPECT_EQ(kx::homeHeroWatchPath(loading), "/phim/kiem-lai");
    EXPECT_EQ(kx::homeHeroWatchLabel(loading), "Xem ngay");

    kx::MovieDetail detail;
    detail.card = card;
    kx::Episode first;
    first.id = QStringLiteral("e1");
    kx::Episode last;
    last.id = QStringLiteral("e24");
    // Order matters here: the watch link takes the last entry of the list, so e24 is expected and
    // not e1.
    detail.episodes = {first, last};
    const kx::HomeHeroInfo known = kx::HomeHeroInfo::of(card, detail);
    EXPECT_EQ(kx::homeHeroWatchPath(known), "/xem?phim=kiem-lai&tap=e24");

    // A latest episode the service sent without an id opens the title page, not an empty watch.
    detail.episodes.last().id.clear();
    // The info is built again from the changed detail; `known` above was made while the id was
    // still there.
    EXPECT_EQ(kx::homeHeroWatchPath(kx::HomeHeroInfo::of(card, detail)), "/phim/kiem-lai");
}

TEST(GenresLinks, AiringPath) {
    EXPECT_EQ(kx::genresPath(), "/the-loai");
    EXPECT_EQ(kx::genresAiringPath(), "/the-loai?trang-thai=0&sap-xep=latest");
}

TEST(SnackBarMessenger, ReportsWhyEachSnackClosed) {
    kx::SnackBarMessenger snacks;
    QList<kx::SnackClosedReason> reasons;
    const auto record = [&](kx::SnackClosedReason reason) { reasons.append(reason); };

    // Four snacks get 10000 ms so that only the explicit calls can close them within the test; the
    // one that must time out by itself gets 50.
    snacks.show(QStringLiteral("một"), 10000, QString(), record);
    snacks.show(QStringLiteral("hai"), 10000, QStringLiteral("Hoàn tác"), record);
    EXPECT_EQ(snacks.text(), "hai");
    // "một" was already closed as replaced when "hai" was shown, so this press adds the second
    // reason, and "ba" then opens with nothing to replace.
    snacks.pressAction();
    snacks.show(QStringLiteral("ba"), 10000, QString(), record);
    snacks.hideCurrent();
    snacks.show(QStringLiteral("bốn"), 10000, QString(), record);
    snacks.dismiss();
    snacks.show(QStringLiteral("năm"), 50, QString(), record);
    ASSERT_TRUE(kxtest::runUntil([&] { return !snacks.showing(); }));
    snacks.hideCurrent();  // nothing left to hide

    // Five snacks give exactly five reasons in closing order. A sixth entry would mean that the
    // last hideCurrent reported a snack that had already gone.
    EXPECT_EQ(reasons, (QList<kx::SnackClosedReason>{kx::SnackClosedReason::replaced, kx::SnackClosedReason::action,
                                                     kx::SnackClosedReason::hidden, kx::SnackClosedReason::dismissed,
                                                     kx::SnackClosedReason::timedOut}));
}

// A pull of -40 reads as half progress and its release does nothing, while -120 is past the
// threshold and emits refresh. From then on the busy flag decides how long the item counts as
// refreshing.
TEST(PullToRefresh, RefreshesOncePastTheThresholdAndUntilTheLoadEnds) {
    kx::PullToRefreshItem pull;
    QSignalSpy refreshes(&pull, &kx::PullToRefreshItem::refresh);
    pull.track(-40);
    pull.release();
    EXPECT_EQ(refreshes.size(), 0);  // not far enough
    EXPECT_DOUBLE_EQ(pull.progress(), 0.5);

    // Plays the part of a page that starts loading as soon as it is asked. Being busy is what
    // makes the second release below do nothing, and refreshing ends once busy is cleared.
    QObject::connect(&pull, &kx::PullToRefreshItem::refresh, &pull, [&] { pull.setBusy(true); });
    pull.track(-120);
    pull.release();
    EXPECT_EQ(refreshes.size(), 1);
    EXPECT_TRUE(pull.refreshing());
    pull.release();  // still refreshing: no second one
    EXPECT_EQ(refreshes.size(), 1);
    pull.setBusy(false);
    EXPECT_FALSE(pull.refreshing());
}

}  // namespace
