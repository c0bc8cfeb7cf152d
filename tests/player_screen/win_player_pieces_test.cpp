// The desktop player's pieces on their own: which panels stay open together and how the
// episode list scrolls and drags, the seek row's drag and preview, the controls row's
// places, the centre card and source line, the speed list and the network reading.
#include "services/player/win_controls_row.h"
#include "services/player/win_network_watch.h"
#include "services/player/win_player_panels.h"
#include "services/player/win_player_rules.h"
#include "features/player/win_player_status_view.h"
#include "services/player/win_seek_row.h"
#include "ui/kiem_geometry.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace kx;

namespace {

// ---------------------------------------------------------------- panels

TEST(WinPlayerPanels, OpeningOneClosesThoseItWouldLieOver) {
    // The panels keep their state through the whole test, so each step starts from what the one
    // before left open.
    WinPlayerPanels panels;
    panels.toggleNetwork();
    panels.openSubtitles();
    EXPECT_TRUE(panels.subtitlesOpen());
    EXPECT_FALSE(panels.networkOpen());

    panels.toggleBarMenu(true);
    EXPECT_TRUE(panels.barMenuOpen());
    EXPECT_TRUE(panels.subtitlesOpen()) << "the menu leaves the subtitle panel open";
    // The network panel and the bar menu shut each other out in both directions, which is why the
    // switch is made once each way.
    panels.toggleNetwork();
    EXPECT_TRUE(panels.networkOpen());
    EXPECT_FALSE(panels.barMenuOpen());
    panels.toggleBarMenu(true);
    EXPECT_FALSE(panels.networkOpen());

    panels.openEpisodes({{QStringLiteral("e1"), QStringLiteral("Tập 1")}}, std::nullopt, 600);
    EXPECT_TRUE(panels.episodesOpen());
    EXPECT_FALSE(panels.barMenuOpen());
    EXPECT_TRUE(panels.subtitlesOpen()) << "the screen closes it itself, telling its owner";
}

// The flag passed to toggleBarMenu tells whether the menu has entries; with false it stays shut.
// The close functions return whether they closed something, so the first call gives true and a
// repeat gives false.
TEST(WinPlayerPanels, TheBarMenuOpensOnlyWithSomethingInItAndClosingTwiceSaysSo) {
    WinPlayerPanels panels;
    panels.toggleBarMenu(false);
    EXPECT_FALSE(panels.barMenuOpen());
    panels.toggleBarMenu(true);
    EXPECT_TRUE(panels.closeBarMenu());
    EXPECT_FALSE(panels.closeBarMenu());
    EXPECT_FALSE(panels.closeSubtitles());
    EXPECT_FALSE(panels.closeEpisodes());
    EXPECT_FALSE(panels.anyOpen());
}

struct EpisodeScrollCase {
    const char* current;
    double screenHeight;
    double scrollY;
};

TEST(WinPlayerPanels, TheEpisodeListOpensWithTheCurrentEpisodeAboutTheMiddle) {
    QList<PlayerEpisodeItem> episodes;
    // Ids count from 0 and titles from 1, so "e10" is the row at index 10 and is titled "Tập 11".
    for (int i = 0; i < 20; ++i)
        episodes.append({QStringLiteral("e%1").arg(i), QStringLiteral("Tập %1").arg(i + 1)});
    // (height − 72) / 52 rows show; the current one goes half of them down.
    const EpisodeScrollCase cases[] = {
        {"e10", 72 + 6 * 52, 7 * 52},
        {"e10", 72 + 6 * 52 - 1, 8 * 52},
        {"e1", 72 + 6 * 52, 0},
        {"e0", 900, 0},
        {"gone", 384, 0},
        {nullptr, 384, 0},
    };
    // At height 384, (384 − 72) / 52 = 6 rows show and half is 3, so index 10 scrolls to (10 − 3)
    // × 52 = 364. One pixel less leaves 5 whole rows, half rounds down to 2, and the scroll is 8 ×
    // 52 = 416. For "e1" the result 1 − 3 is negative and is held at 0. An id not in the list, or
    // none at all, also starts at the top.
    for (const EpisodeScrollCase& c : cases) {
        WinPlayerPanels panels;
        // The null check keeps "no current episode" as an empty optional; converting the null
        // pointer would give an optional that holds an empty id instead.
        const std::optional<QString> current = c.current ? std::optional<QString>(QString::fromLatin1(c.current)) : std::nullopt;
        panels.openEpisodes(episodes, current, c.screenHeight);
        EXPECT_DOUBLE_EQ(panels.episodeScrollY(), c.scrollY) << (c.current ? c.current : "none") << " " << c.screenHeight;
    }
}

TEST(WinPlayerPanels, TheEpisodeListFollowsADragWithinItsWidthAndShutsFarOrFast) {
    WinPlayerPanels panels;
    panels.episodeDragStart();
    // The offset is held between 0 and the list's width: −30 stays at 0, and 500 stops at 300.
    // Ending there shuts the list at no speed at all, because the distance is enough by itself.
    panels.episodeDragUpdate(-30, 300);
    EXPECT_DOUBLE_EQ(panels.episodeDragOffset(), 0);
    panels.episodeDragUpdate(500, 300);
    EXPECT_DOUBLE_EQ(panels.episodeDragOffset(), 300);
    EXPECT_TRUE(panels.episodeDragEnd(0));
    EXPECT_DOUBLE_EQ(panels.episodeDragOffset(), 0);

    // A short drag shuts the list only when it is fast enough, and the limit is strict: 400 px/s
    // is refused after 60 px, while 401 is enough after just 10 px. The offset returns to 0
    // whichever way the drag ends, so the next one starts afresh.
    panels.episodeDragUpdate(60, 300);
    EXPECT_FALSE(panels.episodeDragEnd(400)) << "60 px and 400 px/s are not enough";
    EXPECT_DOUBLE_EQ(panels.episodeDragOffset(), 0);
    panels.episodeDragUpdate(10, 300);
    EXPECT_TRUE(panels.episodeDragEnd(401));
}

// The current row is marked twice, by a flag and by words added to its accessible name, since a
// screen reader cannot tell it from the look of the row.
TEST(WinPlayerPanels, EpisodeRowsMarkTheCurrentOneForTheScreenReader) {
    const QVariantList rows = WinPlayerPanels::episodeRows(
        {{QStringLiteral("e1"), QStringLiteral("Tập 1")}, {QStringLiteral("e2"), QStringLiteral("Tập 2")}},
        QStringLiteral("e2"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0].toMap()[QStringLiteral("current")].toBool());
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("accessibleName")].toString(), QStringLiteral("Tập 1"));
    EXPECT_TRUE(rows[1].toMap()[QStringLiteral("current")].toBool());
    EXPECT_EQ(rows[1].toMap()[QStringLiteral("accessibleName")].toString(), QStringLiteral("Tập 2, đang xem"));
}

// ---------------------------------------------------------------- seek row

QList<ThumbnailCue> twoCues() {
    // The two cues differ in both image and tile x, 0 against 160, so a test can tell from the
    // preview which one was chosen.
    return {{0, QStringLiteral("https://media.example/a.jpg"), ThumbnailTile{0, 0, 160, 90}},
            {50'000'000, QStringLiteral("https://media.example/b.jpg"), ThumbnailTile{160, 0, 160, 90}}};
}

// While a drag is on, the row shows the dragged place and ignores the playback position it is
// given. dragEnd() returns the place to seek to and ends the drag, so the same 25 of 100 reads as
// 0.25 before and after.
TEST(WinSeekRow, ADragHoldsItsOwnPositionUntilReleased) {
    WinSeekRow row;
    EXPECT_DOUBLE_EQ(row.playedFraction(25, 100), 0.25);
    row.drag(500, 1000);
    const double dragged = row.playedFraction(25, 100);
    // The expected value comes from the shared geometry function rather than from 500 / 1000, so
    // the row and the drawn track have to agree on where a pointer lies.
    EXPECT_DOUBLE_EQ(dragged, kiemFraction(500, 1000, WinSeekRow::kiemHeight));
    EXPECT_DOUBLE_EQ(row.shownSec(25, 100), dragged * 100);
    const std::optional<double> target = row.dragEnd(100);
    // The optional is asserted first because reading an empty one is undefined behaviour.
    ASSERT_TRUE(target);
    EXPECT_DOUBLE_EQ(*target, dragged * 100);
    EXPECT_DOUBLE_EQ(row.playedFraction(25, 100), 0.25) << "released: the position again";
    EXPECT_FALSE(row.dragEnd(100)) << "no drag, no seek";

    row.drag(500, 1000);
    // With a duration of 0, a drag and a tap both give an empty target instead of a seek to 0.
    EXPECT_FALSE(row.dragEnd(0)) << "nothing to seek in without a duration";
    EXPECT_FALSE(WinSeekRow::tapTarget(500, 1000, 0));
    EXPECT_TRUE(WinSeekRow::tapTarget(500, 1000, 100));
}

// Each of the three conditions is missing in turn: first the cues, then the pointer, then the
// duration. The preview shows only once all are there.
TEST(WinSeekRow, APreviewNeedsCuesADurationAndAPointer) {
    WinSeekRow row;
    EXPECT_FALSE(row.hover(100, 1000)) << "no cues: a hover changes nothing";
    // The track has to be set before its cues are handed over, because takeCues() accepts only
    // those that carry the address of the track now set.
    ASSERT_TRUE(row.setTrack(QStringLiteral("https://media.example/t.vtt")));
    ASSERT_TRUE(row.takeCues(QStringLiteral("https://media.example/t.vtt"), twoCues()));
    EXPECT_FALSE(row.preview(100)[QStringLiteral("visible")].toBool()) << "no pointer yet";
    // The pointer is near the right end, at 900 of 1000, which falls within the second cue, so
    // b.jpg with tile x 160 is expected.
    ASSERT_TRUE(row.hover(900, 1000));
    EXPECT_FALSE(row.preview(0)[QStringLiteral("visible")].toBool());
    const QVariantMap shown = row.preview(100);
    EXPECT_TRUE(shown[QStringLiteral("visible")].toBool());
    EXPECT_EQ(shown[QStringLiteral("image")].toString(), QStringLiteral("https://media.example/b.jpg"));
    EXPECT_EQ(shown[QStringLiteral("tileX")].toLongLong(), 160);
    // leave() returns whether there was a pointer to forget, so a second call gives false and a
    // caller can skip a needless update.
    EXPECT_TRUE(row.leave());
    EXPECT_FALSE(row.leave());
    EXPECT_FALSE(row.preview(100)[QStringLiteral("visible")].toBool());
}

// Cues are loaded apart from the track, so an answer can arrive after the track has changed.
// Comparing addresses keeps pictures of a.vtt from appearing over b.vtt.
TEST(WinSeekRow, CuesOfAnEarlierTrackAreDroppedAndANewTrackStartsEmpty) {
    WinSeekRow row;
    ASSERT_TRUE(row.setTrack(QStringLiteral("a.vtt")));
    EXPECT_FALSE(row.setTrack(QStringLiteral("a.vtt")));
    ASSERT_TRUE(row.takeCues(QStringLiteral("a.vtt"), twoCues()));
    ASSERT_TRUE(row.setTrack(QStringLiteral("b.vtt")));
    // Changing the track empties the cues at once, without waiting for the new ones, so nothing
    // from the old track is shown meanwhile.
    EXPECT_TRUE(row.cues().isEmpty());
    EXPECT_FALSE(row.takeCues(QStringLiteral("a.vtt"), twoCues()));
    EXPECT_TRUE(row.cues().isEmpty());
    // With no track set there is nothing to match, so even the answer for the track just left is
    // refused.
    ASSERT_TRUE(row.setTrack(std::nullopt));
    EXPECT_FALSE(row.takeCues(QStringLiteral("b.vtt"), twoCues()));
}

// ---------------------------------------------------------------- controls row

QVariantMap widthsOf(double each) {
    // Every control gets the same width, so what fits can be worked out by hand: thirteen at 40
    // need 520 before any gaps, well within 2000 but far more than 300.
    QVariantMap widths;
    for (const char* key : {"play", "seek-back", "seek-forward", "volume", "quality", "audio", "subtitles",
                            "subtitle-menu", "speed", "episodes", "next", "fullscreen", "menu"})
        widths.insert(QString::fromLatin1(key), each);
    return widths;
}

TEST(WinControlsRow, AbsentControlsTakeNoPlaceAndWhatHasNoRoomIsListedWithItsLabel) {
    WinControlsRow row;
    // The default presence leaves out the six optional controls, the ones checked as absent below.
    // Speed and full screen do not depend on it.
    const WinBarPresence few{};
    EXPECT_TRUE(row.places(few).contains(QStringLiteral("fullscreen"))) << "not laid out yet: all in the bar";
    EXPECT_FALSE(row.hasMenu(few));
    // measure() returns whether the sizes changed, so the same measurement given again does not
    // ask for a new layout.
    EXPECT_TRUE(row.measure(2000, widthsOf(40)));
    EXPECT_FALSE(row.measure(2000, widthsOf(40))) << "the same sizes again change nothing";

    const QVariantMap places = row.places(few);
    for (const char* absent : {"quality", "audio", "subtitles", "subtitle-menu", "episodes", "next"})
        EXPECT_FALSE(places.contains(QString::fromLatin1(absent))) << absent;
    EXPECT_EQ(places.value(QStringLiteral("speed")).toString(), QStringLiteral("bar"));

    const WinBarPresence all{true, true, true, true, true, true};
    // At 300 the controls cannot all stay in the bar, so hasMenu() turns true and the rest of the
    // test has rows to look at.
    ASSERT_TRUE(row.measure(300, widthsOf(40)));
    ASSERT_TRUE(row.hasMenu(all));
    const QVariantList rows = row.menuRows(all, QStringLiteral("Thoát toàn màn hình"));
    const WinBarFit fit = row.fit(all);
    // This has to be an assertion that stops the test: the loop indexes fit.inMenu by the row
    // number and would run past its end if the sizes differed.
    ASSERT_EQ(rows.size(), fit.inMenu.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap entry = rows[i].toMap();
        // The menu rows, the fit and the places are three views of one decision. They must name
        // the same controls, in the same order for the first two, or a control would be missing or
        // appear twice.
        EXPECT_EQ(entry[QStringLiteral("key")].toString(), fit.inMenu[i]);
        EXPECT_FALSE(entry[QStringLiteral("label")].toString().isEmpty()) << fit.inMenu[i].toStdString();
        EXPECT_EQ(row.places(all).value(fit.inMenu[i]).toString(), QStringLiteral("menu"));
        // The full-screen label is handed in by the caller, as it depends on the current mode. It
        // is checked only if that control was moved to the menu.
        if (fit.inMenu[i] == QLatin1String("fullscreen"))
            EXPECT_EQ(entry[QStringLiteral("label")].toString(), QStringLiteral("Thoát toàn màn hình"));
    }
}

// ---------------------------------------------------------------- status view

struct OverlayCase {
    const char* name;
    DesktopPlayerStatus status;
    // Whether another source can be tried; it affects the buttons alone, not the kind or the text.
    bool canSwitch;
    QString kind;
    QString text;
    QStringList buttons;
};

DesktopPlayerStatus statusWith(PlayerState state) {
    DesktopPlayerStatus status;
    status.state = state;
    return status;
}

TEST(WinPlayerStatusView, TheCentreShowsTheStopTheErrorOrTheWaitWithTheirButtons) {
    DesktopPlayerStatus stopped = statusWith(PlayerState::paused);
    // A stop message that is set but has no text still counts as a stop, and the view then shows
    // its own general line, "Đã dừng phát."
    stopped.stopMessage = QString();
    DesktopPlayerStatus stoppedSaying = stopped;
    stoppedSaying.stopMessage = QStringLiteral("Hết lượt xem thử.");
    DesktopPlayerStatus failed = statusWith(PlayerState::paused);
    failed.error = PlayerError{QStringLiteral("x"), QStringLiteral("Không mở được phim."), false, false};
    DesktopPlayerStatus expired = failed;
    // `expired` is a copy of `failed` with this one flag turned on, so whatever differs between
    // their results comes from the flag.
    expired.error->linkExpired = true;
    // A stop offers just the exit, even when switching is possible. An error offers retry and
    // exit, with switch between them if there is another source. An expired link offers no buttons
    // although switching is allowed, because its text says a new link is being fetched.
    const OverlayCase cases[] = {
        {"stop", stopped, true, QStringLiteral("stop"), QStringLiteral("Đã dừng phát."), {QStringLiteral("exit")}},
        {"stop saying", stoppedSaying, false, QStringLiteral("stop"), QStringLiteral("Hết lượt xem thử."), {QStringLiteral("exit")}},
        {"error", failed, false, QStringLiteral("error"), QStringLiteral("Không mở được phim."),
         {QStringLiteral("retry"), QStringLiteral("exit")}},
        {"error, switchable", failed, true, QStringLiteral("error"), QStringLiteral("Không mở được phim."),
         {QStringLiteral("retry"), QStringLiteral("switch"), QStringLiteral("exit")}},
        {"expired link", expired, true, QStringLiteral("linkExpired"), QStringLiteral("Đang lấy link mới…"), {}},
        {"opening", statusWith(PlayerState::opening), true, QStringLiteral("opening"), QStringLiteral("Đang mở phim…"), {}},
        {"buffering", statusWith(PlayerState::buffering), true, QStringLiteral("buffering"), QStringLiteral("Đang tải…"), {}},
        {"playing", statusWith(PlayerState::playing), true, QStringLiteral("none"), QString(), {}},
    };
    for (const OverlayCase& c : cases) {
        EXPECT_EQ(winPlayerOverlayKind(c.status), c.kind) << c.name;
        EXPECT_EQ(winPlayerOverlayText(c.status), c.text) << c.name;
        QStringList keys;
        // Keys are collected in the order the view returns them, so the comparison checks the
        // order of the buttons as well as which ones are there.
        for (const QVariant& button : winPlayerOverlayButtons(c.status, c.canSwitch))
            keys.append(button.toMap()[QStringLiteral("key")].toString());
        EXPECT_EQ(keys, c.buttons) << c.name;
    }
    EXPECT_TRUE(winPlayerShowsTuLuyen(expired));
    EXPECT_FALSE(winPlayerShowsTuLuyen(failed));
    EXPECT_FALSE(winPlayerShowsTuLuyen(stopped));
}

// One request and one status are changed step by step, so each expected line adds to the state
// left by the steps before it.
TEST(WinPlayerStatusView, TheSourceLineNamesTheKindTheOutputAndTheAudio) {
    PlaybackRequest request;
    request.kind = SourceKind::hls;
    DesktopPlayerStatus status = statusWith(PlayerState::playing);
    EXPECT_EQ(winPlayerSourceLine(false, request, status), QStringLiteral("HLS · phụ đề chỉnh được"));
    // For a downloaded copy the line ignores the kind of source: the same HLS request no longer
    // mentions HLS.
    EXPECT_EQ(winPlayerSourceLine(true, request, status), QStringLiteral("Bản đã tải · phát offline"));
    request.kind = SourceKind::mkv;
    request.variant = QStringLiteral("1080p");
    status.outputLabel = QStringLiteral("HDR");
    EXPECT_EQ(winPlayerSourceLine(false, request, status), QStringLiteral("MKV 1080p · HDR"));
    request.title = QStringLiteral("Phàm Nhân Tu Tiên");
    EXPECT_EQ(winPlayerTitle(request), QStringLiteral("Phàm Nhân Tu Tiên"));
    // The episode title is joined on with a dot only once it is set; until then the film's title
    // stands alone.
    request.episodeTitle = QStringLiteral("Tập 3");
    EXPECT_EQ(winPlayerTitle(request), QStringLiteral("Phàm Nhân Tu Tiên · Tập 3"));
}

// An unknown variant and no variant at all both give index 0, so the list always has a selected
// entry here.
TEST(WinPlayerStatusView, AQualityNotAmongTheEntriesShowsTheFirst) {
    const QList<PlayerVariantOption> variants{{QStringLiteral("720"), QStringLiteral("720p")},
                                              {QStringLiteral("1080"), QStringLiteral("1080p")}};
    EXPECT_EQ(winPlayerQualityIndex(variants, QStringLiteral("1080")), 1);
    EXPECT_EQ(winPlayerQualityIndex(variants, QStringLiteral("4k")), 0);
    EXPECT_EQ(winPlayerQualityIndex(variants, std::nullopt), 0);
    EXPECT_EQ(winPlayerQualityEntries(variants)[1].toMap()[QStringLiteral("label")].toString(), QStringLiteral("1080p"));
}

// ---------------------------------------------------------------- speed

TEST(WinPlayerRules, TheSpeedListHasFourRatesWithCommaDecimals) {
    QStringList labels;
    for (const QVariant& entry : winPlayerSpeedEntries())
        labels.append(entry.toMap()[QStringLiteral("label")].toString());
    EXPECT_EQ(labels, (QStringList{QStringLiteral("1x"), QStringLiteral("1,25x"), QStringLiteral("1,5x"), QStringLiteral("2x")}));
    // Indexes run from 0 to 3, so 1 is the second rate, 1.25, while −1 and 4 lie just outside and
    // give an empty optional.
    EXPECT_EQ(winPlayerRateAt(1), 1.25);
    EXPECT_FALSE(winPlayerRateAt(-1));
    EXPECT_FALSE(winPlayerRateAt(4));
    EXPECT_EQ(winPlayerSpeedIndex(1.5), 2);
    // The reverse lookup has no empty result: 0.75 is not in the list and falls back to index 0.
    EXPECT_EQ(winPlayerSpeedIndex(0.75), 0) << "a rate set elsewhere shows 1x";
}

// ---------------------------------------------------------------- network reading

TEST(WinNetworkWatch, EachNewSampleReadsOnceAndANewEpisodeStartsOver) {
    // follow() has to come before add(): a sample given while nothing is followed is dropped.
    WinNetworkWatch watch;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    EXPECT_FALSE(watch.add(PlayerStats{}, start)) << "nothing followed yet";
    watch.follow(QStringLiteral("m/e1"), 2000);
    EXPECT_FALSE(watch.add(std::nullopt, start));
    PlayerStats stats;
    stats.bitrateKbps = 5000;
    stats.bufferedSec = 30;
    // The result has three outcomes: empty when no reading was made, true when the reading changed
    // the level, and false when it was read but the level stayed. Testing the optional alone tells
    // just whether there was a reading.
    const std::optional<bool> first = watch.add(stats, start);
    ASSERT_TRUE(first);
    EXPECT_TRUE(*first) << "the first reading is a new level";
    // A later time does not make a sample new; its values are compared. Raising bufferedSec from
    // 30 to 31 is enough for the next one to be read.
    EXPECT_FALSE(watch.add(stats, start.addSecs(1))) << "the same sample again";
    stats.bufferedSec = 31;
    const std::optional<bool> second = watch.add(stats, start.addSecs(2));
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second);
    // The key decides whether the watch starts over. The same "m/e1" with 2500 in place of 2000
    // keeps the reading, while "m/e2" clears it.
    watch.follow(QStringLiteral("m/e1"), 2500);
    EXPECT_TRUE(watch.reading()) << "a new bitrate keeps the reading";
    watch.follow(QStringLiteral("m/e2"), 2500);
    EXPECT_FALSE(watch.reading());
}

}  // namespace
