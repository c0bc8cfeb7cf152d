// The home page on phone and desktop against the stand-in service: which sections show
// for the session and the data, the offline and error states, the hero's actions, the
// rows' widths and the desktop reload keys. Screens go to the test output folder.
#include "../catalog/catalog_service_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/realtime/unread_notifications.h"
#include "data/db/kv_keys.h"
#include "data/repositories/catalog_providers.h"
#include "device_scope.h"
#include "devservice/account_routes.h"
#include "devservice/free_hd_routes.h"
#include "devservice/story_routes.h"
#include "services/session/session_controller.h"
#include "features/home/home_providers.h"
#include "features/home/home_view_state.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "ui/nav/app_router.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlProperty>
#include <QtTest/QTest>

namespace {

using devservice::DevReply;

// Stands in for the signed-in user. It starts signed out, and set() publishes a new state to
// whatever watches it, so a test can sign in without going through the real session code.
class HomeViewSession : public kx::Notifier<std::optional<kx::SignedIn>> {
public:
    std::optional<kx::SignedIn> build(kx::Ref&) override { return std::nullopt; }
    void set(std::optional<kx::SignedIn> next) { setState(std::move(next)); }
};
const kx::NotifierProvider<HomeViewSession> homeViewSessionProvider("homeViewSessionProvider");

// Feature flags that the overrides in makeScope read through a shared pointer when their providers
// are built. Nothing watches these fields, so a test sets them before it opens the page.
struct HomeViewSwitches {
    bool payments = true;
    bool shop = false;
    bool freeHd = false;  // on: the free row comes from the service's free catalogue
};

const QString homeViewHomePath = QStringLiteral("/api/v1/home");

class HomeViewTest : public kxtest::CatalogServiceTest {
protected:
    // The base set-up has to come first, because the extra routes are added to the service object
    // the fixture inherits.
    void SetUp() override {
        CatalogServiceTest::SetUp();
        devservice::addAccountRoutes(*service);
        devservice::addStoryRoutes(*service);
        switches = std::make_shared<HomeViewSwitches>();
    }
    // The page goes before the scope, so no QML item is still bound to providers when their
    // container is destroyed.
    void TearDown() override {
        page.reset();
        scope.reset();
    }

    // Builds the container for one device kind, with the service client and the database swapped
    // in and the session and feature flags under the test's control. It must run before signIn()
    // or container(), which both use `scope`.
    void makeScope(kx::DeviceKind kind) {
        // The lambdas below capture this copy by value, so the switches stay alive as long as the
        // overrides do.
        std::shared_ptr<HomeViewSwitches> s = switches;
        std::vector<kx::Override> overrides{
            kx::apiClientProvider.overrideWithValue(client),
            kx::appDatabaseProvider.overrideWithValue(db),
            kx::signedInProvider.overrideWith([](kx::Ref& ref) { return ref.watch(homeViewSessionProvider); }),
            kx::homePaymentsEnabledProvider.overrideWith([s](kx::Ref&) { return s->payments; }),
            kx::homeShopEnabledProvider.overrideWith([s](kx::Ref&) { return s->shop; }),
            kx::homeFreeHdEnabledProvider.overrideWith([s](kx::Ref&) { return s->freeHd; }),
            kx::configFeaturesProvider.overrideWithValue(std::nullopt),
        };
        // Copied at this moment: anything put in extraOverrides after the scope exists has no
        // effect.
        overrides.insert(overrides.end(), extraOverrides.begin(), extraOverrides.end());
        scope = std::make_unique<kxtest::DeviceScope>(kind, false, std::move(overrides));
    }
    std::vector<kx::Override> extraOverrides;  // the test's own, set before makeScope

    // Signs the sample user in; `renewal` makes the reminder show its banner.
    void signIn(bool renewal = false) {
        // The base call does not touch homeViewSessionProvider, which this scope uses as the
        // signed-in user, so the session is published there as well. Without that step the page
        // would still take the user for signed out.
        CatalogServiceTest::signIn();
        kx::SignedIn session;
        session.user.id = QStringLiteral("u1");
        // The same flag makes the user a VIP, so signIn(true) brings up the renewal strip and
        // removes the VIP promotion together.
        session.vip.isVip = renewal;
        session.vip.daysLeft = 3;
        session.vip.reminder.showBanner = renewal;
        container().notifier(homeViewSessionProvider).set(session);
    }

    kx::ProviderContainer& container() { return scope->container(); }
    kx::Router* router() { return container().read(kx::routerProvider); }

    // Shows the home page for the device in a window of `size`.
    void open(kx::DeviceKind kind, QSize size) {
        // A scope the test has already made is kept, with its session and overrides, and `kind` is
        // then not used. To change device within a test, reset the scope first.
        if (!scope)
            makeScope(kind);
        // The route is set before the QML loads, so the page starts at the home address.
        router()->go(QStringLiteral("/"));
        page = std::make_unique<kxtest::QmlViewFixture>(size);
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // to its own checks.
        ASSERT_TRUE(page->load(kxtest::besideTest(__FILE__, QStringLiteral("HomeScreenSample.qml"))))
            << page->errors().toStdString();
        ASSERT_TRUE(kxtest::activate(page->view()));
    }

    // The shown item of that name (items of a replaced body may linger hidden).
    QQuickItem* find(const QString& name) const {
        // Walks the item tree breadth first, so with several matches the one nearest the root is
        // returned.
        QList<QQuickItem*> items{page->view().contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            // Skipping a hidden item also skips its children, because they are never queued.
            if (!item->isVisible())
                continue;
            if (item->objectName() == name)
                return item;
            items += item->childItems();
        }
        return nullptr;
    }
    bool shown(const QString& name) const { return find(name) != nullptr; }
    // Same walk as find(), but it goes on after a match, so repeated items and matches nested
    // inside one another are all counted.
    int countShown(const QString& name) const {
        int count = 0;
        QList<QQuickItem*> items{page->view().contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            if (!item->isVisible())
                continue;
            if (item->objectName() == name)
                ++count;
            items += item->childItems();
        }
        return count;
    }
    // Counts from `under` downwards, `under` itself included if its name matches. It must not be
    // null, as the first step dereferences it.
    int countShownWithPrefix(QQuickItem* under, const QString& prefix) const {
        int count = 0;
        QList<QQuickItem*> items{under};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            if (!item->isVisible())
                continue;
            if (item->objectName().startsWith(prefix))
                ++count;
            items += item->childItems();
        }
        return count;
    }
    // The list appears once the home data has an outcome to show as content, be it fresh, stored
    // or empty. A load may take a while, hence the 8 second limit.
    bool contentShown() {
        return kxtest::runUntil([&] { return shown(QStringLiteral("home-list")); }, 8000);
    }
    // Looks for the desktop view first, then the phone one, and gives null when neither is shown,
    // for example before the page has loaded. The view owns the object, so don't keep the pointer
    // once the page is reset.
    kx::HomeViewState* viewState() {
        for (const QString& name : {QStringLiteral("home-desktop"), QStringLiteral("home-phone-view")})
            if (QQuickItem* view = find(name))
                return qobject_cast<kx::HomeViewState*>(view->property("viewState").value<QObject*>());
        return nullptr;
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        // Bring it into view first: the list may have to scroll.
        page->settle();
        scrollTo(item);
        kxtest::clickItem(&page->view(), item);
    }
    // Moves the list only when the item is partly or wholly outside it, and leaves the item 40
    // below the top edge. With contentY 300 and an item at 900 in a list 800 high, contentY
    // becomes 300 + 900 - 40 = 1160. An item at -100 gives 160. Near the start the result is held
    // at 0.
    void scrollTo(QQuickItem* item) {
        QQuickItem* list = find(QStringLiteral("home-list"));
        if (!list)
            return;
        const QPointF at = item->mapToItem(list, QPointF(0, 0));
        const qreal contentY = list->property("contentY").toReal();
        if (at.y() < 0 || at.y() + item->height() > list->height()) {
            list->setProperty("contentY", std::max<qreal>(0, contentY + at.y() - 40));
            page->settle();
        }
    }
    // A missing item gives "(none)" and not an empty string, so a failed comparison tells an
    // absent item from an empty text.
    QString textOf(const QString& name) {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("(none)");
    }
    // Counts from the last clearLog(), so a test clears the log before the step whose requests it
    // wants to count.
    qsizetype homeRequests() const { return service->requestsTo(homeViewHomePath).size(); }

    // The service's home lists, loaded once through a container of their own.
    QJsonObject sampleHome() {
        // The probe shares the client and the database with the page, so loading here also writes
        // the stored copy, but its provider state ends with this function and the page still does
        // its own load.
        kx::ProviderContainer probe(std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                               kx::appDatabaseProvider.overrideWithValue(db)});
        // EXPECT is used because ASSERT needs a function that returns void; a failed load
        // therefore ends in an empty object below.
        EXPECT_TRUE(kxtest::runUntil([&] { return !probe.read(kx::homeProvider).isLoading(); }));
        const auto value = probe.read(kx::homeProvider);
        EXPECT_TRUE(value.hasValue());
        // Removes the probe's own request, which would otherwise be added to the page's count.
        service->clearLog();
        return value.hasValue() ? value.value().data.toJson().toObject() : QJsonObject();
    }
    // Replaces the service's answer for the home lists. A test that edits the sample must call
    // sampleHome() first, while the service still gives its ordinary answer.
    void answerHome(const QJsonObject& home, int delayMs = 0) {
        DevReply reply = DevReply::json(home);
        reply.delayMs = delayMs;
        service->script("GET", homeViewHomePath, reply);
    }

    std::shared_ptr<HomeViewSwitches> switches;
    // Empty until makeScope runs, which open() uses to decide whether it has to make one.
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> page;
};

// All four lists are present but empty, which is a valid answer with nothing to show and not a
// failure.
QJsonObject homeViewEmptyLists() {
    return QJsonObject{{QStringLiteral("hot"), QJsonArray()},
                       {QStringLiteral("latest"), QJsonArray()},
                       {QStringLiteral("popular"), QJsonArray()},
                       {QStringLiteral("airing"), QJsonArray()}};
}

TEST_F(HomeViewTest, SignedOutPhoneInvitesToSignIn) {
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(contentShown());
    ASSERT_TRUE(kxtest::runUntil([&] { return shown(QStringLiteral("home-hero")); }));
    EXPECT_FALSE(shown(QStringLiteral("home-renewal-strip")));
    EXPECT_TRUE(shown(QStringLiteral("home-vip-promo")));
    // The line under the promotion's title is read after its name.
    EXPECT_EQ(kxtest::attached(find(QStringLiteral("home-vip-promo")), "Accessible.description").toString(),
              find(QStringLiteral("home-vip-promo-subtitle"))->property("text").toString());
    EXPECT_FALSE(find(QStringLiteral("home-vip-promo-subtitle"))->property("text").toString().isEmpty());
    QQuickItem* continueSection = find(QStringLiteral("home-continue"));
    ASSERT_NE(continueSection, nullptr);
    EXPECT_EQ(countShownWithPrefix(continueSection, QStringLiteral("home-sign-in-prompt")), 1);
    EXPECT_TRUE(shown(QStringLiteral("home-shortcuts")));
    // Three because the shop switch is off by default; the signed-in test below turns it on and
    // expects four.
    EXPECT_EQ(countShown(QStringLiteral("home-shortcut")), 3);
    page->grab(QStringLiteral("home-phone-signed-out.png"));

    // Signed out, the button leads to the sign-in page, and the check after it makes sure no
    // favourite was sent on the way.
    click(QStringLiteral("home-hero-favorite"));
    ASSERT_TRUE(kxtest::runUntil([&] { return router()->location() == QStringLiteral("/dang-nhap"); }));
    EXPECT_EQ(service->requestsTo(QStringLiteral("/api/v1/favorites")).size(), 0);
}

TEST_F(HomeViewTest, PhoneFreeRowShowsTheFreeCatalogue) {
    devservice::addFreeHdRoutes(*service);
    switches->freeHd = true;
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(contentShown());
    ASSERT_TRUE(kxtest::runUntil([&] { return shown(QStringLiteral("row-free-hd")); }));
    QQuickItem* row = find(QStringLiteral("row-free-hd"));
    // The row can be on screen before its cards are, so the cards are waited for separately.
    ASSERT_TRUE(kxtest::runUntil([&] { return countShownWithPrefix(row, QStringLiteral("free-hd-")) > 0; }));
    EXPECT_EQ(service->requestsTo(QStringLiteral("/api/v1/hoat-hinh")).size(), 1);
    EXPECT_EQ(viewState()->freeHdCards().size(), 12);
    // The row in view, its posters loaded.
    QQuickItem* list = find(QStringLiteral("home-list"));
    ASSERT_NE(list, nullptr);
    // Here the row's position is taken inside the list's contentItem, which does not change with
    // scrolling, so it can be used directly as contentY. The 200 taken off leaves some of the page
    // above the row in the picture.
    list->setProperty("contentY", std::max<qreal>(0, row->mapToItem(list->property("contentItem").value<QQuickItem*>(),
                                                                      QPointF(0, 0)).y() - 200));
    kxtest::runFor(1500);
    page->settle();
    page->grab(QStringLiteral("home-phone-free-hd-row.png"));
}

// The bell follows the unread stream; a rebuilt stream (another user, a sign-out) still
// holds the previous user's count, marked loading, and the bell shows 0 for it.
TEST_F(HomeViewTest, TheBellDropsACountThatARebuiltStreamStillHolds) {
    // The override hands its stream sink out through this holder, so the test can push counts
    // itself. It is empty until the provider is first built, and each rebuild puts a new sink in
    // it.
    auto sink = std::make_shared<std::optional<kx::StreamSink<int>>>();
    extraOverrides = {kx::unreadNotificationsProvider.overrideWith(
        [sink](kx::Ref&, kx::StreamSink<int> next) { *sink = next; })};
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(contentShown());
    kx::HomeViewState* state = viewState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->unreadCount(), 0);
    // Shows that the page has really built the provider; using the empty holder on the next line
    // would be undefined.
    ASSERT_TRUE(sink->has_value());
    (*sink)->add(5);
    EXPECT_EQ(state->unreadCount(), 5);
    // The rebuilt stream is given no value, so a bell still at 5 after the short wait would be
    // showing the count from before the rebuild.
    container().invalidate(kx::unreadNotificationsProvider);
    kxtest::runFor(20);
    EXPECT_EQ(state->unreadCount(), 0);
}

TEST_F(HomeViewTest, SignedInPhoneWithoutHistoryHasNoContinueSection) {
    switches->shop = true;
    // Made by hand because signIn() needs the container; open() then finds this scope and keeps
    // it.
    makeScope(kx::DeviceKind::phone);
    service->script("GET", QStringLiteral("/api/v1/history"),
                    DevReply::json(QJsonObject{{QStringLiteral("items"), QJsonArray()},
                                               {QStringLiteral("page"), 1},
                                               {QStringLiteral("limit"), 20},
                                               {QStringLiteral("total"), 0}}));
    signIn(true);
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(contentShown());
    // The section has to be absent once the history is known. Checked during the load, its absence
    // would prove nothing.
    ASSERT_TRUE(kxtest::runUntil([&] { return !container().read(kx::homeContinueProvider).isLoading(); }));
    page->settle();
    EXPECT_FALSE(shown(QStringLiteral("home-continue")));
    EXPECT_TRUE(shown(QStringLiteral("home-renewal-strip")));
    EXPECT_FALSE(shown(QStringLiteral("home-vip-promo")));  // a VIP user
    EXPECT_EQ(countShown(QStringLiteral("home-shortcut")), 4);
    page->grab(QStringLiteral("home-phone-signed-in.png"));
}

TEST_F(HomeViewTest, StoredCopyShowsTheOfflineStripFirst) {
    sampleHome();  // leaves a copy in the store
    // Comes after the sample load, since that load needs the service to leave its copy behind.
    goOffline();
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(contentShown());
    QQuickItem* strip = find(QStringLiteral("home-offline-strip"));
    ASSERT_NE(strip, nullptr);
    QQuickItem* hero = find(QStringLiteral("home-hero"));
    ASSERT_NE(hero, nullptr);
    // Compared in scene coordinates because the two items may have different parents, whose own y
    // values could not be compared.
    EXPECT_LT(strip->mapToScene({0, 0}).y(), hero->mapToScene({0, 0}).y());
    page->grab(QStringLiteral("home-desktop-from-cache.png"));
}

TEST_F(HomeViewTest, EmptyStoredCopyShowsTheStripAndTheEmptyState) {
    // Empty answers are never stored: an older copy is.
    QCoro::Task<> store = db->setValue(kx::kvkeys::catalogHome,
                                       QString::fromUtf8(QJsonDocument(homeViewEmptyLists()).toJson()));
    // Waits until the write is finished; otherwise the page could look in the store before the
    // copy is there and show the error state.
    kxtest::await(std::move(store));
    goOffline();
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(contentShown());
    EXPECT_TRUE(shown(QStringLiteral("home-offline-strip")));
    ASSERT_TRUE(shown(QStringLiteral("home-empty")));
    EXPECT_EQ(find(QStringLiteral("home-empty"))->property("title").toString(), QStringLiteral("Chưa có phim"));
    EXPECT_FALSE(shown(QStringLiteral("home-hero")));
    EXPECT_FALSE(shown(QStringLiteral("home-shortcuts")));
}

// Unlike the two tests above, nothing is put in the store first, so there is no copy to fall back
// on and the error state takes the place of the list.
TEST_F(HomeViewTest, NetworkFailureWithoutCopyShowsNoNetwork) {
    goOffline();
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown(QStringLiteral("home-error")); }));
    QQuickItem* error = find(QStringLiteral("home-error"));
    EXPECT_EQ(error->property("title").toString(), QStringLiteral("Không có mạng"));
    EXPECT_EQ(error->property("message").toString(),
              QStringLiteral("Kiểm tra kết nối rồi thử lại. Phim đã tải vẫn xem được."));
}

TEST_F(HomeViewTest, FailedFavouriteFlipsBackAndSaysSo) {
    const QJsonArray hot = sampleHome().value(QStringLiteral("hot")).toArray();
    ASSERT_FALSE(hot.isEmpty());
    // The hero is the first film of the hot list, and its id is needed because removing a
    // favourite puts it in the request path.
    const QString heroId = hot.first().toObject().value(QStringLiteral("id")).toString();
    // Whether the hero is marked or not, its request fails.
    service->script("POST", QStringLiteral("/api/v1/favorites"), DevReply::error(500, "INTERNAL", "Lỗi máy chủ"));
    service->script("DELETE", QStringLiteral("/api/v1/favorites/") + heroId,
                    DevReply::error(500, "INTERNAL", "Lỗi máy chủ"));
    makeScope(kx::DeviceKind::phone);
    signIn();
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(contentShown());
    // The button's meaning depends on the loaded marks. Reading the label earlier could record a
    // state that the arriving marks would then change.
    ASSERT_TRUE(kxtest::runUntil([&] {
        const auto marks = container().read(kx::homeFavoritesProvider);
        return marks.hasValue() && !marks.isLoading() && shown(QStringLiteral("home-hero-favorite"));
    }));
    kx::HomeViewState* state = viewState();
    ASSERT_NE(state, nullptr);
    // The hero's details grow its column as they arrive; a click must not straddle that.
    ASSERT_TRUE(kxtest::runUntil([&] { return !state->heroLoading(); }));
    const QString before = state->heroFavoriteLabel();
    // The label a click should show at once: the opposite of the current mark, whichever way the
    // sample has it.
    const QString flipped = state->heroFavorite() ? QStringLiteral("+ Yêu thích") : QStringLiteral("Đã yêu thích");
    QStringList labels;
    // Connected before the click, because the flipped label lasts only until the request fails. By
    // the time the snack is shown it has been undone, and only this list still proves that it
    // appeared.
    QObject::connect(state, &kx::HomeViewState::heroChanged, state,
                     [&] { labels.append(state->heroFavoriteLabel()); });
    click(QStringLiteral("home-hero-favorite"));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown(QStringLiteral("kx-snack-text")); }))
        << labels.join(", ").toStdString() << " favourites requests "
        << service->requestsTo(QStringLiteral("/api/v1/favorites")).size() << " delete "
        << service->requestsTo(QStringLiteral("/api/v1/favorites/") + heroId).size();
    EXPECT_EQ(textOf(QStringLiteral("kx-snack-text")), QStringLiteral("Không lưu được yêu thích, thử lại sau"));
    EXPECT_TRUE(labels.contains(flipped));
    EXPECT_EQ(state->heroFavoriteLabel(), before);
}

TEST_F(HomeViewTest, DesktopSignedInShowsRenewalAndContinueRow) {
    makeScope(kx::DeviceKind::desktop);
    signIn(true);
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(contentShown());
    // The history is left as the service gives it here, so cards are expected, unlike in the phone
    // test that scripts an empty one. They may arrive after the rest of the content.
    ASSERT_TRUE(kxtest::runUntil([&] { return shown(QStringLiteral("home-continue-card")); }));
    EXPECT_TRUE(shown(QStringLiteral("home-renewal-strip")));
    EXPECT_TRUE(shown(QStringLiteral("home-refresh")));
    EXPECT_TRUE(find(QStringLiteral("home-renewal-pill")) != nullptr);
    page->grab(QStringLiteral("home-desktop-signed-in.png"));
}

TEST_F(HomeViewTest, DesktopTabsAndOneRowSections) {
    QJsonObject home = sampleHome();
    QJsonArray latest;
    // Drops every Japanese film, spelled with or without the accent or in English, so that the
    // Japan tab is certain to be empty while the section itself still has films.
    for (const QJsonValue& card : home.value(QStringLiteral("latest")).toArray()) {
        const QString country = card.toObject().value(QStringLiteral("country")).toString().toLower();
        if (!country.contains(QStringLiteral("nhật")) && !country.contains(QStringLiteral("nhat")) &&
            country != QStringLiteral("japan"))
            latest.append(card);
    }
    ASSERT_FALSE(latest.isEmpty());
    home.insert(QStringLiteral("latest"), latest);
    // Five films are fewer than the seven columns of this width, which gives a single row that is
    // not full.
    home.insert(QStringLiteral("hot"), QJsonArray::fromVariantList(
                                           home.value(QStringLiteral("hot")).toArray().toVariantList().mid(0, 5)));
    ASSERT_EQ(home.value(QStringLiteral("hot")).toArray().size(), 5);
    answerHome(home);
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(contentShown());
    QQuickItem* hot = find(QStringLiteral("row-hot"));
    ASSERT_NE(hot, nullptr);
    // The column count must not shrink to the number of cards: five cards still lie on a grid of
    // seven.
    EXPECT_EQ(hot->property("columns").toInt(), 7);
    // The row's posters are built once a scroll brings it near.
    QQuickItem* list = find(QStringLiteral("home-list"));
    ASSERT_NE(list, nullptr);
    auto* content = list->property("contentItem").value<QQuickItem*>();
    list->setProperty("contentY", hot->mapToItem(content, QPointF()).y());
    page->settle();
    EXPECT_EQ(countShownWithPrefix(hot, QStringLiteral("poster-")), 5);

    click(QStringLiteral("tab-japan"));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown(QStringLiteral("home-latest-none")); }));
    EXPECT_EQ(textOf(QStringLiteral("home-latest-none")), QStringLiteral("Chưa có phim trong mục này"));
    EXPECT_EQ(countShownWithPrefix(hot, QStringLiteral("poster-")), 5);  // the others stay

    // A reload keeps the tab while the content stays.
    viewState()->reload();
    // Waits for the reload to end, since the tab could only be lost when the new data replaces the
    // old. Index 2 below is the Japan tab clicked earlier.
    ASSERT_TRUE(kxtest::runUntil([&] { return !container().read(kx::homeProvider).isLoading(); }));
    page->settle();
    EXPECT_EQ(viewState()->countryTab(), 2);
}

TEST_F(HomeViewTest, DesktopLatestBuildsEachRowOnceNear) {
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(contentShown());
    QQuickItem* latest = find(QStringLiteral("row-latest"));
    ASSERT_NE(latest, nullptr);
    page->settle();
    const int cards = int(latest->property("cards").toList().size());
    const int columns = latest->property("columns").toInt();
    ASSERT_EQ(columns, 7);
    // With 7 columns this asks for at least 21 cards, so that there are rows far enough down to be
    // still unbuilt.
    ASSERT_GE(cards, 3 * columns) << "the sample needs rows well below the fold";
    // Only the rows on or near the first screen have their posters.
    const int first = countShownWithPrefix(latest, QStringLiteral("poster-"));
    EXPECT_GE(first, columns);
    EXPECT_LT(first, cards);
    // Having 14 posters would pass as two full rows; 10 would mean that a row was built only in
    // part.
    EXPECT_EQ(first % columns, 0) << "rows are built whole";

    // Scrolled to the section's end, every card is there, in order.
    QQuickItem* list = find(QStringLiteral("home-list"));
    ASSERT_NE(list, nullptr);
    auto* content = list->property("contentItem").value<QQuickItem*>();
    // Mapping the section's height gives its bottom edge in content coordinates. Stopping 400
    // before it puts that edge about halfway down the 800 high window.
    list->setProperty("contentY", latest->mapToItem(content, QPointF(0, latest->height())).y() - 400);
    // Rows coming near the view build their posters over the next frames.
    EXPECT_TRUE(kxtest::runUntil([&] { return countShownWithPrefix(latest, QStringLiteral("poster-")) == cards; }))
        << countShownWithPrefix(latest, QStringLiteral("poster-")) << " of " << cards;
    page->settle();
    const QVariantMap lastCard = latest->property("cards").toList().constLast().toMap();
    QQuickItem* lastRow = find(QStringLiteral("home-latest-rows"))->childItems().at(0);
    // The order of childItems() need not be the order on screen, so the last row is taken as the
    // one with the greatest y.
    for (QQuickItem* row : find(QStringLiteral("home-latest-rows"))->childItems())
        if (row->y() > lastRow->y())
            lastRow = row;
    EXPECT_EQ(countShownWithPrefix(lastRow, lastCard.value(QStringLiteral("key")).toString()), 1);
}

TEST_F(HomeViewTest, DesktopReloadKeys) {
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(contentShown());
    // Key presses go to the item with the focus, so one sent earlier might not reach the page's
    // reload handling.
    ASSERT_TRUE(kxtest::runUntil([&] { return find(QStringLiteral("home-desktop"))->hasActiveFocus(); }))
        << "the page takes the focus after its first frame";
    service->clearLog();

    kxtest::pressKey(&page->view(), Qt::Key_F5);
    ASSERT_TRUE(kxtest::runUntil([&] { return !container().read(kx::homeProvider).isLoading() && homeRequests() == 1; }));
    // A little extra time after the load lets a second, unwanted request show up before the count
    // is checked again.
    kxtest::runFor(100);
    EXPECT_EQ(homeRequests(), 1);

    kxtest::pressKey(&page->view(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(kxtest::runUntil([&] { return !container().read(kx::homeProvider).isLoading() && homeRequests() == 2; }));
    kxtest::runFor(100);
    EXPECT_EQ(homeRequests(), 2);

    // Held down while a slow load runs: the repeats start nothing.
    answerHome(sampleHome(), 600);
    // Starts the count at zero for the slow load, so the final 1 covers the first press and all
    // the repeats together.
    service->clearLog();
    kxtest::pressKey(&page->view(), Qt::Key_F5);
    // The load must already be running here; otherwise the repeats would not be testing a press
    // during a load.
    ASSERT_TRUE(container().read(kx::homeProvider).isLoading());
    for (int i = 0; i < 5; ++i)
        kxtest::pressKey(&page->view(), Qt::Key_F5, Qt::NoModifier, true);
    // Another reload shortcut is held back by the same running load, not just repeats of F5.
    kxtest::pressKey(&page->view(), Qt::Key_R, Qt::MetaModifier);
    EXPECT_FALSE(find(QStringLiteral("home-refresh"))->isEnabled());
    ASSERT_TRUE(kxtest::runUntil([&] { return !container().read(kx::homeProvider).isLoading(); }));
    kxtest::runFor(200);
    EXPECT_EQ(homeRequests(), 1);
}

TEST_F(HomeViewTest, DesktopHeroWatchOpensTheLastEpisode) {
    const QJsonObject home = sampleHome();
    const QJsonArray hot = home.value(QStringLiteral("hot")).toArray();
    ASSERT_FALSE(hot.isEmpty());
    const QString alias = hot.first().toObject().value(QStringLiteral("alias")).toString();
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(contentShown());
    ASSERT_TRUE(kxtest::runUntil([&] { return shown(QStringLiteral("home-hero-watch")); }));
    // Until the details arrive the watch button leads to the title page, so an earlier click would
    // not open an episode.
    ASSERT_TRUE(kxtest::runUntil([&] { return !viewState()->heroLoading(); }));
    // Read from the page's own container, so the expected episode comes from the same details the
    // hero uses.
    const auto detail = container().read(kx::movieDetailProvider(alias));
    ASSERT_TRUE(detail.hasValue());
    ASSERT_FALSE(detail.value().episodes.isEmpty());
    const QString last = detail.value().episodes.last().id;
    page->settle();
    click(QStringLiteral("home-hero-watch"));
    ASSERT_TRUE(kxtest::runUntil([&] { return router()->location().startsWith(QStringLiteral("/xem")); }));
    EXPECT_EQ(router()->location(), QStringLiteral("/xem?phim=") + alias + QStringLiteral("&tap=") + last);
}

TEST_F(HomeViewTest, Skeletons) {
    DevReply stalled = DevReply::json(QJsonObject());
    // The service holds back its answer, which keeps the page loading for as long as the test
    // looks at the skeleton.
    stalled.cut = DevReply::Cut::stallBeforeAnswer;
    service->script("GET", homeViewHomePath, stalled);
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown(QStringLiteral("home-skeleton")); }));
    page->grab(QStringLiteral("home-desktop-skeleton.png"));
    // Both are dropped, page first, because open() would otherwise keep the desktop scope and show
    // the phone window with the wrong device kind.
    page.reset();
    scope.reset();
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown(QStringLiteral("home-skeleton")); }));
    page->grab(QStringLiteral("home-phone-skeleton.png"));
}

TEST_F(HomeViewTest, DesktopEmptyListsOfferReload) {
    // The empty lists come as a live answer this time, not from the store, and the refresh button
    // must stay so the user can ask again.
    answerHome(homeViewEmptyLists());
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(contentShown());
    ASSERT_TRUE(shown(QStringLiteral("home-empty")));
    EXPECT_TRUE(shown(QStringLiteral("home-refresh")));
    EXPECT_FALSE(shown(QStringLiteral("home-hero")));
    page->grab(QStringLiteral("home-desktop-empty.png"));
}

}  // namespace
