// Where a title's download request goes on each layout, with recording stand-ins for the
// external player sheet, plain downloads, the phone confirmation and the TV confirmation.
#include "features/movie/movie_download_handler.h"

#include "core/layout/form_factor.h"
#include "core/player/display_caps.h"
#include "services/downloads/download_picks.h"
#include "features/movie/tv_download_source.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/nav/app_router.h"
#include "ui/snack_bar_messenger.h"

#include "../downloads/confirm_download_samples.h"
#include "device_scope.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>

using namespace kx;
using namespace kxtest;

namespace {

// Every call the handler makes, in order, as one line each.
struct FlowRecorder {
    // Shared by all flows, so the order between different flows can be checked as well.
    QStringList calls;
    // Read when the flow runs, not when flows() is called, so a test may change it after the
    // handler has its flows.
    TvDownloadOutcome tvOutcome = TvDownloadOutcome::cancelled;
    // Plain downloads end when the test says so, in the state given here (done without one).
    std::map<QString, std::shared_ptr<Completion>> running;
    // Keyed by episode id. An id without an entry ends as done.
    std::map<QString, PlainDownloadState> outcomes;

    // The lambdas point back at this recorder, so it has to outlive the scope that holds them. In
    // the test fixture it is declared before the scope for that reason.
    MovieDownloadFlows flows() {
        MovieDownloadFlows flows;
        flows.externalSheet = [this](QQuickItem*, QString id, QString fileTitle, QString heading) -> QCoro::Task<> {
            calls << QStringLiteral("sheet %1 | %2 | %3").arg(id, fileTitle, heading);
            co_return;
        };
        // Writes the start line, then waits until finish() is called for this id. An entry in
        // running therefore means that the download has started and not ended, which is what the
        // tests wait on.
        flows.plainStart = [this](QString name, QString id) -> QCoro::Task<std::optional<PlainDownloadState>> {
            calls << QStringLiteral("start %1 | %2").arg(id, name);
            auto done = Completion::make();
            running[id] = done;
            co_await *done;
            calls << QStringLiteral("end %1").arg(id);
            // Looked up after the wait, so an outcome set while the download is running still
            // counts.
            const auto outcome = outcomes.find(id);
            PlainDownloadState ended;
            ended.status = PlainDownloadStatus::done;
            co_return outcome != outcomes.end() ? outcome->second : ended;
        };
        // One line for the whole list, such as "confirm e1,e2", so a test can tell one
        // confirmation of two episodes from two confirmations.
        flows.confirmDownload = [this](ScreenContext, MovieDetail, QList<Episode> episodes) -> QCoro::Task<bool> {
            QStringList ids;
            for (const Episode& episode : episodes)
                ids << episode.id;
            calls << QStringLiteral("confirm ") + ids.join(QLatin1Char(','));
            co_return true;
        };
        // The line holds the episode, the chosen source and its label, which shows what the
        // handler picked before it asked.
        flows.tvConfirm = [this](ScreenContext, Episode episode, MovieDetail, EpisodeSource source,
                                 QString label) -> QCoro::Task<TvDownloadOutcome> {
            calls << QStringLiteral("tv %1 %2 | %3").arg(episode.id, source.id, label);
            co_return tvOutcome;
        };
        return flows;
    }
    // Ends one plain download. An id that is not running fails the test and completes nothing, so
    // wait for the entry in running first.
    void finish(const QString& id) {
        auto it = running.find(id);
        ASSERT_NE(it, running.end()) << id.toStdString();
        std::shared_ptr<Completion> done = it->second;
        // Erased before completing, because completing can resume the handler, which may start the
        // next episode and change the map. The local pointer keeps the completion alive after the
        // erase.
        running.erase(it);
        done->complete();
    }
};

// Stands for a display whose capabilities cannot be read.
class FailingCaps final : public DisplayCapsProvider {
public:
    QCoro::Task<DisplayCaps> read() const override {
        throw std::runtime_error("no display");
        // Never reached, but it makes this function a coroutine, so the exception is carried by
        // the task to whoever awaits it. Without it the throw would leave read() directly.
        co_return DisplayCaps{};
    }
};

// The source id is built from the episode id, so e1 gives "e1-sdr", the id expected in the TV
// line.
Episode mkvEpisode(const QString& id) {
    return sampleEpisode(id, {mkvSource(id + QStringLiteral("-sdr"), QStringLiteral("sdr"), sampleGb)});
}

// Has no file to download as it stands, only a stream, which sends it down other paths than an MKV
// episode.
Episode hlsOnlyEpisode(const QString& id) {
    return sampleEpisode(id, {hlsSource(id + QStringLiteral("-hls"))});
}

class MovieDownloadHandlerTest : public ::testing::Test {
public:
    // A window of `width` on a device of `kind`, showing the page the handler runs for.
    void open(DeviceKind kind, int width,
              std::shared_ptr<const DisplayCapsProvider> caps = std::make_shared<StaticDisplayCapsProvider>(
                  fallbackDownloadCaps())) {
        // Lets a test open several windows in a row, each with a new router at its start. The
        // recorder and the shown list are not reset here; tests that loop clear them themselves.
        TearDown();
        RouterConfig config;
        // The pages are bare because the tests look only at the router's location.
        for (const char* path : {"/", "/dang-nhap", "/mua-vip", "/xem"}) {
            config.routes.push_back(Route::page(QString::fromLatin1(path), [](const RouteState&) {
                return RoutePage{QUrl(QStringLiteral("test:page")), {}};
            }));
        }
        config.errorPage = [](const RouteError&) { return RoutePage{QUrl(QStringLiteral("test:error")), {}}; };
        router = std::make_unique<Router>(std::move(config));
        // The scope gets the router as a plain pointer, so the router is made first and has to go
        // last.
        scope = std::make_unique<DeviceScope>(
            kind, false,
            std::vector<Override>{movieDownloadFlowsProvider.overrideWithValue(recorder.flows()),
                                  routerProvider.overrideWithValue(router.get()),
                                  displayCapsSourceProvider.overrideWithValue(std::move(caps))});
        // The width matters as much as the kind: a desktop device 600 wide gets the phone's flow,
        // one 1280 wide the desktop's.
        fixture = std::make_unique<QmlViewFixture>(QSize(width, 800));
        ASSERT_TRUE(fixture->load(besideTest(__FILE__, "DownloadHandlerFrame.qml"))) << fixture->errors().toStdString();
    }
    // Takes things down in the reverse order of open(): the view uses the scope, and the scope
    // points at the router. It also runs at the start of open(), when the pointers may still be
    // empty.
    void TearDown() override {
        fixture.reset();
        scope.reset();
        router.reset();
    }

    // Looks the page up on each call, so it must not be called once the fixture has been reset.
    QQuickItem* page() const { return fixture->find(QStringLiteral("download-page")); }
    std::shared_ptr<const MovieDownloadHandler> handler() { return scope->container().read(movieDownloadHandlerProvider); }
    // Only for flows that end by themselves. A plain download waits for finish(), which the test
    // could not call while it is held here; such tests use spawn instead.
    void download(QList<Episode> episodes) {
        await(handler()->onDownloadEpisodes(page(), sampleTitle(), std::move(episodes)));
    }
    // Empty when no bar is showing, so a case without a message compares with an empty string.
    QString snack() const {
        auto* snacks = qobject_cast<SnackBarMessenger*>(fixture->find(QStringLiteral("kx-snack-host")));
        return snacks && snacks->showing() ? snacks->text() : QString();
    }
    // Every text the window's snack bar shows from now on, in order.
    void recordSnacks() {
        // The host belongs to the current window, so this is called after each open().
        auto* snacks = qobject_cast<SnackBarMessenger*>(fixture->find(QStringLiteral("kx-snack-host")));
        ASSERT_NE(snacks, nullptr);
        // The messenger is also the context object, so the connection ends with it.
        QObject::connect(snacks, &SnackBarMessenger::changed, snacks, [this, snacks] {
            // The signal can fire more than once for one text, so equal neighbours count once. The
            // same message twice in a row would therefore show as one entry.
            if (snacks->showing() && (shown.isEmpty() || shown.last() != snacks->text()))
                shown << snacks->text();
        });
    }
    QStringList shown;

    FlowRecorder recorder;
    std::unique_ptr<Router> router;
    std::unique_ptr<DeviceScope> scope;
    std::unique_ptr<QmlViewFixture> fixture;
};

}  // namespace

// Several episodes on the desktop are left to the tests below, because those downloads wait for
// finish() and download() would not return.
TEST_F(MovieDownloadHandlerTest, EachLayoutTakesItsFlow) {
    const QString sheetE1 = QStringLiteral("sheet e1 | Thư Viện Bí Ẩn - Tập e1 | Thư Viện Bí Ẩn · tập e1");
    struct Case {
        const char* name;
        DeviceKind kind;
        int width;
        QList<Episode> episodes;
        QStringList calls;
    };
    // A single HLS-only episode goes to the sheet even on the phone layout, while two of them go
    // to the confirmation. On TV only the first of three is asked about, and an HLS-only one makes
    // no call at all rather than falling back to the sheet.
    const QList<Case> cases{
        {"desktop, one MKV episode", DeviceKind::desktop, 1280, {mkvEpisode("e1")}, {sheetE1}},
        {"desktop, one HLS-only episode", DeviceKind::desktop, 1280, {hlsOnlyEpisode("e1")}, {sheetE1}},
        {"phone, one HLS-only episode", DeviceKind::desktop, 600, {hlsOnlyEpisode("e1")}, {sheetE1}},
        {"phone, two HLS-only episodes", DeviceKind::desktop, 600, {hlsOnlyEpisode("e1"), hlsOnlyEpisode("e2")},
         {QStringLiteral("confirm e1,e2")}},
        {"phone, one MKV episode", DeviceKind::desktop, 600, {mkvEpisode("e1")}, {QStringLiteral("confirm e1")}},
        {"phone device", DeviceKind::phone, 400, {mkvEpisode("e1"), mkvEpisode("e2")},
         {QStringLiteral("confirm e1,e2")}},
        {"TV, three episodes: the first only", DeviceKind::tv, 1920,
         {mkvEpisode("e1"), mkvEpisode("e2"), mkvEpisode("e3")},
         {QStringLiteral("tv e1 e1-sdr | SDR · 1080p")}},
        {"TV, one HLS-only episode stays on the TV path", DeviceKind::tv, 1920, {hlsOnlyEpisode("e1")}, {}},
        {"nothing to download", DeviceKind::desktop, 1280, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives each window, so lines of the case before would still be there.
        recorder.calls.clear();
        open(c.kind, c.width);
        download(c.episodes);
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_TRUE(recorder.running.empty());
    }
}

TEST_F(MovieDownloadHandlerTest, DesktopFetchesSeveralEpisodesOneAfterAnotherEvenAfterThePageCloses) {
    open(DeviceKind::desktop, 1280);
    bool finished = false;
    // Started without waiting, since the test itself has to end each download. An exception is
    // swallowed here and shows up as finished staying false.
    spawn(handler()->onDownloadEpisodes(page(), sampleTitle(), {mkvEpisode("e1"), mkvEpisode("e2"), mkvEpisode("e3")}),
          [&] { finished = true; }, [](std::exception_ptr) {});
    ASSERT_TRUE(runUntil([&] { return !recorder.calls.isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("Đang tải 3 tập về dạng .mkv, lần lượt từng tập"));
    // Exactly one start line although three episodes were asked for: the second has to wait for
    // the first to end.
    EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("start e1 | Thư Viện Bí Ẩn - Tập e1")});

    recorder.finish(QStringLiteral("e1"));
    // Waits on running rather than on the calls, because finish() needs the entry to be there.
    ASSERT_TRUE(runUntil([&] { return recorder.running.count(QStringLiteral("e2")) == 1; }));
    // The page goes; the series does not.
    fixture.reset();
    // The whole window is gone by now, so from here on the series runs without any page, and
    // page() can no longer be used.
    recorder.finish(QStringLiteral("e2"));
    ASSERT_TRUE(runUntil([&] { return recorder.running.count(QStringLiteral("e3")) == 1; }));
    // The third download is still open, so the handler's task must not have ended yet.
    EXPECT_FALSE(finished);
    recorder.finish(QStringLiteral("e3"));
    ASSERT_TRUE(runUntil([&] { return finished; }));
    // Strictly start, end, start, end: no two downloads overlap, and none is lost when the window
    // goes.
    EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("start e1 | Thư Viện Bí Ẩn - Tập e1"), QStringLiteral("end e1"),
                                           QStringLiteral("start e2 | Thư Viện Bí Ẩn - Tập e2"), QStringLiteral("end e2"),
                                           QStringLiteral("start e3 | Thư Viện Bí Ẩn - Tập e3"), QStringLiteral("end e3")}));
}

// Each outcome leads to a message or to a page, and a cancelled one to neither.
TEST_F(MovieDownloadHandlerTest, TvOutcomesEndInTheirMessageOrPage) {
    struct Case {
        TvDownloadOutcome outcome;
        QString snack;
        QString pushed;
    };
    const QList<Case> cases{
        {TvDownloadOutcome::queued, QStringLiteral("Đã thêm Tập e1 vào hàng đợi tải"), {}},
        {TvDownloadOutcome::watchOnline, {}, QStringLiteral("/xem?phim=thu-vien-bi-an&tap=e1")},
        {TvDownloadOutcome::cancelled, {}, {}},
        {TvDownloadOutcome::needsSignIn, {}, QStringLiteral("/dang-nhap")},
        {TvDownloadOutcome::needsVip, {}, QStringLiteral("/mua-vip?from=movie")},
        {TvDownloadOutcome::unavailable, QStringLiteral("Tải offline đang tạm tắt hoặc tập này không tải được"), {}},
        {TvDownloadOutcome::alreadyDownloaded, QStringLiteral("Tập này đã có trong mục Đã tải"), {}},
    };
    for (const Case& c : cases) {
        // Cast to a number so that the trace can print it.
        SCOPED_TRACE(int(c.outcome));
        recorder.tvOutcome = c.outcome;
        // A new window for each case, so that neither the location nor the message of the case
        // before can pass for this one's.
        open(DeviceKind::tv, 1920);
        download({mkvEpisode("e1")});
        EXPECT_EQ(snack(), c.snack);
        // An empty expectation means that the router still stands at its start, "/".
        EXPECT_EQ(router->location(), c.pushed.isEmpty() ? QStringLiteral("/") : c.pushed);
    }
}

TEST_F(MovieDownloadHandlerTest, TvQueuedNoticeOpensTheDownloadsByItsFocusedAction) {
    recorder.tvOutcome = TvDownloadOutcome::queued;
    open(DeviceKind::tv, 1920);
    download({mkvEpisode("e1")});
    auto* snacks = qobject_cast<SnackBarMessenger*>(fixture->find(QStringLiteral("kx-snack-host")));
    ASSERT_NE(snacks, nullptr);
    EXPECT_EQ(snacks->actionLabel(), QStringLiteral("Xem"));
    // The flag tells that the notice asked for the focus; the wait that follows checks that the
    // focus really reached the action's item, which can take a few turns of the event loop.
    EXPECT_TRUE(snacks->actionFocused()) << "a remote reaches the action only by the focus";
    ASSERT_TRUE(runUntil([&] {
        QQuickItem* focused = fixture->view().activeFocusItem();
        return focused && focused->objectName() == QStringLiteral("kx-snack-action");
    }));
    snacks->pressAction();
    // This path has no route in open(), so only the location is checked and not a page.
    EXPECT_EQ(router->location(), QStringLiteral("/da-tai"));
}

// The bar's usual top is 720 - 16 - 60 = 644. When the focused control overlaps the span from 644
// to 704, the bar moves to the top margin at 16.
TEST(SnackBarTop, KeepsClearOfTheFocusedControl) {
    struct Case {
        QRectF focused;
        qreal top;
    };
    // A 720-high host, a 60-high bar 16 above the bottom: it spans 644 to 704.
    const Case cases[] = {
        {QRectF(), 644},
        {QRectF(100, 100, 200, 60), 644},
        {QRectF(100, 600, 200, 60), 16},
        {QRectF(100, 690, 200, 20), 16},
        {QRectF(100, 584, 200, 60), 644},  // ends where the bar begins
    };
    // A control from 600 to 660 overlaps and gives 16, as does one from 690 to 710. One from 584
    // to 644 only touches the edge and leaves the bar at 644, and so does an empty rectangle,
    // which means no focus.
    for (const Case& c : cases)
        EXPECT_EQ(snackBarTop(720, 60, 16, c.focused), c.top) << c.focused.y();
}

// An HLS-only episode offers nothing to choose on TV, so the handler has to stop before the
// confirmation and tell the user why.
TEST_F(MovieDownloadHandlerTest, TvWithoutADownloadableChoiceSaysSo) {
    open(DeviceKind::tv, 1920);
    download({hlsOnlyEpisode("e1")});
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_EQ(snack(), QStringLiteral("Tập này chưa có bản tải về được"));
}

TEST_F(MovieDownloadHandlerTest, TvGoesOnWithTheDefaultsWhenTheDisplayCannotBeRead) {
    // Two sources of different kinds and sizes, so that the choice depends on the display's
    // capabilities and a wrong default would show.
    const Episode episode = sampleEpisode(
        QStringLiteral("e1"), {mkvSource(QStringLiteral("e1-dv"), QStringLiteral("dv"), 8 * sampleGb),
                               mkvSource(QStringLiteral("e1-sdr"), QStringLiteral("sdr"), sampleGb)});
    // The expectation comes from the same chooser, fed with the fallback capabilities, so the test
    // checks which capabilities the handler used and not the chooser's own rules.
    const std::optional<TvDownloadSource> expected = tvDownloadSourceOf(episode, fallbackDownloadCaps());
    // The value is dereferenced below, so an empty result has to end the test here.
    ASSERT_TRUE(expected);
    open(DeviceKind::tv, 1920, std::make_shared<FailingCaps>());
    download({episode});
    EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("tv e1 %1 | %2").arg(expected->source.id, expected->label)});
}

namespace {

// The message and the refusal code are independent: a failure may carry both, one or neither, and
// the cases below use each of these except a refusal alone.
PlainDownloadState plainEnded(PlainDownloadStatus status, std::optional<QString> message = std::nullopt,
                              std::optional<QString> refusal = std::nullopt) {
    PlainDownloadState state;
    state.status = status;
    state.message = std::move(message);
    state.refusal = std::move(refusal);
    return state;
}

}  // namespace

// Checks the full order of snacks, starting with the announcement of the series.
TEST_F(MovieDownloadHandlerTest, ASeriesNamesEachEpisodeThatFailedAndSaysWhenNothingCouldBeSaved) {
    const QString noSource = QStringLiteral("NO_SOURCE");
    const QString generic = QStringLiteral("Không tải được. Thử lại sau.");
    const QString lostLine = QStringLiteral("Mất kết nối khi tải. Bấm tải lại để tiếp tục từ chỗ đã tải.");
    const QString announced = QStringLiteral("Đang tải 3 tập về dạng .mkv, lần lượt từng tập");
    struct Case {
        const char* name;
        QList<PlainDownloadState> ends;  // of e1, e2, e3
        QStringList snacks;
    };
    // With NO_SOURCE for all three, e1 and e2 get their own lines and the last one is replaced by
    // a line about the whole title. Otherwise each failure is told by itself: NO_SOURCE by its
    // fixed text, others by their message, and one with no message by the general line, as e3 in
    // the last case. Nothing saved is not enough for the title's line, as that case shows.
    const QList<Case> cases{
        {"no episode has a file",
         {plainEnded(PlainDownloadStatus::failed, generic, noSource),
          plainEnded(PlainDownloadStatus::failed, generic, noSource),
          plainEnded(PlainDownloadStatus::failed, generic, noSource)},
         {announced, QStringLiteral("Tập e1 chưa có bản tải về được"), QStringLiteral("Tập e2 chưa có bản tải về được"),
          QStringLiteral("Thư Viện Bí Ẩn chưa có tập nào tải về được")}},
        {"each failure with its reason; saved and stopped ones say nothing",
         {plainEnded(PlainDownloadStatus::failed, lostLine), plainEnded(PlainDownloadStatus::done),
          plainEnded(PlainDownloadStatus::failed, generic, noSource)},
         {announced, QStringLiteral("Tập e1: ") + lostLine, QStringLiteral("Tập e3 chưa có bản tải về được")}},
        {"a refusal of another kind is a failure like the others",
         {plainEnded(PlainDownloadStatus::failed, generic, QStringLiteral("VIP_REQUIRED")),
          plainEnded(PlainDownloadStatus::cancelled), plainEnded(PlainDownloadStatus::failed)},
         {announced, QStringLiteral("Tập e1: ") + generic, QStringLiteral("Tập e3: ") + generic}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(DeviceKind::desktop, 1280);
        recorder.calls.clear();
        shown.clear();
        // Comes after open(), whose new window has a new snack bar, and before the handler starts,
        // so that the announcement is caught.
        recordSnacks();
        // Overwrites all three entries, so nothing of the case before remains.
        for (int i = 0; i < 3; ++i)
            recorder.outcomes[QStringLiteral("e%1").arg(i + 1)] = c.ends.at(i);
        bool finished = false;
        spawn(handler()->onDownloadEpisodes(page(), sampleTitle(),
                                            {mkvEpisode("e1"), mkvEpisode("e2"), mkvEpisode("e3")}),
              [&] { finished = true; }, [](std::exception_ptr) {});
        // The downloads run one at a time, so each has to appear in running before it can be
        // finished, and only in this order.
        for (const char* id : {"e1", "e2", "e3"}) {
            ASSERT_TRUE(runUntil([&] { return recorder.running.count(QString::fromLatin1(id)) == 1; }));
            recorder.finish(QString::fromLatin1(id));
        }
        ASSERT_TRUE(runUntil([&] { return finished; }));
        EXPECT_EQ(shown, c.snacks);
    }
}

TEST_F(MovieDownloadHandlerTest, FailuresAreStillToldAfterThePageHasClosed) {
    open(DeviceKind::desktop, 1280);
    recordSnacks();
    // Only e2 gets an outcome. The first episode ends as done and has to stay silent.
    recorder.outcomes[QStringLiteral("e2")] =
        plainEnded(PlainDownloadStatus::failed, QStringLiteral("Không tải được. Thử lại sau."), QStringLiteral("NO_SOURCE"));
    // No callback reports the end, so the test waits for the second snack instead.
    spawnDetached(handler()->onDownloadEpisodes(page(), sampleTitle(), {mkvEpisode("e1"), mkvEpisode("e2")}));
    ASSERT_TRUE(runUntil([&] { return recorder.running.count(QStringLiteral("e1")) == 1; }));
    // The page goes, the window and its snack bar stay.
    delete page();
    // The item passed to the handler is already deleted here, so what follows must find the snack
    // bar without it.
    recorder.finish(QStringLiteral("e1"));
    ASSERT_TRUE(runUntil([&] { return recorder.running.count(QStringLiteral("e2")) == 1; }));
    recorder.finish(QStringLiteral("e2"));
    // Two texts: the announcement and the failure of e2.
    ASSERT_TRUE(runUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown.last(), QStringLiteral("Tập e2 chưa có bản tải về được"));
}
