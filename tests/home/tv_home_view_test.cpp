// The TV home page against the stand-in service, driven by the remote's keys: the first
// focus and the remembered row, the sign-in invitation, the donation card between the
// rows, the offline band and the network coming back, the empty and error states, and a
// hero whose detail fails. Screens go to the test output folder.
#include "../catalog/catalog_service_fixture.h"
#include "core/offline/network_kind.h"
#include "data/repositories/catalog_providers.h"
#include "device_scope.h"
#include "devservice/account_routes.h"
#include "services/session/session_controller.h"
#include "features/home/home_hero.h"
#include "features/home/home_providers.h"
#include "features/home/tv_home_view_state.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "ui/nav/app_router.h"

#include <QJsonArray>
#include <QPointer>
#include <QQuickWindow>

namespace {

using devservice::DevReply;

// Session state under the test's control: it starts signed out and changes only through set(). The
// overrides in SetUp watch it, so a change reaches the page as a real sign-in would.
class TvHomeSession : public kx::Notifier<std::optional<kx::SignedIn>> {
public:
    std::optional<kx::SignedIn> build(kx::Ref&) override { return std::nullopt; }
    void set(std::optional<kx::SignedIn> next) { setState(std::move(next)); }
};
const kx::NotifierProvider<TvHomeSession> tvHomeSessionProvider("tvHomeSessionProvider");

class TvHomeKindChanges final : public kx::NetworkKindChanges {
public:
    void cancel() override { cancelled = true; }
    bool cancelled = false;
};

// Network kinds the test announces by hand.
class TvHomeKinds final : public kx::NetworkKindProvider {
public:
    QCoro::Task<kx::NetworkKind> current() override { co_return kx::NetworkKind::wifi; }
    std::unique_ptr<kx::NetworkKindChanges> changes() override {
        // The caller owns the stream, and the test keeps only a QPointer to it. That pointer turns
        // null when the caller destroys the stream, which is how a test can see that watching has
        // stopped.
        auto stream = std::make_unique<TvHomeKindChanges>();
        live = stream.get();
        ++opened;
        return stream;
    }
    void announce(kx::NetworkKind kind) {
        // Without an open stream an announcement is dropped, so a test should first check that
        // live is set.
        if (live)
            emit live->changed(kind);
    }
    QPointer<TvHomeKindChanges> live;
    int opened = 0;
};

const QString tvHomePath = QStringLiteral("/api/v1/home");

class TvHomeViewTest : public kxtest::CatalogServiceTest {
protected:
    // The base setup has to run first, because the account routes and the overrides use its
    // service, client and database.
    void SetUp() override {
        CatalogServiceTest::SetUp();
        devservice::addAccountRoutes(*service);
        kinds = std::make_shared<TvHomeKinds>();
        // The override captures this local copy, so the lambda shares ownership of the kinds and
        // does not depend on the fixture.
        std::shared_ptr<TvHomeKinds> k = kinds;
        scope = std::make_unique<kxtest::DeviceScope>(
            kx::DeviceKind::tv, false,
            std::vector<kx::Override>{
                kx::apiClientProvider.overrideWithValue(client),
                kx::appDatabaseProvider.overrideWithValue(db),
                kx::signedInProvider.overrideWith([](kx::Ref& ref) { return ref.watch(tvHomeSessionProvider); }),
                kx::tvHomeSignedOutProvider.overrideWith(
                    [](kx::Ref& ref) { return !ref.watch(tvHomeSessionProvider).has_value(); }),
                kx::homeFreeHdEnabledProvider.overrideWithValue(false),
                kx::networkKindProvider.overrideWith(
                    [k](kx::Ref&) -> std::shared_ptr<kx::NetworkKindProvider> { return k; }),
            });
    }
    void TearDown() override {
        // The page goes before the scope, because it was opened on the router held in the scope's
        // container.
        page.reset();
        scope.reset();
    }

    // Two places have to agree: the base call signs in on the fixture's side, and the notifier
    // tells the page. It can be called before open(), since the container exists from SetUp on.
    void signIn() {
        CatalogServiceTest::signIn();
        kx::SignedIn session;
        session.user.id = QStringLiteral("u1");
        container().notifier(tvHomeSessionProvider).set(session);
    }

    kx::ProviderContainer& container() { return scope->container(); }
    kx::Router* router() { return container().read(kx::routerProvider); }

    // The route is set before the QML loads, so the page starts at home even after an earlier
    // visit. A failed ASSERT here leaves only this helper, and the calling test goes on to its
    // next line.
    void open() {
        router()->go(QStringLiteral("/"));
        page = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 720));
        ASSERT_TRUE(page->load(kxtest::besideTest(__FILE__, QStringLiteral("HomeScreenSample.qml"))))
            << page->errors().toStdString();
        ASSERT_TRUE(kxtest::activate(page->view()));
    }
    // Drops only the view. The container with its providers and router lives on, so a following
    // open() is a return to the page and not a fresh start.
    void close() { page.reset(); }

    // The shown item of that name.
    QQuickItem* find(const QString& name) const {
        // Searches breadth first through the visual children. A hidden item is skipped with
        // everything below it, so null can mean either missing or not visible.
        QList<QQuickItem*> items{page->view().contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            if (!item->isVisible())
                continue;
            if (item->objectName() == name)
                return item;
            items += item->childItems();
        }
        return nullptr;
    }
    bool shown(const QString& name) const { return find(name) != nullptr; }
    bool waitShown(const QString& name, int timeoutMs = 8000) {
        return kxtest::runUntil([&] { return shown(name); }, timeoutMs);
    }
    kx::TvHomeViewState* state() {
        // Gives null while the page's root item is not shown or its viewState is of another type,
        // so callers check it before use.
        QQuickItem* view = find(QStringLiteral("tv-home"));
        return view ? qobject_cast<kx::TvHomeViewState*>(view->property("viewState").value<QObject*>()) : nullptr;
    }
    QString focusName() {
        QQuickItem* item = page->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    QString waitFocus(const QString& name, int timeoutMs = 4000) {
        // The result of the wait is not used: the caller compares the returned name, and a timeout
        // then shows which item had the focus instead.
        kxtest::runUntil([&] { return focusName() == name; }, timeoutMs);
        return focusName();
    }
    // For entering a row where the card that takes the focus depends on the layout, so only the
    // row part of the name is known.
    bool focusStartsWith(const QString& prefix, int timeoutMs = 4000) {
        return kxtest::runUntil([&] { return focusName().startsWith(prefix); }, timeoutMs);
    }
    // For presses that may leave the focus where it is or leave the page. It runs the event loop
    // for a fixed 30 ms, where move() would wait its full four seconds for a change that never
    // comes.
    void key(int code) {
        kxtest::pressKey(&page->view(), code);
        kxtest::runFor(30);
    }
    // A key that moves the focus: waits for it to reach another item (a busy machine may
    // take a few frames to build it).
    void move(int code) {
        // The name has to be read before the press, or a quick focus change would be taken for the
        // starting point. A press that moves nothing is no failure here; the wait just ends and
        // the caller's check finds it.
        const QString before = focusName();
        kxtest::pressKey(&page->view(), code);
        kxtest::runUntil(
            [&] {
                // Not a row's or the region's own scope on the way to the item.
                const QString now = focusName();
                // Row scopes share the general prefix, so they are excluded by name:
                // "tv-home-row-hot" is passed over and "tv-home-hot-0" ends the wait. Items named
                // otherwise, such as "kx-empty-action", never end it.
                return now != before && now.startsWith(QStringLiteral("tv-home-")) &&
                       !now.startsWith(QStringLiteral("tv-home-row-"));
            },
            4000);
    }
    // Counts since the last clearLog(), so a test clears the log just before the action it
    // measures.
    qsizetype homeRequests() const { return service->requestsTo(tvHomePath).size(); }
    // Needs the scrolling content on screen, because the found item is used directly.
    qreal contentY() { return find(QStringLiteral("tv-home-scroll"))->property("contentY").toReal(); }

    // Loads the home lists through a container of its own, so the page's container still has its
    // first load ahead. Client and database are shared, which is why a stored copy remains
    // afterwards. The log is cleared so that this request does not count as the page's. Call it
    // while the service is reachable and before scripting another home answer.
    QJsonObject sampleHome() {
        kx::ProviderContainer probe(std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                               kx::appDatabaseProvider.overrideWithValue(db)});
        EXPECT_TRUE(kxtest::runUntil([&] { return !probe.read(kx::homeProvider).isLoading(); }));
        const auto value = probe.read(kx::homeProvider);
        EXPECT_TRUE(value.hasValue());
        service->clearLog();
        return value.hasValue() ? value.value().data.toJson().toObject() : QJsonObject();
    }
    QString firstHotAlias(const QJsonObject& home) {
        return home.value(QStringLiteral("hot")).toArray().first().toObject().value(QStringLiteral("alias")).toString();
    }

    std::shared_ptr<TvHomeKinds> kinds;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> page;
};

// A valid answer with all four lists present but empty, which must lead to the empty state and not
// to the error state.
QJsonObject tvHomeEmptyLists() {
    return QJsonObject{{QStringLiteral("hot"), QJsonArray()},
                       {QStringLiteral("latest"), QJsonArray()},
                       {QStringLiteral("popular"), QJsonArray()},
                       {QStringLiteral("airing"), QJsonArray()}};
}

TEST_F(TvHomeViewTest, SignedInFirstVisitFocusesWatchAndAReturnLandsOnTheRememberedItem) {
    signIn();
    open();
    ASSERT_TRUE(waitShown(QStringLiteral("tv-home-hero")));
    EXPECT_EQ(waitFocus(QStringLiteral("tv-home-watch")), QStringLiteral("tv-home-watch"));
    ASSERT_TRUE(waitShown(QStringLiteral("tv-home-row-continue")));
    ASSERT_TRUE(waitShown(QStringLiteral("tv-home-donate")));
    page->settle();
    page->grab(QStringLiteral("tv-home-signed-in.png"));

    // Down into the continue row, then the donation card, then "Nổi bật".
    move(Qt::Key_Down);
    ASSERT_TRUE(focusStartsWith(QStringLiteral("tv-home-continue-"))) << focusName().toStdString();
    move(Qt::Key_Down);
    EXPECT_EQ(waitFocus(QStringLiteral("tv-home-donate")), QStringLiteral("tv-home-donate"));
    move(Qt::Key_Down);
    ASSERT_TRUE(focusStartsWith(QStringLiteral("tv-home-hot-"))) << focusName().toStdString();
    // The index is the part after the last dash: "tv-home-hot-3" gives 3. Coming down from the
    // donation card need not land on card 0, so the two Right presses are measured from where the
    // focus arrived.
    const int landed = focusName().section('-', -1).toInt();
    move(Qt::Key_Right);
    move(Qt::Key_Right);
    EXPECT_EQ(focusName(), QStringLiteral("tv-home-hot-%1").arg(landed + 2));
    move(Qt::Key_Down);
    move(Qt::Key_Down);
    // Two rows below "Nổi bật" the page must have scrolled, otherwise the return to the top
    // checked further down would prove nothing.
    ASSERT_TRUE(kxtest::runUntil([&] { return contentY() > 0; }));

    // Up from the donation card brings the whole top of the page back.
    move(Qt::Key_Up);
    move(Qt::Key_Up);
    move(Qt::Key_Up);
    ASSERT_EQ(waitFocus(QStringLiteral("tv-home-donate")), QStringLiteral("tv-home-donate"));
    move(Qt::Key_Up);
    ASSERT_TRUE(focusStartsWith(QStringLiteral("tv-home-continue-")));
    // Reaching the continue row is not enough: the scroll position must come back to exactly 0,
    // and it is waited for because it may still be moving.
    EXPECT_TRUE(kxtest::runUntil([&] { return contentY() == 0; })) << contentY();

    // Back at "Nổi bật" and away: the page opens again on the same item.
    move(Qt::Key_Down);
    move(Qt::Key_Down);
    // One step to the right puts the focus on an item that neither a first visit nor plain Down
    // presses would choose, so finding it again shows real memory.
    move(Qt::Key_Right);
    ASSERT_TRUE(focusStartsWith(QStringLiteral("tv-home-hot-")));
    const QString remembered = focusName();
    close();
    open();
    // A first visit focuses the watch button; a return must go to the remembered card instead.
    EXPECT_EQ(waitFocus(remembered), remembered);

    key(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return router()->location().startsWith(QStringLiteral("/phim/")); }));
}

TEST_F(TvHomeViewTest, SignedOutInvitationAndNoDonationCard) {
    // Scripted before open(), since the page asks for the donation progress while loading. The
    // failed answer must leave out the card without disturbing the other rows.
    service->script("GET", QStringLiteral("/api/v1/donate"), DevReply::error(500, "INTERNAL", "Lỗi máy chủ"));
    open();
    ASSERT_TRUE(waitShown(QStringLiteral("tv-home-signin")));
    EXPECT_EQ(waitFocus(QStringLiteral("tv-home-watch")), QStringLiteral("tv-home-watch"));
    move(Qt::Key_Down);
    ASSERT_EQ(waitFocus(QStringLiteral("tv-home-signin")), QStringLiteral("tv-home-signin"));
    page->settle();
    page->grab(QStringLiteral("tv-home-signed-out.png"));
    // The invitation is the only item in its row, so Right has nowhere to go and must not lose the
    // focus.
    key(Qt::Key_Right);
    EXPECT_EQ(focusName(), QStringLiteral("tv-home-signin"));
    EXPECT_FALSE(shown(QStringLiteral("tv-home-donate")));

    // With no donation card in between, one Down leads from the invitation straight to the hot
    // row.
    move(Qt::Key_Down);
    EXPECT_TRUE(focusStartsWith(QStringLiteral("tv-home-hot-"))) << focusName().toStdString();
    move(Qt::Key_Up);
    ASSERT_EQ(waitFocus(QStringLiteral("tv-home-signin")), QStringLiteral("tv-home-signin"));
    key(Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return router()->location() == QStringLiteral("/dang-nhap"); }))
        << router()->location().toStdString();
}

TEST_F(TvHomeViewTest, CardsWithoutAliasesGiveNoHeroAndTheFirstRowTakesTheFocus) {
    QJsonObject home = sampleHome();
    // Only these two lists lose their aliases. The other two keep theirs, and the page must still
    // show no hero.
    for (const char* list : {"hot", "latest"}) {
        QJsonArray cards;
        for (const QJsonValue& value : home.value(QLatin1String(list)).toArray()) {
            QJsonObject card = value.toObject();
            // The cards stay in the lists with an empty alias, so the hot row still has something
            // to focus.
            card.insert(QStringLiteral("alias"), QString());
            cards.append(card);
        }
        home.insert(QLatin1String(list), cards);
    }
    service->script("GET", tvHomePath, DevReply::json(home));
    signIn();
    // An empty history keeps the continue row away, and being signed in keeps the invitation away.
    // That makes the hot row the first one, where the focus must fall without a hero.
    service->script("GET", QStringLiteral("/api/v1/history"),
                    DevReply::json(QJsonObject{{QStringLiteral("items"), QJsonArray()},
                                               {QStringLiteral("page"), 1},
                                               {QStringLiteral("limit"), 20},
                                               {QStringLiteral("total"), 0}}));
    open();
    EXPECT_EQ(waitFocus(QStringLiteral("tv-home-hot-0")), QStringLiteral("tv-home-hot-0"));
    EXPECT_FALSE(shown(QStringLiteral("tv-home-hero")));
    EXPECT_FALSE(shown(QStringLiteral("tv-home-row-continue")));
}

TEST_F(TvHomeViewTest, StoredCopyShowsTheBandUntilTheNetworkBringsAFreshAnswer) {
    sampleHome();  // leaves a copy in the store
    goOffline();
    open();
    ASSERT_TRUE(waitShown(QStringLiteral("tv-home-stale")));
    kx::TvHomeViewState* home = state();
    ASSERT_NE(home, nullptr);
    // The page listens for network changes only while it shows a stored copy, so an open stream
    // and the band belong together.
    EXPECT_TRUE(home->watchingNetwork());
    ASSERT_TRUE(kinds->live);
    page->settle();
    page->grab(QStringLiteral("tv-home-offline.png"));

    // Pointing the base address back at the service makes requests succeed again, but the page
    // does not know that yet. The log is cleared so that only requests caused by the announcements
    // count.
    base = service->origin();
    service->clearLog();
    // A change to no network must not trigger a reload; the 300 ms give a wrong request time to
    // reach the log.
    kinds->announce(kx::NetworkKind::none);
    kxtest::runFor(300);
    EXPECT_EQ(homeRequests(), 0);

    kinds->announce(kx::NetworkKind::wifi);
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown(QStringLiteral("tv-home-stale")); }));
    // One usable network causes exactly one request, and its fresh answer both hides the band and
    // ends the watching.
    EXPECT_EQ(homeRequests(), 1);
    EXPECT_FALSE(home->watchingNetwork());
    EXPECT_FALSE(kinds->live) << "the stream is gone with the band";
}

TEST_F(TvHomeViewTest, EmptyListsOfferReload) {
    service->script("GET", tvHomePath, DevReply::json(tvHomeEmptyLists()));
    open();
    ASSERT_TRUE(waitShown(QStringLiteral("tv-home-empty")));
    EXPECT_EQ(find(QStringLiteral("tv-home-empty"))->property("title").toString(), QStringLiteral("Chưa có phim"));
    // With no hero or rows to focus, the reload button must take the focus, or the remote would
    // have nothing to act on.
    ASSERT_EQ(waitFocus(QStringLiteral("kx-empty-action")), QStringLiteral("kx-empty-action"));
    page->settle();
    page->grab(QStringLiteral("tv-home-empty.png"));
    // Drops the first load from the log, so the single request counted next is the one from the
    // button.
    service->clearLog();
    key(Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return homeRequests() == 1; }));
}

TEST_F(TvHomeViewTest, NetworkFailureAndServiceFailure) {
    // Unlike the stored copy test, nothing was loaded beforehand, so being offline leaves nothing
    // to show and the error state appears instead of the band.
    goOffline();
    open();
    ASSERT_TRUE(waitShown(QStringLiteral("tv-home-error")));
    EXPECT_EQ(find(QStringLiteral("tv-home-error"))->property("title").toString(), QStringLiteral("Không có mạng"));
    close();

    base = service->origin();
    service->script("GET", tvHomePath, DevReply::error(500, "INTERNAL", "Máy chủ đang bảo trì"));
    // The provider outlives the closed page and still holds the network failure. Invalidating it
    // makes the next open() ask the service, which now answers with an error of its own.
    container().invalidate(kx::homeProvider);
    open();
    // Waits for the title and not just for the item, because the name is the same for both
    // failures and the earlier text may still be showing.
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* error = find(QStringLiteral("tv-home-error"));
        return error && error->property("title").toString() == QStringLiteral("Không tải được trang chủ");
    }));
    // For a service failure the service's own message reaches the viewer under the page's title.
    EXPECT_EQ(find(QStringLiteral("tv-home-error"))->property("message").toString(),
              QStringLiteral("Máy chủ đang bảo trì"));
    page->settle();
    page->grab(QStringLiteral("tv-home-error.png"));
}

TEST_F(TvHomeViewTest, SkeletonWhileTheFirstLoadRuns) {
    DevReply stalled = DevReply::json(QJsonObject());
    // The answer is held back before it starts, so the load neither succeeds nor fails and the
    // skeleton has to stay up.
    stalled.cut = DevReply::Cut::stallBeforeAnswer;
    service->script("GET", tvHomePath, stalled);
    open();
    ASSERT_TRUE(waitShown(QStringLiteral("tv-home-skeleton")));
    page->grab(QStringLiteral("tv-home-skeleton.png"));
}

// The donation progress answering before the home lists must not take the first focus.
TEST_F(TvHomeViewTest, DonationCardWaitsForTheHomeListsSoTheHeroTakesTheFirstFocus) {
    DevReply late = DevReply::json(sampleHome());
    // The delay opens a window in which the donation request has arrived but the home lists have
    // not. The 200 ms wait below has to end well inside these 700 ms.
    late.delayMs = 700;
    service->script("GET", tvHomePath, late);
    container().invalidate(kx::homeProvider);
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo(QStringLiteral("/api/v1/donate")).size() == 1; }));
    kxtest::runFor(200);
    EXPECT_FALSE(shown(QStringLiteral("tv-home-donate"))) << "no donation card before the home lists";
    EXPECT_EQ(waitFocus(QStringLiteral("tv-home-watch")), QStringLiteral("tv-home-watch"));
    EXPECT_TRUE(waitShown(QStringLiteral("tv-home-donate")));
    kxtest::runFor(100);
    // The donation card has now appeared above the rows. The extra 100 ms would reveal a focus
    // that jumps to it late.
    EXPECT_EQ(focusName(), QStringLiteral("tv-home-watch"));
}

TEST_F(TvHomeViewTest, HeroWhoseDetailFailsWatchesFromTheCardAndOpensTheTitle) {
    const QJsonObject home = sampleHome();
    const QString alias = firstHotAlias(home);
    ASSERT_FALSE(alias.isEmpty());
    // Only this one title's detail fails; the home lists load as usual, so the hero itself still
    // appears from its card.
    service->script("GET", QStringLiteral("/api/v1/movies/") + alias, DevReply::error(500, "INTERNAL", "Lỗi"));
    open();
    ASSERT_EQ(waitFocus(QStringLiteral("tv-home-watch")), QStringLiteral("tv-home-watch"));
    kx::TvHomeViewState* view = state();
    ASSERT_NE(view, nullptr);
    // The label is checked only after the detail request has ended, or the test could pass on the
    // state before the failure.
    ASSERT_TRUE(kxtest::runUntil([&] { return !view->heroLoading(); }));
    const kx::MovieCard card = kx::MovieCard::fromJson(home.value(QStringLiteral("hot")).toArray().first());
    // The expected label comes from the card alone, with no detail given. A card that yields
    // number 12 reads "Xem tập 12", and one without a number reads "Xem ngay".
    const std::optional<qint64> number = kx::heroEpisodeNumber(card, std::nullopt);
    EXPECT_EQ(view->heroWatchLabel(), number ? QStringLiteral("Xem tập %1").arg(*number) : QStringLiteral("Xem ngay"));
    EXPECT_EQ(find(QStringLiteral("tv-home-watch"))->property("label").toString(), view->heroWatchLabel());
    // The description stays empty, since the failed detail is not replaced by other text.
    EXPECT_TRUE(view->heroDescription().isEmpty());
    key(Qt::Key_Return);
    // Even when the label names an episode, no episode id is known without the detail, so the
    // button opens the title page and not the player.
    EXPECT_TRUE(kxtest::runUntil([&] { return router()->location() == QStringLiteral("/phim/") + alias; }))
        << router()->location().toStdString();
}

}  // namespace
