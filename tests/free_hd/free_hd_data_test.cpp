// The free HD catalogue over the stand-in service: the repository's requests, the gate and
// its latch, the paged lists, the home row, and the engine the watch screens play with.
#include "../catalog/catalog_service_fixture.h"
#include "../player_blocks/status_engine_fake.h"
#include "app/app_shell_state.h"
#include "core/config/config_features_provider.h"
#include "core/layout/form_factor.h"
#include "core/network/api_exception.h"
#include "devservice/free_hd_routes.h"
#include "features/free_hd/data/free_hd_player_providers.h"
#include "services/free_hd/free_hd_providers.h"
#include "services/free_hd/free_hd_enabled.h"
#include "services/free_hd/free_hd_home_row.h"
#include "services/player/apple/mobile_mpv_player.h"
#include "services/player/desktop_player_engine_provider.h"
#include "services/player/native_player_engine.h"
#include "services/player/shared_player_controller.h"
#include "qt_printers.h"
#include "ui/nav/nav_destination.h"

#include <QDir>
#include <QFile>

namespace {

using kx::FreeHdCard;
using kx::FreeHdQuery;

const QString listPath = QStringLiteral("/api/v1/hoat-hinh");

// The switch lives in two places, the field and the flags map, and both are set so that they
// agree. A ConfigFeatures without the map entry is a different case, the absent flag in TheGate.
kx::ConfigFeatures freeHdFlag(bool on) {
    kx::ConfigFeatures features;
    features.hoatHinh = on;
    features.flags.insert(QStringLiteral("hoatHinh"), on);
    return features;
}

QJsonObject freeHdCardJson(const QString& slug, const QString& name = QStringLiteral("Tên")) {
    return {{QStringLiteral("slug"), slug}, {QStringLiteral("name"), name}};
}

// The total is independent of the cards given: 50 with two cards makes the list believe that more
// pages follow.
devservice::DevReply freeHdPage(const QList<QJsonObject>& cards, int page, int total) {
    QJsonArray items;
    for (const QJsonObject& card : cards)
        items.append(card);
    return devservice::DevReply::json(QJsonObject{
        {QStringLiteral("items"), items}, {QStringLiteral("page"), page}, {QStringLiteral("limit"), 24}, {QStringLiteral("total"), total}});
}

// The code in this answer is what closes the section; a 500 with another code is shown as an
// ordinary error.
devservice::DevReply freeHdOffReply() {
    return devservice::DevReply::error(503, QStringLiteral("HOAT_HINH_TAT"), QStringLiteral("Tắt"));
}

// The shell state finds the container as the app's global one while this lives.
struct FreeHdGlobalContainer {
    // Must be declared before the shell state that looks the container up, and destroyed before
    // the container, so that no dangling global is left behind.
    explicit FreeHdGlobalContainer(kx::ProviderContainer* container) { kx::ProviderContainer::setGlobal(container); }
    ~FreeHdGlobalContainer() { kx::ProviderContainer::setGlobal(nullptr); }
};

// Asks the shell afresh on each call, so it can be polled while the shell catches up with a
// change.
bool shellOffersFreeHd(const kx::AppShellState& shell) {
    for (const kx::KxNavDestination& destination : kx::fromVariantList(shell.desktopDestinations())) {
        if (destination.id == u"freeHd")
            return true;
    }
    return false;
}

QStringList slugsOf(const QList<FreeHdCard>& cards) {
    QStringList slugs;
    for (const FreeHdCard& card : cards)
        slugs.append(card.slug);
    return slugs;
}

class FreeHdDataTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        // The base goes first, because the routes are added to the service it sets up.
        CatalogServiceTest::SetUp();
        devservice::addFreeHdRoutes(*service);
    }
    // Lets the container and what it holds go while the service and client of the base still
    // exist.
    void TearDown() override { container.reset(); }

    // A container over the service client; the configuration's switches as given.
    void makeContainer(std::optional<kx::ConfigFeatures> features, std::vector<kx::Override> more = {}) {
        // No features at all stands for a configuration that has not arrived. Calling this again
        // replaces the earlier container together with any state it had latched.
        std::vector<kx::Override> overrides{kx::apiClientProvider.overrideWithValue(client),
                                            kx::configFeaturesProvider.overrideWithValue(features)};
        overrides.insert(overrides.end(), more.begin(), more.end());
        container = std::make_unique<kx::ProviderContainer>(std::move(overrides));
    }

    std::shared_ptr<kx::FreeHdRepository> repository() { return container->read(kx::freeHdRepositoryProvider); }

    template <typename P>
    auto settled(const P& provider) {
        // Runs the event loop until the load is over. A wait that runs out is recorded as a
        // failure and the state is returned anyway, so callers check hasValue before using it.
        EXPECT_TRUE(kxtest::runUntil([&] { return !container->read(provider).isLoading(); }));
        return container->read(provider);
    }

    // The list's state once its latest load is over.
    kx::PagedState<FreeHdCard> listSettled(const FreeHdQuery& query) {
        EXPECT_TRUE(kxtest::runUntil([&] {
            const auto state = container->read(kx::freeHdListProvider(query));
            // First loads and further pages have separate flags, and both must be down before the
            // items can be trusted to be complete.
            return !state.loading && !state.loadingMore;
        }));
        return container->read(kx::freeHdListProvider(query));
    }

    std::unique_ptr<kx::ProviderContainer> container;
};

TEST_F(FreeHdDataTest, RepositoryRequestsGoOutAsTheServiceReadsThem) {
    makeContainer(std::nullopt);
    signIn();  // a stored token is still not sent
    // The spaces around the title are deliberate: the service must receive "Sương Mai" without
    // them, as checked below.
    const kx::Paged<FreeHdCard> first = kxtest::await(repository()->list(FreeHdQuery{QStringLiteral(" Sương Mai "), false}, 1));
    ASSERT_EQ(first.items.size(), 1);
    EXPECT_EQ(first.items[0].slug, "kiem-anh-suong-mai-ban-mien-phi");
    EXPECT_EQ(first.items[0].country, kx::FreeHdCountry::china);
    EXPECT_TRUE(first.items[0].thumb->startsWith(base + "/media/posters/"));
    EXPECT_EQ(first.limit, 24);
    // A blank search is no search. Page 2 at 12 per page covers titles 13 to 24 of the 40, so it
    // is full.
    const kx::Paged<FreeHdCard> all = kxtest::await(repository()->list(FreeHdQuery{QStringLiteral("   "), true}, 2, 12));
    EXPECT_EQ(all.items.size(), 12);
    EXPECT_EQ(all.total, 40);
    // The second request must leave q out altogether instead of sending it empty.
    EXPECT_EQ(queryKeysTo(listPath), (QList<QStringList>{{"q", "page", "limit"}, {"page", "limit"}}));
    EXPECT_EQ(service->requestsTo(listPath)[0].queryValue("q"), "Sương Mai");

    const kx::FreeHdDetail detail = kxtest::await(repository()->detail(QStringLiteral("hanh-gia-van-tap")));
    ASSERT_EQ(detail.servers.size(), 2);
    // The uneven lengths matter below: episode 120 exists on the first server only.
    EXPECT_EQ(detail.servers[0].episodes.size(), 120);
    EXPECT_EQ(detail.servers[1].episodes.size(), 100);
    // Episodes that could not be loaded do not fail the call; the detail arrives with a mark on
    // it.
    EXPECT_TRUE(kxtest::await(repository()->detail(QStringLiteral("thien-khuyet-loi-ngoc"))).episodesError);

    // Episode 120 is the last one, so there is a previous key but no next.
    const kx::FreeHdPlay play = kxtest::await(repository()->episode(QStringLiteral("hanh-gia-van-tap"), QStringLiteral("120")));
    EXPECT_EQ(play.prev, "119");
    EXPECT_EQ(play.next, std::nullopt);
    ASSERT_EQ(play.sources.size(), 2);  // the shorter server has no episode 120
    EXPECT_EQ(play.sources[0].kind, kx::FreeHdSourceKind::m3u8);
    EXPECT_EQ(play.sources[1].url, "https://embed.test/nhung/hanh-gia-van-tap-120");

    // A slug with a space and a slash stays one segment; the service knows no such title.
    const kx::ApiException missing = apiErrorOf(repository()->detail(QStringLiteral("a b/c")));
    EXPECT_EQ(missing.code(), "NOT_FOUND");
    EXPECT_EQ(missing.message(), "Không tìm thấy phim");
    // An unescaped slash would split the slug in two, and two segments after the list path are how
    // an episode is asked for.
    EXPECT_EQ(service->requestLog().last().rawPath, "/api/v1/hoat-hinh/a%20b%2Fc");
    // One past the last episode of a known title gives a different code from an unknown title.
    EXPECT_EQ(apiErrorOf(repository()->episode(QStringLiteral("hanh-gia-van-tap"), QStringLiteral("121"))).code(),
              "EPISODE_NOT_FOUND");

    // Covers every request above, the refused ones included, although the test signed in at the
    // start.
    for (const devservice::DevRequest& request : service->requestLog())
        EXPECT_FALSE(request.hasHeader("authorization")) << request.path.toStdString();
}

TEST_F(FreeHdDataTest, TheServiceSwitchesTheSectionOffThroughItsFile) {
    // A temporary folder gets a copy of the sample with the one switch turned on, so the shared
    // sample file stays as it is.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QFile sample(devservice::sampleDataDir() + QStringLiteral("/free_hd.json"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QJsonObject file = QJsonDocument::fromJson(sample.readAll()).object();
    file.insert(QStringLiteral("tat"), true);
    QFile copy(data.filePath(QStringLiteral("free_hd.json")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(QJsonDocument(file).toJson());
    // Closing writes out what QFile still buffers, before the second service can read the file.
    copy.close();
    devservice::DevService off({data.path(), kxtest::testTls().keysDir});
    devservice::addFreeHdRoutes(off);
    // Port 0 lets the system pick a free one; a returned 0 means that listening failed.
    ASSERT_NE(off.listen(0), 0);
    // Set before any request goes out, so that all three calls reach the second service.
    base = off.origin();
    makeContainer(freeHdFlag(true));
    const kx::ApiException errors[] = {apiErrorOf(repository()->list(FreeHdQuery{})),
                                       apiErrorOf(repository()->detail(QStringLiteral("hanh-gia-van-tap"))),
                                       apiErrorOf(repository()->episode(QStringLiteral("hanh-gia-van-tap"), QStringLiteral("1")))};
    for (const kx::ApiException& error : errors) {
        EXPECT_EQ(error.code(), "HOAT_HINH_TAT");
        EXPECT_EQ(error.statusCode(), 503);
    }
    // The flag says on, but the service's own answer outweighs it.
    EXPECT_FALSE(container->read(kx::freeHdEnabledProvider));
}

TEST_F(FreeHdDataTest, TheGate) {
    // The gate stays open while something is unknown: no configuration, no device kind or no flag.
    // Only a flag that is plainly off or a TV closes it.
    const struct {
        const char* what;
        std::optional<kx::ConfigFeatures> features;
        std::optional<kx::DeviceKind> device;
        bool enabled;
    } cases[] = {
        {"no configuration yet", std::nullopt, kx::DeviceKind::desktop, true},
        {"no device kind supplied", freeHdFlag(true), std::nullopt, true},
        {"the flag absent", kx::ConfigFeatures{}, kx::DeviceKind::desktop, true},
        {"the flag off", freeHdFlag(false), kx::DeviceKind::desktop, false},
        {"a TV, whatever the flag", freeHdFlag(true), kx::DeviceKind::tv, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<kx::Override> device;
        // Without a kind nothing is overridden, which leaves the provider in its unsupplied state.
        if (c.device)
            device.push_back(kx::deviceKindProvider.overrideWithValue(*c.device));
        makeContainer(c.features, device);
        EXPECT_EQ(container->read(kx::freeHdEnabledProvider), c.enabled);
    }
}

TEST_F(FreeHdDataTest, OneOffAnswerClosesTheSectionForTheRunAndEmptiesTheRow) {
    makeContainer(freeHdFlag(true), {kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop)});
    // Declared before the shell and so destroyed after it, which keeps the global container in
    // place for the shell's whole life.
    const FreeHdGlobalContainer global(container.get());
    auto shell = std::make_unique<kx::AppShellState>();
    EXPECT_TRUE(shellOffersFreeHd(*shell));
    // Held for the rest of the test, so the row is still being watched when the section closes.
    auto row = container->listen(kx::freeHdHomeRowProvider, [](const auto&) {});
    const auto filled = settled(kx::freeHdHomeRowProvider);
    ASSERT_TRUE(filled.hasValue()) << filled.errorMessage().toStdString();
    EXPECT_EQ(filled.value().size(), 12);
    EXPECT_EQ(queryKeysTo(listPath), (QList<QStringList>{{"page", "limit"}}));
    // The row asks for just the twelve cards it shows, not a full page of 24.
    EXPECT_EQ(service->requestsTo(listPath)[0].queryValue("limit"), "12");

    // Scripted for one reply only; after it the service answers normally again, which the end of
    // the test relies on. The answer goes to a detail request, not to the row, to show that the
    // latch is shared.
    service->script("GET", QStringLiteral("/api/v1/hoat-hinh/hanh-gia-van-tap"), freeHdOffReply(), 1);
    EXPECT_EQ(apiErrorOf(repository()->detail(QStringLiteral("hanh-gia-van-tap"))).code(), "HOAT_HINH_TAT");
    EXPECT_TRUE(container->read(kx::freeHdOffProvider));
    EXPECT_FALSE(container->read(kx::freeHdEnabledProvider));
    // The row must turn into an empty value, not an error, and it does so in its own time, hence
    // the wait.
    EXPECT_TRUE(kxtest::runUntil([&] {
        const auto value = container->read(kx::freeHdHomeRowProvider);
        return value.hasValue() && !value.isLoading() && value.value().isEmpty();
    }));
    EXPECT_TRUE(kxtest::runUntil([&] { return !shellOffersFreeHd(*shell); }));
    // The service answering again, and the flag still on, open nothing.
    EXPECT_NO_THROW(kxtest::await(repository()->detail(QStringLiteral("hanh-gia-van-tap"))));
    // Invalidating computes the gate again, yet it stays shut, because the off mark is kept apart
    // from the gate and lasts as long as the container.
    container->invalidate(kx::freeHdEnabledProvider);
    EXPECT_FALSE(container->read(kx::freeHdEnabledProvider));
}

TEST_F(FreeHdDataTest, TheHomeRowKeepsNamedTitlesAndSwallowsOnlyTheOffAnswer) {
    makeContainer(freeHdFlag(true));
    // Of four cards one has no slug and one no name. Both must go, which leaves "a" and "c" in
    // their order.
    service->script("GET", listPath,
                    freeHdPage({freeHdCardJson("a"), freeHdCardJson("", "Không slug"), freeHdCardJson("b", ""),
                                freeHdCardJson("c")},
                               1, 4),
                    1);
    auto row = container->listen(kx::freeHdHomeRowProvider, [](const auto&) {});
    const auto kept = settled(kx::freeHdHomeRowProvider);
    ASSERT_TRUE(kept.hasValue());
    EXPECT_EQ(slugsOf(kept.value()), (QStringList{"a", "c"}));

    // Each script has to be in place before invalidate, which makes the row ask again and take
    // that reply.
    service->script("GET", listPath, devservice::DevReply::error(500, QStringLiteral("INTERNAL"), QStringLiteral("Lỗi")), 1);
    container->invalidate(kx::freeHdHomeRowProvider);
    const auto failed = settled(kx::freeHdHomeRowProvider);
    // An ordinary failure must stay visible; only the off answer further down turns into an empty
    // row.
    EXPECT_TRUE(failed.showsError());

    service->script("GET", listPath, freeHdOffReply(), 1);
    container->invalidate(kx::freeHdHomeRowProvider);
    EXPECT_TRUE(kxtest::runUntil([&] {
        const auto value = container->read(kx::freeHdHomeRowProvider);
        return value.showsData() && value.value().isEmpty();
    }));
    EXPECT_TRUE(container->read(kx::freeHdOffProvider));
}

TEST_F(FreeHdDataTest, PhonePagesAppendEachTitleOnceDesktopPagesReplace) {
    makeContainer(std::nullopt);
    // Both passes share a container, but the queries differ in their desktop flag and so have
    // separate list states.
    for (const bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop" : "phone");
        service->clearScripts();
        service->script("GET", listPath, freeHdPage({freeHdCardJson("a"), freeHdCardJson("b")}, 1, 50), 1);
        // Page 2 repeats "b" from page 1 and holds "c" twice, so it tests overlap between pages as
        // well as within one.
        service->script("GET", listPath,
                        freeHdPage({freeHdCardJson("b"), freeHdCardJson("c"), freeHdCardJson("c"), freeHdCardJson("d")}, 2, 50),
                        1);
        const FreeHdQuery query{QStringLiteral("x"), desktop};
        auto list = container->listen(kx::freeHdListProvider(query), [](const auto&) {});
        ASSERT_EQ(slugsOf(listSettled(query).items), (QStringList{"a", "b"}));
        if (desktop)
            kxtest::await(container->notifier(kx::freeHdListProvider(query)).goToPage(2));
        else
            kxtest::await(container->notifier(kx::freeHdListProvider(query)).loadMore());
        const kx::PagedState<FreeHdCard> state = listSettled(query);
        // The phone joins a, b with b, c, c, d and keeps the first of each slug, giving a, b, c,
        // d. The desktop shows page 2 just as it came, repeats included.
        EXPECT_EQ(slugsOf(state.items), desktop ? (QStringList{"b", "c", "c", "d"}) : (QStringList{"a", "b", "c", "d"}));
        EXPECT_EQ(state.total, 50);
        EXPECT_EQ(state.page, 2);
    }
}

TEST_F(FreeHdDataTest, DetailAndEpisodeMembersByKey) {
    makeContainer(std::nullopt);
    // Listening first keeps the member in use while its load is awaited.
    auto detail = container->listen(kx::freeHdDetailProvider("chuyen-tau-cuoi-cung"), [](const auto&) {});
    const auto film = settled(kx::freeHdDetailProvider("chuyen-tau-cuoi-cung"));
    ASSERT_TRUE(film.hasValue());
    EXPECT_EQ(film.value().episodes, (QList<kx::FreeHdEpisode>{{"full", "Full"}}));
    const kx::FreeHdEpisodeRef ref{QStringLiteral("kiem-anh-suong-mai-ban-mien-phi"), QStringLiteral("1")};
    auto episode = container->listen(kx::freeHdEpisodeProvider(ref), [](const auto&) {});
    // A second ref built from the same slug and key must find the same member; the single request
    // counted below proves that keys compare by value.
    const auto play = settled(kx::freeHdEpisodeProvider(kx::FreeHdEpisodeRef{ref.slug, ref.key}));
    ASSERT_TRUE(play.hasValue());
    ASSERT_TRUE(play.value().app4k.has_value());
    EXPECT_EQ(play.value().app4k->alias, "kiem-anh-suong-mai");
    EXPECT_EQ(service->requestsTo(listPath + "/kiem-anh-suong-mai-ban-mien-phi/1").size(), 1);
}

// ---------------------------------------------------------------- engines

class FreeHdCountingEngine : public kxtest::StatusEngineFake {
public:
    // The count lives in the test, so that variable must outlive every engine and the container
    // that owns it.
    explicit FreeHdCountingEngine(int& disposed) : m_disposed(disposed) {}
    QCoro::Task<> dispose() override {
        ++m_disposed;
        co_return;
    }

private:
    int& m_disposed;
};

TEST(FreeHdEngine, IosStopsTheSharedPlayerThenPresentsItsOwn) {
    kx::ProviderContainer container{{kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::phone),
                                     kx::hostOsProvider.overrideWithValue(kx::HostOs::ios)}};
    // Something has to be playing first, or the wait at the end would prove nothing.
    container.notifier(kx::sharedPlayerControllerProvider).play(QStringLiteral("a"), QStringLiteral("1"));
    auto watching = container.listen(kx::freeHdNativeEngineProvider, [](const auto&) {});
    EXPECT_NE(dynamic_cast<kx::PresentedMpvEngine*>(container.read(kx::freeHdNativeEngineProvider).get()), nullptr);
    // The shared player empties its state through the event loop, so the test waits for it instead
    // of reading once.
    EXPECT_TRUE(kxtest::runUntil([&] { return !container.read(kx::sharedPlayerControllerProvider).has_value(); }));
}

TEST(FreeHdEngine, ElsewhereTheNativeFactorysEngineOrTheDesktopOne) {
    // Declared ahead of both containers because their engines write to it when they are disposed.
    int disposed = 0;
    std::optional<kx::NativePlayerEngineOptions> given;
    {
        kx::ProviderContainer container{
            {kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::phone),
             kx::nativePlayerEngineFactoryProvider.overrideWithValue(
                 [&](kx::NativePlayerEngineOptions options) -> std::shared_ptr<kx::PlayerEngine> {
                     // Keeps the options so that their callback can be called after the engine is
                     // gone.
                     given = std::move(options);
                     return std::make_shared<FreeHdCountingEngine>(disposed);
                 })}};
        auto watching = container.listen(kx::freeHdNativeEngineProvider, [](const auto&) {});
        EXPECT_NE(dynamic_cast<FreeHdCountingEngine*>(container.read(kx::freeHdNativeEngineProvider).get()), nullptr);
        ASSERT_TRUE(given && given->gestureSettings);
        // Dropping the only listener lets the provider go, and the engine is then disposed exactly
        // once, a little later on the event loop.
        watching.reset();
        EXPECT_TRUE(kxtest::runUntil([&] { return disposed == 1; }));
        // Asked after the engine went: the defaults, nothing of the gone build.
        EXPECT_EQ(kxtest::await(given->gestureSettings()), kx::PlayerGestureSettings{});
    }
    kx::ProviderContainer desktop{{kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
                                   kx::desktopPlayerEngineFactoryProvider.overrideWithValue(
                                       [&disposed](kx::Ref&) -> std::unique_ptr<kx::DesktopPlayerEngine> {
                                           return std::make_unique<FreeHdCountingEngine>(disposed);
                                       })}};
    auto watching = desktop.listen(kx::freeHdNativeEngineProvider, [](const auto&) {});
    // The same pointer from both providers shows that the desktop reuses its one engine and does
    // not build a second.
    EXPECT_EQ(desktop.read(kx::freeHdNativeEngineProvider).get(), desktop.read(kx::desktopPlayerEngineProvider).get());
}

}  // namespace
