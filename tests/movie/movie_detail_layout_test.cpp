// What the title page's layouts show, worked out from the view data: the inline player's
// width, the range label, the table's cells and locks, the VIP notes and main action.
#include "features/movie/movie_detail_layout.h"
#include "features/movie/movie_detail_rows_model.h"
#include "features/movie/movie_detail_screen.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <limits>

namespace {

// Feeds a small hand-built title through the layout functions and checks the plain values they
// return, with no QML involved. `movieLayoutView` builds three episodes with this helper, a test
// changes the view, and `movieDetailRowValues` or `movieDetailPageValues` turns it into maps keyed
// by name. The results are snapshots, so after each change to the view they have to be worked out
// again. The last test passes such rows to the list model and counts its change signals.
kx::Episode movieLayoutEpisode(const QString& id, double seconds, QList<double> fps = {}) {
    kx::Episode episode;
    episode.id = id;
    episode.title = QStringLiteral("Tập ") + id;
    for (double rate : fps) {
        kx::EpisodeSource source;
        source.id = id + QString::number(rate);
        source.kind = QStringLiteral("mkv");
        source.durationSec = seconds;
        source.fps = rate;
        episode.sources.append(source);
    }
    return episode;
}

// The three episodes differ on purpose: 1 has a single 30 fps source, 2 has no source and so no
// duration, 3 has sources at 50 and 60 fps. Watching needs both flags, so `vip` without `signedIn`
// still gives a view that cannot watch.
kx::MovieDetailViewData movieLayoutView(bool signedIn, bool vip) {
    kx::MovieDetailViewData view;
    view.detail.card.id = QStringLiteral("m1");
    view.detail.card.title = QStringLiteral("Phim");
    view.detail.episodes = {movieLayoutEpisode("1", 1500, {30}), movieLayoutEpisode("2", 0),
                            movieLayoutEpisode("3", 1500, {50, 60})};
    view.signedIn = signedIn;
    view.canWatch = signedIn && vip;
    view.offlineEnabled = true;
    return view;
}

// An unknown id gives an empty map, whose values are invalid variants, so a missing row shows up
// as failed comparisons.
QVariantMap movieLayoutRow(const QList<QVariantMap>& rows, const QString& id) {
    for (const QVariantMap& row : rows) {
        if (row.value("episodeId") == id)
            return row;
    }
    return {};
}

TEST(MovieDetailLayout, InlinePlayerWidth) {
    const double infinite = std::numeric_limits<double>::infinity();
    // The result of 960 is under both the 1336 available and the cap of 1200, so here the second
    // argument sets the limit. With infinity or NaN there it sets none, and the width is the
    // smaller of the first argument and 1200. A negative value in either place gives 0, never a
    // negative width.
    EXPECT_DOUBLE_EQ(kx::desktopInlinePlayerWidth(1336, 900), 960);
    EXPECT_DOUBLE_EQ(kx::desktopInlinePlayerWidth(736, infinite), 736);
    EXPECT_DOUBLE_EQ(kx::desktopInlinePlayerWidth(2000, infinite), 1200);
    EXPECT_DOUBLE_EQ(kx::desktopInlinePlayerWidth(2000, std::nan("")), 1200);
    EXPECT_DOUBLE_EQ(kx::desktopInlinePlayerWidth(-20, 900), 0);
    EXPECT_DOUBLE_EQ(kx::desktopInlinePlayerWidth(800, -10), 0);
}

TEST(MovieDetailLayout, RangeLabelClampsTheIndex) {
    const QList<kx::EpisodeRange> ranges = {{0, 50, "Tập 1–50"}, {50, 100, "Tập 51–100"}, {100, 120, "Tập 101–120"}};
    // Index 9 falls back to the last of the three ranges and -3 to the first; an empty list has
    // nothing to clamp to and gives an empty label.
    EXPECT_EQ(kx::detailRangeLabel(ranges, 9), "Tập 101–120");
    EXPECT_EQ(kx::detailRangeLabel(ranges, -3), "Tập 1–50");
    EXPECT_EQ(kx::detailRangeLabel({}, 0), "");
}

TEST(MovieDetailLayout, TableCellsOfAVipUser) {
    kx::MovieDetailViewData view = movieLayoutView(true, true);
    kx::ProgressItem partly;
    partly.episodeId = "1";
    // 379 of 1000 is 37.9 percent and the cell is expected to say 37%, so the value is cut down,
    // not rounded to 38.
    partly.positionSec = 379;
    partly.durationSec = 1000;
    kx::ProgressItem done;
    done.episodeId = "3";
    // No position or duration is set, so "Xong" and the fraction of 1.0 below must come from this
    // flag and not from a division.
    done.completed = true;
    view.progress = {{"1", partly}, {"3", done}};
    const QList<QVariantMap> rows = kx::movieDetailRowValues(view);
    ASSERT_EQ(rows.size(), 3);

    const QVariantMap first = movieLayoutRow(rows, "1");
    EXPECT_EQ(first.value("watched"), "37%");
    EXPECT_EQ(first.value("showProgressBar"), true);
    EXPECT_EQ(first.value("duration"), "25:00");
    // A plain 30 fps source gets no label, while episode 3, with 50 and 60, shows only the higher
    // rate.
    EXPECT_EQ(first.value("fps"), "");
    EXPECT_EQ(first.value("downloadCell"), "slot");

    const QVariantMap second = movieLayoutRow(rows, "2");
    // The table fills the gap with a dash, but the spoken line leaves the missing parts out, so a
    // screen reader does not read dashes.
    EXPECT_EQ(second.value("sources"), QStringList{"—"});
    EXPECT_EQ(second.value("duration"), "—");
    EXPECT_EQ(second.value("watched"), "Chưa");
    EXPECT_EQ(second.value("downloadCell"), "none") << "nothing to download";

    const QVariantMap third = movieLayoutRow(rows, "3");
    EXPECT_EQ(third.value("watched"), "Xong");
    EXPECT_EQ(third.value("showProgressBar"), false) << "a finished episode has no bar on the desktop";
    EXPECT_EQ(third.value("fraction"), 1.0) << "and a full one on the phone";
    EXPECT_EQ(third.value("fps"), "60 FPS");

    // What a screen reader says for each row: the title and the columns, in their order.
    EXPECT_EQ(first.value("spoken"),
              "Tập 1, 25:00, " + first.value("sources").toStringList().join(", ") + ", đã xem 37%");
    EXPECT_EQ(second.value("spoken").toString(), "Tập 2, chưa xem") << "no duration and no sources to tell";
    EXPECT_EQ(third.value("spoken"), "Tập 3, 25:00, " + third.value("sources").toStringList().join(", ") + ", đã xem hết");
    view.playingEpisodeId = "2";
    EXPECT_EQ(movieLayoutRow(kx::movieDetailRowValues(view), "2").value("spoken").toString(), "Tập 2, chưa xem, đang phát");
}

TEST(MovieDetailLayout, SignedOutRowsAreLockedWithoutProgress) {
    kx::MovieDetailViewData view = movieLayoutView(false, false);
    const QList<QVariantMap> rows = kx::movieDetailRowValues(view);
    for (const QVariantMap& row : rows) {
        SCOPED_TRACE(row.value("episodeId").toString().toStdString());
        EXPECT_EQ(row.value("locked"), true);
        EXPECT_EQ(row.value("fraction"), 0.0);
        EXPECT_EQ(row.value("showProgressBar"), false);
        EXPECT_EQ(row.value("watched"), "Chưa");
        // Holds for episode 2 as well, which has no sources and shows "none" to a VIP user: the
        // lock takes precedence over having nothing to download.
        EXPECT_EQ(row.value("downloadCell"), "lock");
        EXPECT_EQ(row.value("phoneDownload"), false);
    }
    EXPECT_EQ(rows[0].value("watchLockLabel"), "Cần VIP để xem tập 1");
    EXPECT_EQ(rows[0].value("downloadLockLabel"), "Cần VIP để tải tập 1");
}

TEST(MovieDetailLayout, MainActionAndVipNotes) {
    struct Case {
        const char* name;
        bool signedIn;
        bool vip;
        bool payments;
        QString main;
        bool vipBox;
        bool downloadUnwatched;
    };
    // The box appears only for someone signed in without VIP; a signed-out visitor still gets the
    // watch action. Payments change just the main action, "vip" when on and "none" when off.
    const Case cases[] = {
        {"signed out", false, false, false, "watch", false, false},
        {"no VIP, payments on", true, false, true, "vip", true, false},
        {"no VIP, payments off", true, false, false, "none", true, false},
        {"VIP", true, true, false, "watch", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kx::MovieDetailViewData view = movieLayoutView(c.signedIn, c.vip);
        view.paymentsEnabled = c.payments;
        view.watchTarget = kx::resolveWatchTarget(view.detail.episodes, {});
        const QVariantMap page = kx::movieDetailPageValues(view);
        EXPECT_EQ(page.value("desktopMain"), c.main);
        EXPECT_EQ(page.value("showVipBox"), c.vipBox);
        EXPECT_EQ(page.value("showDownloadUnwatched"), c.downloadUnwatched);
    }
    kx::MovieDetailViewData view = movieLayoutView(true, false);
    EXPECT_EQ(kx::movieDetailPageValues(view).value("phoneVipNote"), "Mua VIP trong app sắp mở");
    EXPECT_EQ(kx::movieDetailPageValues(view).value("desktopVipNote"),
              "Cần VIP để xem và tải phim · Mua VIP trong app sắp mở");
    // With payments on, the desktop note drops its second half, the line saying that buying in the
    // app opens soon.
    view.paymentsEnabled = true;
    EXPECT_EQ(kx::movieDetailPageValues(view).value("desktopVipNote"), "Cần VIP để xem và tải phim");
    // With no page to go back to, the back button is labelled with the home page instead.
    view.canPop = false;
    EXPECT_EQ(kx::movieDetailPageValues(view).value("backLabel"), "Trang chủ");
}

TEST(MovieDetailLayout, RowsModelChangesOnlyTheRowsThatDiffer) {
    kx::MovieDetailRowsModel model;
    // Attached while the model is still empty, so it watches every later change, and Fatal aborts
    // the test as soon as the model breaks the item model rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    kx::MovieDetailViewData view = movieLayoutView(true, true);
    model.setRows(kx::movieDetailRowValues(view));
    ASSERT_EQ(model.rowCount(), 3);
    int changes = 0;
    // Connected after the first fill, so only later updates count. It counts signals, not rows.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    view.likeCount = 10;
    model.setRows(kx::movieDetailRowValues(view));
    EXPECT_EQ(changes, 0) << "a like leaves the rows alone";
    // Nothing was playing before, so only the row of episode 2 differs and one signal is expected.
    view.playingEpisodeId = QStringLiteral("2");
    model.setRows(kx::movieDetailRowValues(view));
    EXPECT_EQ(changes, 1);
    view.detail.episodes.removeLast();
    model.setRows(kx::movieDetailRowValues(view));
    EXPECT_EQ(model.rowCount(), 2);
    // Roles are looked up by name, so the test does not depend on their numbers. Row 1 is episode
    // 2, which must still be marked as playing after the last row has gone.
    const QHash<int, QByteArray> roles = model.roleNames();
    EXPECT_EQ(model.data(model.index(1), roles.key("playing")), true);
}

}  // namespace
