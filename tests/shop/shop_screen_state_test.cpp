// The shop page's flows against the stand-in service: what a card's tap does, buying with
// its confirmation, CONFLICT and refusals, wearing, one busy item at a time, the loading
// and error rules of the body and the way back.
#include "../account_data/account_service_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/session/signed_in_user_id.h"
#include "data/repositories/account_providers.h"
#include "services/shop/leaderboard.h"
#include "services/shop/shop_providers.h"
#include "features/shop/shop_screen.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QJsonDocument>

#include <deque>
#include <stdexcept>
#include <utility>

namespace {

using namespace kx;
using devservice::DevReply;
using kxtest::await;

// Drives the shop page's state object without a window. SetUp signs a user in, puts recording
// lambdas in place of the confirmation and the toast, opens the state and waits for the first
// load. A test then queues its answers and scripts the service's replies before it acts, since a
// flow uses them up as it runs. Afterwards it compares the recorded questions and toasts with the
// requests the service received. A separate test at the end checks an item's detail rows with no
// service at all.
RoutePage shopTestPage(const RouteState& state) {
    return RoutePage{QUrl(QStringLiteral("test:page")), {{QStringLiteral("location"), state.location}}};
}

// The paths share one page, so a test can tell them apart by the router's location alone. The
// router starts on the shop itself, which leaves nothing beneath it for back() to pop.
RouterConfig shopTestRoutes() {
    RouterConfig config;
    for (const char* path : {"/", "/tai-khoan", "/tu-bao-cac", "/dang-nhap", "/donate"})
        config.routes.push_back(Route::page(QString::fromLatin1(path), shopTestPage));
    config.initialLocation = QStringLiteral("/tu-bao-cac");
    config.errorPage = [](const RouteError&) { return RoutePage{QUrl(QStringLiteral("test:error")), {}}; };
    return config;
}

class ShopScreenStateTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        ConfigFeatures features;
        features.shop = true;
        // The shop is switched on and the repository uses the fixture's client, so requests made
        // through the container show up in sentTo().
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            shopRepositoryProvider.overrideWithValue(std::make_shared<ShopRepository>(client)),
            configFeaturesProvider.overrideWithValue(std::optional<ConfigFeatures>(features))});
        // Set before open(), so that the first load is already the one for u-1001.
        container->notifier(signedInUserIdProvider).set(QStringLiteral("u-1001"));
        state = std::make_unique<ShopScreenState>();
        // Stands in for the confirmation dialog. The arguments come as label, message, title but
        // are recorded as "title | message | label". Answers are taken from the front of the
        // queue, and an empty queue means no, so a test that queues nothing cancels the purchase.
        state->setPrompts({[this](QString confirmLabel, QString message, QString title) -> QCoro::Task<bool> {
                               asked << title + " | " + message + " | " + confirmLabel;
                               const bool answer = answers.empty() ? false : answers.front();
                               if (!answers.empty())
                                   answers.pop_front();
                               co_return answer;
                           },
                           [this](QString text) {
                               // A failure the flows do not expect, from within them.
                               if (std::exchange(breakNextToast, false))
                                   throw std::logic_error("broken");
                               // std::exchange has cleared the flag before the throw, so just one
                               // toast is lost and the next, which reports the failure, is
                               // recorded here.
                               toasts << text;
                           }});
        state->open(*container, &router);
        loaded();
    }
    // The catalogue and the user's state shown, neither still reloading.
    void loaded() {
        // The catalogue stays on screen during a reload, so bodyView() alone would pass with
        // requests still on their way. Waiting for both providers to finish lets a test take a
        // request count that no earlier reload can still change. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(kxtest::runUntil([&] {
            return state->bodyView() == "catalogue" && state->me() && !container->read(shopCatalogProvider).isLoading()
                   && !container->read(shopMeProvider).isLoading();
        }));
    }
    // Looks an item up by id in three tabs. The search selects those tabs as it goes, so a test
    // that cares about the selected tab must choose it after this call. An unknown id throws
    // instead of handing back an empty item that would make later checks misleading.
    ShopItem item(const QString& id) {
        for (const ShopSection& section : sectionsOf("phap-bao") + sectionsOf("dan-duoc") + sectionsOf("linh-thu"))
            for (const ShopItem& it : section.items)
                if (it.id == id)
                    return it;
        throw std::runtime_error("no item " + id.toStdString());
    }
    QList<ShopSection> sectionsOf(const QString& key) {
        state->selectTab(key);
        return state->selectedSections();
    }
    // Takes the way of a real tap: the card's view is worked out from the balance now shown, and
    // onItem decides from it what to do. The flow is awaited to its end, so its toasts and
    // questions can be checked on the next line.
    void tap(const QString& id) {
        const ShopItem it = item(id);
        await(state->onItem(it, shopItemView(it, state->shownBalance())));
    }
    // Bodies in the order sentTo() lists the requests, so comparing the whole list also catches an
    // extra request.
    QList<QJsonObject> bodiesTo(const QString& path) {
        QList<QJsonObject> bodies;
        for (const devservice::DevRequest& request : sentTo(path))
            bodies.append(request.jsonBody());
        return bodies;
    }

    bool breakNextToast = false;
    // Declared ahead of the container and the state, and so destroyed after them; the state was
    // given its address in open().
    Router router{shopTestRoutes()};
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<ShopScreenState> state;
    QStringList asked;
    QStringList toasts;
    std::deque<bool> answers;
};

// Three reasons not to sell: the price is too high, the item is owned, or the service gives its
// own reason. Each ends in a toast before any question is asked, which the empty asked list shows.
TEST_F(ShopScreenStateTest, ACardThatIsNoPurchaseToastsItsHint) {
    tap("kim-ngoc-ky-lan");
    EXPECT_EQ(toasts, QStringList{"Cần 9.000 linh thạch."});
    tap("thanh-phong-kiem");  // owned
    EXPECT_EQ(toasts.last(), "Bạn đã sở hữu vật phẩm này.");
    tap("thanh-loan");  // refused by the service although affordable
    EXPECT_EQ(toasts.last(), "Chỉ bán trong dịp lễ");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(sentTo("/shop/buy").isEmpty());
}

TEST_F(ShopScreenStateTest, ConfirmedPurchaseBuysTellsAndReloadsCancelledDoesNothing) {
    // No answer is queued, so the question is put and declined: nothing is sent and nothing is
    // told.
    tap("ho-than-ngoc");
    EXPECT_EQ(asked, QStringList{"Luyện hóa Hộ Thân Ngọc? | Tốn 800 linh thạch. | Xác nhận"});
    EXPECT_TRUE(sentTo("/shop/buy").isEmpty());
    EXPECT_TRUE(toasts.isEmpty());

    // SetUp has already loaded both, so the reload is measured against these counts and not
    // against zero.
    const qsizetype itemsBefore = sentTo("/shop/items").size();
    const qsizetype meBefore = sentTo("/shop/me").size();
    // An empty message from the service makes the flow use its own text with the item's title.
    service->script("POST", "/api/v1/shop/buy", DevReply::json(QJsonObject{{"message", ""}}), 1);
    answers = {true};
    tap("ho-than-ngoc");
    ASSERT_EQ(bodiesTo("/shop/buy"), (QList<QJsonObject>{{{"itemId", "ho-than-ngoc"}}}));
    EXPECT_EQ(toasts, QStringList{"Đã mua Hộ Thân Ngọc."});
    EXPECT_EQ(state->busyItemId(), "");
    ASSERT_TRUE(kxtest::runUntil([&] {
        return sentTo("/shop/items").size() == itemsBefore + 1 && sentTo("/shop/me").size() == meBefore + 1;
    }));
    // While it reloads, the last catalogue stays on screen.
    EXPECT_EQ(state->bodyView(), "catalogue");
}

TEST_F(ShopScreenStateTest, APurchaseShowsInTheKeptLeaderboardsOwnRow) {
    // The top list is kept (here by a watcher, as the "Top Cường Giả" tab does).
    std::optional<Leaderboard> board;
    // Values still loading are skipped, so board keeps the last finished list while a new one is
    // fetched.
    ProviderSubscription watching = container->listen(leaderboardProvider, [&](const AsyncValue<Leaderboard>& value) {
        if (!value.isLoading() && value.hasValue())
            board = value.value();
    });
    // Gives -1 while there is no list or no row of the user's own, which keeps "not there yet"
    // apart from a row with 0 items.
    auto ownItems = [&]() -> qsizetype {
        if (!board)
            return -1;
        // A positive itemCount wins; otherwise the listed items are counted.
        for (const LeaderboardEntry& entry : leaderboardDisplayRows(*board))
            if (entry.isMe)
                return entry.itemCount > 0 ? entry.itemCount : entry.items.size();
        return -1;
    };
    ASSERT_TRUE(kxtest::runUntil([&] { return ownItems() >= 0; }));
    const qsizetype before = ownItems();

    answers = {true};
    tap("ho-than-ngoc");
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(kxtest::runUntil([&] { return ownItems() == before + 1; }))
        << "the user's row still shows " << ownItems() << " items";
}

TEST_F(ShopScreenStateTest, ConflictAsksToRetryAndOtherRefusalsToastAndReload) {
    service->script("POST", "/api/v1/shop/buy", DevReply::error(409, "CONFLICT", "trùng"), 1);
    // The first yes confirms the purchase, the second agrees to try again after the conflict. That
    // makes two requests, the refused one and the repeat.
    answers = {true, true};
    tap("tu-linh-dan");
    EXPECT_EQ(asked.last(), "Giao dịch bị trùng | Giao dịch bị trùng, hãy thử lại. | Thử lại");
    EXPECT_EQ(sentTo("/shop/buy").size(), 2);
    EXPECT_EQ(toasts.size(), 1);  // the second attempt's own message
    EXPECT_EQ(state->busyItemId(), "");

    loaded();
    // Counted after loaded(), so the reload caused by the purchase above is not mistaken for the
    // one expected below.
    const qsizetype itemsBefore = sentTo("/shop/items").size();
    service->script("POST", "/api/v1/shop/buy", DevReply::error(403, "NOT_ENOUGH_TUVI", "thiếu"), 1);
    answers = {true};
    tap("tu-linh-dan");
    // A code the shop knows gets the shop's own sentence; the service's "thiếu" is not shown.
    EXPECT_EQ(toasts.last(), "Bạn chưa đủ tu vi để mua vật phẩm này.");
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo("/shop/items").size() == itemsBefore + 1; }));

    // Refused without a reload.
    loaded();
    const qsizetype itemsNow = sentTo("/shop/items").size();
    // A general failure is different on both counts: the service's message is shown as it is, and
    // the catalogue is left alone.
    service->script("POST", "/api/v1/shop/buy", DevReply::error(500, "INTERNAL", "Máy chủ bận"), 1);
    answers = {true};
    tap("tu-linh-dan");
    EXPECT_EQ(toasts.last(), "Máy chủ bận");
    // The condition is never true, so this simply gives an unwanted reload 50 ms to show itself.
    kxtest::runUntil([] { return false; }, 50);
    EXPECT_EQ(sentTo("/shop/items").size(), itemsNow);
}

TEST_F(ShopScreenStateTest, OneBusyItemAtATime) {
    DevReply slow = DevReply::json(QJsonObject{{"message", "Xong."}});
    slow.delayMs = 300;
    service->script("POST", "/api/v1/shop/buy", slow, 1);
    // Two yeses stand ready, so a second purchase that got through would really be sent and not be
    // stopped by a missing answer.
    answers = {true, true};
    const ShopItem first = item("tu-linh-dan");
    // Started but not awaited: the coroutine runs up to its first wait, so the item is already
    // busy on the next line. Calling buy() directly also skips the question, which is why asked
    // must stay empty to the end.
    QCoro::Task<> buying = state->buy(first);
    EXPECT_EQ(state->busyItemId(), "tu-linh-dan");
    // A second purchase and a wear change while busy are ignored.
    tap("ho-than-ngoc");
    await(state->toggle(state->me()->inventory.first()));
    // The slow reply has to be awaited before the counts, since its toast and the clearing of the
    // busy item come after it.
    await(std::move(buying));
    EXPECT_EQ(sentTo("/shop/buy").size(), 1);
    EXPECT_TRUE(sentTo("/shop/use").isEmpty());
    EXPECT_EQ(asked.size(), 0);
    EXPECT_EQ(toasts, QStringList{"Xong."});
    EXPECT_EQ(state->busyItemId(), "");
}

TEST_F(ShopScreenStateTest, WearingTogglesAndAFailureOfAnyKindClearsTheBusyItem) {
    InventoryItem worn;
    // There is no break, so with several worn items the last one is taken.
    for (const InventoryItem& owned : state->me()->inventory)
        if (owned.equipped)
            worn = owned;
    ASSERT_FALSE(worn.id.isEmpty());
    await(state->toggle(worn));
    EXPECT_EQ(bodiesTo("/shop/use").last(), (QJsonObject{{"itemId", worn.id}, {"equipped", false}}));
    EXPECT_EQ(toasts.last(), "Đã tháo " + worn.title + ".");
    // worn is a copy that toggle() does not change. The request asks for the opposite of the
    // copy's flag, so it is flipped by hand to get the item put on again.
    worn.equipped = false;
    await(state->toggle(worn));
    EXPECT_EQ(bodiesTo("/shop/use").last(), (QJsonObject{{"itemId", worn.id}, {"equipped", true}}));
    EXPECT_EQ(toasts.last(), "Đã mặc " + worn.title + ".");

    // A refusal of the service is told in the shop's words.
    service->script("POST", "/api/v1/shop/use", DevReply::error(404, "NOT_OWNED", "không có"), 1);
    await(state->toggle(worn));
    EXPECT_EQ(toasts.last(), "Bạn chưa sở hữu vật phẩm này.");
    EXPECT_EQ(state->busyItemId(), "");

    // Any other failure ends at the flow: the busy item cleared, the generic text.
    breakNextToast = true;
    // The service accepts this change; it is the success toast that throws, inside the flow.
    await(state->toggle(worn));
    EXPECT_EQ(state->busyItemId(), "");
    EXPECT_EQ(toasts.last(), "Có lỗi xảy ra, thử lại sau.");
    // The changes above may have started a reload, and the tap below needs a settled catalogue.
    loaded();
    breakNextToast = true;
    answers = {true};
    tap("tu-linh-dan");
    EXPECT_EQ(state->busyItemId(), "");
    EXPECT_EQ(toasts.last(), "Có lỗi xảy ra, thử lại sau.");
    // Taken off, put on, not owned, and the generic text twice; the two toasts that threw were
    // never recorded.
    EXPECT_EQ(toasts.size(), 5);
}

TEST_F(ShopScreenStateTest, AFailedReloadShowsTheErrorAndTheBalanceStays) {
    const std::optional<ShopBalance> before = state->shownBalance();
    service->script("GET", "/api/v1/shop/items", DevReply::error(500, "INTERNAL", "Hỏng"), 1);
    service->script("GET", "/api/v1/shop/me", DevReply::error(500, "INTERNAL", "Hỏng"), 1);
    state->refresh();
    ASSERT_TRUE(kxtest::runUntil([&] { return state->bodyView() == "error"; }));
    EXPECT_EQ(state->errorTitle(), "Không tải được Tụ Bảo Các");
    EXPECT_EQ(state->errorMessage(), "Hỏng");
    // One request from SetUp and one from refresh() make 2. The count is checked too, because
    // isLoading() alone could be false before the reload has begun.
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo("/shop/me").size() >= 2 && !container->read(shopMeProvider).isLoading(); }));
    EXPECT_EQ(state->statusView(), "cards");
    // The last known balance outlives the failed reload, although the body has changed to the
    // error.
    EXPECT_EQ(state->shownBalance(), before);
}

TEST_F(ShopScreenStateTest, AnotherUserLoadsAfreshAndSignedOutHasNoBag) {
    container->notifier(signedInUserIdProvider).set(QStringLiteral("u-2000"));
    // Unlike a reload for the same user, a change of user takes the old catalogue off the screen
    // at once.
    EXPECT_EQ(state->bodyView(), "loading");
    loaded();
    // The bag's tab is chosen on purpose: it disappears on signing out, and the selection has to
    // fall back to "phap-bao".
    state->selectTab("__inventory");
    signOut();
    container->notifier(signedInUserIdProvider).set(std::nullopt);
    ASSERT_TRUE(kxtest::runUntil([&] { return state->bodyView() == "catalogue"; }));
    EXPECT_EQ(state->statusView(), "login");
    EXPECT_EQ(state->shownBalance(), std::nullopt);
    EXPECT_EQ(state->selectedKey(), "phap-bao");
    for (const QVariant& tab : state->tabs())
        EXPECT_NE(tab.toMap().value("key"), "__inventory");
}

TEST_F(ShopScreenStateTest, SwipingAndTheWayBack) {
    state->selectTab("linh-thu");
    // The threshold is 350: a swipe of -349 leaves the tab, -350 goes to the next. A longer one of
    // -900 still moves a single tab, and on the last tab it does nothing. Positive distances go
    // the other way.
    state->swipeEnded(-349);
    EXPECT_EQ(state->selectedKey(), "linh-thu");
    state->swipeEnded(-350);
    EXPECT_EQ(state->selectedKey(), "__inventory");
    state->swipeEnded(-900);
    EXPECT_EQ(state->selectedKey(), "__top");
    state->swipeEnded(-900);
    EXPECT_EQ(state->selectedKey(), "__top");
    state->swipeEnded(400);
    EXPECT_EQ(state->selectedKey(), "__inventory");

    state->back();  // nothing to pop
    EXPECT_EQ(router.location(), "/tai-khoan");
    // This time the shop lies on top of the account page, so back() has a page to pop. It ends at
    // the same place as the fallback above.
    router.push("/tu-bao-cac");
    state->back();
    EXPECT_EQ(router.location(), "/tai-khoan");
}

}  // namespace

// The requirement row is there only for an item that asks for a realm; an item anyone
// may buy shows its price alone rather than an empty "Yêu cầu tu vi".
TEST(ShopItemDetails, TheRequirementRowOnlyWhenTheItemHasOne) {
    struct Case {
        QString realm;
        qint64 tuvi;
        bool hasRequirement;
    };
    // The last case holds blanks only, which must count as no realm just like an empty string.
    const QList<Case> cases{
        {QStringLiteral("Trúc Cơ"), 1200, true},
        {QString(), 0, false},
        {QStringLiteral("  "), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.realm.toStdString());
        kx::ShopItem item;
        item.price = 1500;
        item.requiredRealm = c.realm;
        item.requiredTuvi = c.tuvi;
        EXPECT_EQ(kx::shopItemHasRequirement(item), c.hasRequirement);
        const QVariantList details = kx::shopItemDetails(item);
        // The price row always comes first. This must be an ASSERT, because at(1) below is out of
        // range when the second row is missing.
        ASSERT_EQ(details.size(), c.hasRequirement ? 2 : 1);
        EXPECT_EQ(details.at(0).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Linh thạch"));
        EXPECT_EQ(details.at(0).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("1.500"));
        if (c.hasRequirement) {
            EXPECT_EQ(details.at(1).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Yêu cầu tu vi"));
            // The row's value is the realm by itself; the 1200 of requiredTuvi does not appear in
            // it.
            EXPECT_EQ(details.at(1).toMap().value(QStringLiteral("value")).toString(), c.realm);
        }
    }
}
