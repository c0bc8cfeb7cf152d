// The shop providers against the stand-in service: nothing asked while signed out, both
// fetched again for another user, dropped when nobody watches.
#include "../account_data/account_service_fixture.h"
#include "core/session/signed_in_user_id.h"
#include "data/repositories/account_providers.h"
#include "services/shop/shop_providers.h"

namespace {

using namespace kx;

class ShopProvidersTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{shopRepositoryProvider.overrideWithValue(std::make_shared<ShopRepository>(client))});
    }
    void signIn(std::optional<QString> id) { container->notifier(signedInUserIdProvider).set(std::move(id)); }

    std::unique_ptr<ProviderContainer> container;
};

TEST_F(ShopProvidersTest, SignedOutAsksNothingAndAnotherUserFetchesAgain) {
    // Both subscriptions last to the end of the test, so a further request comes from the change
    // of user and not from a dropped provider.
    auto me = container->listen(shopMeProvider, [](const AsyncValue<std::optional<ShopMe>>&) {});
    auto catalog = container->listen(shopCatalogProvider, [](const AsyncValue<ShopCatalog>&) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(shopMeProvider).hasValue(); }));
    EXPECT_EQ(container->read(shopMeProvider).value(), std::nullopt);
    EXPECT_TRUE(sentTo("/shop/me").isEmpty());

    signIn("u-1001");
    // The signed-out empty optional already counts as a value, so hasValue() alone could pass
    // before the user's state has arrived.
    ASSERT_TRUE(kxtest::runUntil([&] {
        const AsyncValue<std::optional<ShopMe>> value = container->read(shopMeProvider);
        return value.hasValue() && value.value().has_value();
    }));
    EXPECT_FALSE(container->read(shopMeProvider).value()->inventory.isEmpty());
    // The catalogue is fetched signed out as well: one request then and one for u-1001 make 2, and
    // u-2000 brings the third.
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo("/shop/items").size() == 2; }));

    signIn("u-2000");
    container->read(shopMeProvider);
    container->read(shopCatalogProvider);
    ASSERT_TRUE(kxtest::runUntil([&] { return sentTo("/shop/me").size() == 2 && sentTo("/shop/items").size() == 3; }));
}

TEST_F(ShopProvidersTest, AFailureIsTheProvidersErrorAndUnwatchedIsDropped) {
    signIn("u-1001");
    service->script("GET", "/api/v1/shop/me", devservice::DevReply::error(500, "INTERNAL", "Hỏng"), 1);
    {
        auto me = container->listen(shopMeProvider, [](const AsyncValue<std::optional<ShopMe>>&) {});
        ASSERT_TRUE(kxtest::runUntil([&] { return container->read(shopMeProvider).hasError(); }));
    }
    // Nobody watches any more: the next page fetches afresh.
    kxtest::runUntil([] { return false; }, 50);
    auto me = container->listen(shopMeProvider, [](const AsyncValue<std::optional<ShopMe>>&) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(shopMeProvider).hasValue(); }));
    // The failed request and the fresh one; a kept provider would still hold the error and stay at
    // 1.
    EXPECT_EQ(sentTo("/shop/me").size(), 2);
}

}  // namespace
