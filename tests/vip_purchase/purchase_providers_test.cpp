// The purchase providers: purchase and shop switches from the configuration, checkout
// pages opened only on the gateway, and the pending payment against the stand-in service.
#include "../account_data/account_service_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/session/signed_in_user_id.h"
#include "data/repositories/account_providers.h"
#include "services/vip/purchase_providers.h"

#include <stdexcept>

namespace {

using namespace kx;
using devservice::DevReply;
using kxtest::await;

// Both switches are read from the one configuration value. A configuration that hasn't arrived
// counts the same as one with everything off, so nothing opens while it loads.
TEST(PurchaseSwitches, FollowTheConfiguration) {
    struct Case {
        std::optional<ConfigFeatures> features;
        // An empty block means that buying is allowed; a value gives the reason why it isn't.
        std::optional<PurchaseBlock> block;
        bool shop;
    };
    ConfigFeatures both;
    both.payments = true;
    both.shop = true;
    const Case cases[] = {
        {std::nullopt, PurchaseBlock::flagOff, false},  // still loading
        {ConfigFeatures{}, PurchaseBlock::flagOff, false},
        {both, std::nullopt, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own container, so no provider value computed from the previous
        // configuration can linger.
        ProviderContainer container({configFeaturesProvider.overrideWithValue(c.features)});
        EXPECT_EQ(container.read(purchaseBlockProvider), c.block);
        EXPECT_EQ(container.read(shopEnabledProvider), c.shop);
    }
}

// An address must be https on the default port, carry no user name or password, and have a host
// that equals a gateway entry or ends in a dot plus that entry. Case in the host doesn't matter.
// Hence "evilgateway.example" fails for want of the dot, and "gateway.example.other.test" because
// the entry isn't at its end.
TEST(CheckoutAddress, OpensOnlyOnTheGateway) {
    const QStringList gateway{"gateway.example"};
    struct Case {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://pay.gateway.example/web/KV1", true},
        {"https://GATEWAY.example:443/web/KV1", true},
        {"http://pay.gateway.example/web/KV1", false},
        {"https://pay.gateway.example:8443/web/KV1", false},
        {"https://user:pw@pay.gateway.example/web/KV1", false},
        {"https://gateway.example.other.test/web/KV1", false},
        {"https://evilgateway.example/web/KV1", false},
        {"", false},
    };
    for (const Case& c : cases) {
        QList<QUrl> opened;
        // The coroutine reads its capture through the lambda object, so opener has to outlive the
        // task. Awaiting within the same loop turn ensures that.
        UrlLauncher opener = [&opened](QUrl url) -> QCoro::Task<bool> {
            opened.append(url);
            co_return true;
        };
        EXPECT_EQ(await(openCheckoutUrl(c.address, opener, gateway)), c.opens) << c.address;
        // The launcher is counted as well as the result, so an address that is refused only after
        // being opened would fail here.
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address;
    }

    const QString good = "https://pay.gateway.example/web/KV1";
    // The co_return after the throw is never reached, but it makes the lambda a coroutine, so the
    // error comes out when the task is awaited and not at the call.
    UrlLauncher throwing = [](QUrl) -> QCoro::Task<bool> {
        throw std::runtime_error("no browser");
        co_return true;
    };
    // A launcher that throws and one that answers false look the same to the caller: a plain
    // false, with no exception to handle.
    EXPECT_FALSE(await(openCheckoutUrl(good, throwing, gateway)));
    UrlLauncher refusing = [](QUrl) -> QCoro::Task<bool> { co_return false; };
    EXPECT_FALSE(await(openCheckoutUrl(good, refusing, gateway)));
    // A build that names no gateway opens nothing.
    int calls = 0;
    // This launcher would answer true, so the false below can only come from the empty gateway
    // list.
    UrlLauncher counting = [&calls](QUrl) -> QCoro::Task<bool> {
        ++calls;
        co_return true;
    };
    EXPECT_FALSE(await(openCheckoutUrl(good, counting, {})));
    EXPECT_EQ(calls, 0);
}

// Payment and VIP repositories run over the client of the base fixture, so the notifier's calls
// really go to the service and can be scripted or counted there.
class PendingPaymentTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        // The base goes first because the repositories below take its client.
        AccountServiceTest::SetUp();
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            paymentRepositoryProvider.overrideWithValue(std::make_shared<PaymentRepository>(client)),
            vipRepositoryProvider.overrideWithValue(std::make_shared<VipRepository>(client))});
        signIn("u-1001");
    }
    // Passing nullopt signs the user out.
    void signIn(std::optional<QString> id) { container->notifier(signedInUserIdProvider).set(std::move(id)); }
    std::optional<PendingPayment> pending() { return container->read(pendingPaymentProvider); }
    PendingPaymentNotifier& notifier() { return container->notifier(pendingPaymentProvider); }

    std::unique_ptr<ProviderContainer> container;
};

TEST_F(PendingPaymentTest, KeepsTheStonesOfTheSamePlanAndGoesWithTheUser) {
    EXPECT_EQ(pending(), std::nullopt);
    // The stones are given only in this first call, so the later checks can tell carried-over
    // stones from newly passed ones.
    const PaymentCreateResult first = await(notifier().create(6, 150));
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->order, first);
    EXPECT_EQ(pending()->linhthach, 150);
    EXPECT_EQ(first.checkoutUrl, "https://pay.gateway.example/web/" + first.orderCode);

    // The same plan again: the service hands back the waiting order, the stones stay.
    const PaymentCreateResult again = await(notifier().create(6));
    EXPECT_EQ(again.orderCode, first.orderCode);
    EXPECT_EQ(pending()->linhthach, 150);

    // Another plan: no stones carried over.
    const PaymentCreateResult other = await(notifier().create(1));
    EXPECT_NE(other.orderCode, first.orderCode);
    EXPECT_EQ(pending()->order.orderCode, other.orderCode);
    // Stones belong to a plan: keeping the 150 from the six-month order would attach them to a
    // one-month one.
    EXPECT_EQ(pending()->linhthach, std::nullopt);

    // A refused creation changes nothing.
    service->script("POST", "/api/v1/payments/create",
                    DevReply::error(429, "RATE_LIMITED", "Chậm lại", {{"retryAfterSec", 61}}), 1);
    // The pending payment is replaced only after a creation succeeds. Neither this 429 nor the
    // failing request for 3 months may touch the order or its plan.
    EXPECT_THROW(await(notifier().create(12, 360)), ApiException);
    EXPECT_EQ(pending()->order.orderCode, other.orderCode);
    EXPECT_THROW(await(notifier().create(3)), std::exception);
    EXPECT_EQ(pending()->order.orderCode, other.orderCode);

    signIn(std::nullopt);
    EXPECT_EQ(pending(), std::nullopt);
    // Signing in again as the same user doesn't bring the payment back: it was dropped at
    // sign-out, not hidden.
    signIn("u-1001");
    EXPECT_EQ(pending(), std::nullopt);

    await(notifier().create(6));
    notifier().clear();
    EXPECT_EQ(pending(), std::nullopt);
}

TEST_F(PendingPaymentTest, AnOrderAnsweredAfterTheUserChangedIsNotKept) {
    DevReply slow = DevReply::json(QJsonObject{{"orderCode", "KV-SLOW"}, {"amount", 59000}, {"months", 1}});
    // The delay leaves time to change the user while the answer is still outstanding.
    slow.delayMs = 300;
    service->script("POST", "/api/v1/payments/create", slow, 1);
    QCoro::Task<PaymentCreateResult> creating = notifier().create(1, 20);
    // The user may change only after the request has gone out. Changing earlier would test a
    // creation started for the new user instead.
    ASSERT_TRUE(kxtest::runUntil([&] { return !sentTo("/payments/create").isEmpty(); }));
    signIn("u-2000");
    EXPECT_EQ(pending(), std::nullopt);
    EXPECT_EQ(await(std::move(creating)).orderCode, "KV-SLOW");  // the caller still hears of it
    // Checked again after the answer has arrived, since that is the moment when a late order could
    // land in the new user's state.
    EXPECT_EQ(pending(), std::nullopt);
}

TEST_F(PendingPaymentTest, VipSnapshotIsFetchedAgainForAnotherUser) {
    // The subscription is held to the end of the test so that the provider stays in use while the
    // event loop runs.
    auto subscription = container->listen(buyVipStatusProvider, [](const AsyncValue<VipSnapshot>&) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(buyVipStatusProvider).hasValue(); }));
    EXPECT_EQ(container->read(buyVipStatusProvider).value().plans.size(), 3);
    EXPECT_EQ(sentTo("/vip/status").size(), 1);
    signIn("u-2000");
    container->read(buyVipStatusProvider);
    // A second request is the proof: showing the first user's snapshot to u-2000 would need none.
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo("/vip/status").size() == 2; }));
}

}  // namespace
