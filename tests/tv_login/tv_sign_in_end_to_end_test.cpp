// The whole TV sign-in against the stand-in service: the TV page's flow asks for a code,
// a second client signed in as the sample user approves it through the approval screen's
// state, and the TV's next poll signs it in through the real session controller, stores
// the tokens and leaves for "/". No text of the run shows the poll secret.
#include "core/config/app_config_provider.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "core/network/token_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "fake_tv_scheduler.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "features/tv_approve/approve_tv_state.h"
#include "features/tv_login/tv_login_controller.h"
#include "features/tv_login/tv_login_flow_state.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "steady_network.h"
#include "tv_sign_in_fixture.h"
#include "ui/nav/app_router.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

using namespace std::chrono_literals;
using kxtest::await;

// A configuration with TV sign-in on, loaded at once.
class TvEndToEndConfig : public kx::AppConfigNotifier {
public:
    // No flag is set here, so whether TV sign-in is on rests on the defaults of LoadedConfig.
    QCoro::Task<kx::LoadedConfig> build(kx::Ref&) override { co_return kx::LoadedConfig{}; }
};

// Every message the program logs while it lives.
class TvEndToEndLog {
public:
    // Qt takes a plain function pointer as handler, so the lambda can't capture this object and
    // reaches the list through the static pointer. That allows one live log at a time. Messages
    // are collected here and not passed on to the earlier handler.
    TvEndToEndLog() {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (s_lines)
                s_lines->append(text);
        });
    }
    // The earlier handler is put back before the pointer is cleared, so new messages no longer
    // come to this list when it goes.
    ~TvEndToEndLog() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Plays the TV's side with its own client, token store and provider container, while the base
// class holds the approving side. The two meet only in the service, as two devices would.
class TvSignInEndToEnd : public kxtest::TvSignInTest {
protected:
    // The base must be set up first, since the service's origin is needed for the TV's client.
    void SetUp() override {
        TvSignInTest::SetUp();
        ASSERT_TRUE(m_tmp.isValid());
        // Keeps standard path lookups away from the user's real folders, and the database goes
        // into the temporary folder.
        QStandardPaths::setTestModeEnabled(true);
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        const QString origin = service->origin();
        const kx::DeviceIdentity tv = tvIdentity(QStringLiteral("tv-device-1"), QStringLiteral("Tivi phòng khách"));
        // The client and tokenStoreProvider share one store, so the tokens kept at sign-in are the
        // ones a test can read back from tvTokens.
        tvClient = std::make_shared<kx::ApiClient>([origin] { return origin; }, tv.deviceId(), tvTokens,
                                                   QStringLiteral("KORVANTA/test"), kxtest::testTransport());
        // The base resolver ends in a slash on purpose of the link check: the QR text must still
        // have a single slash before "tv".
        tvContainer = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::tokenStoreProvider.overrideWithValue(tvTokens),
            kx::apiClientProvider.overrideWithValue(tvClient),
            kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver([origin] { return origin + "/"; })),
            kx::deviceIdentityProvider.overrideWithValue(tv),
            kx::authRepositoryProvider.overrideWithValue(std::make_shared<kx::AuthRepository>(tvClient, tv)),
            kx::appDatabaseProvider.overrideWithValue(kx::AppDatabase::open(folders)),
            kx::networkInfoSourceProvider.overrideWithValue(std::make_shared<kxtest::SteadyNetwork>()),
            kx::tvLoginSchedulerProvider.overrideWithValue(std::shared_ptr<kx::TvScheduler>(scheduler)),
            kx::appConfigProvider.overrideWith([] { return std::make_unique<TvEndToEndConfig>(); }),
        });
        // The session is read asynchronously, so the tests start only once it has its first value.
        ASSERT_TRUE(kxtest::runUntil([&] { return tvContainer->read(kx::sessionControllerProvider).hasValue(); }));
        router = tvContainer->read(kx::routerProvider);
    }

    // The TV's container goes while the service is still there; the base class then takes down the
    // rest.
    void TearDown() override {
        tvContainer.reset();
        TvSignInTest::TearDown();
    }

    // Gives nothing while the session is loading, has failed or is signed out, so a test can poll
    // it until the sign-in is complete.
    std::optional<kx::SignedIn> tvSession() {
        const auto session = tvContainer->read(kx::sessionControllerProvider);
        if (!session.hasValue() || !std::holds_alternative<kx::SignedIn>(session.value()))
            return std::nullopt;
        return std::get<kx::SignedIn>(session.value());
    }

    // Shared with the container, so the flow's countdown and polls move when a test advances it
    // and not with real time.
    std::shared_ptr<kxtest::FakeTvScheduler> scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    std::shared_ptr<kx::TokenStore> tvTokens = kxtest::memoryTokenStore();
    std::shared_ptr<kx::ApiClient> tvClient;
    std::unique_ptr<kx::ProviderContainer> tvContainer;
    kx::Router* router = nullptr;
    // Stands for the page in the screen context. As a fixture member it outlives the flows, which
    // are locals of the tests.
    QQuickItem tvView;

private:
    // Removed with the fixture, which is after TearDown has let go of the container using the
    // database inside it.
    QTemporaryDir m_tmp;
};

TEST_F(TvSignInEndToEnd, ApprovedOnAnotherDeviceTheTvSignsIn) {
    // Installed before the flow exists, so messages from its start are caught too.
    TvEndToEndLog log;
    router->go(QStringLiteral("/dang-nhap-tv"));
    kx::TvLoginFlowState flow;
    QStringList texts;
    // Takes every text at each change, so a secret shown for just a moment in a passing state is
    // found as well.
    const auto collect = [&] {
        texts << flow.phase() << flow.codeText() << flow.codeSpoken() << flow.timerText() << flow.countdown()
              << flow.notice() << flow.statusText() << flow.qrData() << flow.errorMessage();
    };
    QObject::connect(&flow, &kx::TvLoginFlowState::changed, collect);
    flow.start(kx::ScreenContext(&tvView, tvContainer.get(), router));
    ASSERT_TRUE(kxtest::runUntil([&] { return flow.phase() == "waiting"; }));
    // Taken from the controller's state because this is the form with the hyphen that the link and
    // the service's path use.
    const QString code = flow.controller()->state().code.value();
    EXPECT_EQ(flow.qrData(), service->origin() + "/tv?code=" + code);
    EXPECT_EQ(flow.countdown(), "10:00");
    scheduler->advance(1s);
    EXPECT_EQ(flow.countdown(), "9:59");
    scheduler->advance(1s);  // the first poll: nobody approved yet
    // Waiting for this request proves that a poll went out before the approval, so the sign-in
    // below has to come from a later one.
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/tv/code/" + code).size() == 1; }));

    kx::ApproveTvState approval;
    // The whole QR link is passed in, as a scan would give it, and the approval state has to find
    // the code inside. The next test passes a bare code.
    approval.open(kx::ScreenContext(&approverView, approver.get(), nullptr), flow.qrData());
    // The lookup must be over first, because the card's title takes the TV's name from it.
    ASSERT_TRUE(kxtest::runUntil([&] { return !approval.looking(); }));
    EXPECT_EQ(approval.cardTitle(), "Duyệt đăng nhập cho Tivi phòng khách");
    approval.approve();
    ASSERT_TRUE(kxtest::runUntil([&] { return approval.phase() == "success"; }));

    scheduler->advance(2s);  // the next poll gets the session
    ASSERT_TRUE(kxtest::runUntil([&] { return router->location() == "/"; }));
    EXPECT_EQ(flow.phase(), "done");
    const std::optional<kx::SignedIn> signedIn = tvSession();
    ASSERT_TRUE(signedIn.has_value());
    EXPECT_EQ(signedIn->user.email, kxtest::sampleEmail);
    // The session belongs to the TV, not to the client that approved it, and so does the service's
    // record of the stored access token below.
    EXPECT_EQ(signedIn->deviceType, "tv");
    const std::optional<kx::TokenPair> stored = await(tvTokens->load());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(auth->accounts().rowByAccessToken(stored->accessToken)->deviceId, "tv-device-1");
    EXPECT_EQ(flow.statusText(), "Đã xác nhận, đang đăng nhập…");

    // One more reading covers a text that changed without a signal.
    collect();
    const QString secret = tvLogin->latest()->pollSecret;
    // An empty secret would be found in every text, and the loop would fail for the wrong reason.
    ASSERT_FALSE(secret.isEmpty());
    for (const QString& text : texts + log.lines())
        EXPECT_FALSE(text.contains(secret)) << text.toStdString();
}

TEST_F(TvSignInEndToEnd, AnAccountWithATvMustReplaceIt) {
    // One TV signed in already.
    kx::TvLoginFlowState first;
    first.start(kx::ScreenContext(&tvView, tvContainer.get(), router));
    ASSERT_TRUE(kxtest::runUntil([&] { return first.phase() == "waiting"; }));
    kx::ApproveTvState approval;
    approval.open(kx::ScreenContext(&approverView, approver.get(), nullptr), first.controller()->state().code.value());
    ASSERT_TRUE(kxtest::runUntil([&] { return !approval.looking(); }));
    approval.approve();
    ASSERT_TRUE(kxtest::runUntil([&] { return approval.phase() == "success"; }));
    // The approval is already there, so the first poll brings the session.
    scheduler->advance(2s);
    ASSERT_TRUE(kxtest::runUntil([&] { return tvSession().has_value(); }));

    // A second TV asks: the lookup names the first, and approving needs the replacement.
    const kx::TvCodeTicket second = askCode(QStringLiteral("tv-device-2"), QStringLiteral("Tivi phòng ngủ"));
    // This state only looks and never approves, which leaves the second code open for the one
    // after it.
    kx::ApproveTvState again;
    again.open(kx::ScreenContext(&approverView, approver.get(), nullptr), second.code);
    ASSERT_TRUE(kxtest::runUntil([&] { return !again.looking(); }));
    EXPECT_EQ(again.cardLines().last(), "TV đang đăng nhập (Tivi phòng khách) sẽ bị đăng xuất.");
    EXPECT_EQ(again.approveLabel(), "Thay TV và xác nhận");

    // Without the lookup's answer (the service refuses it) the approval asks first.
    kx::ApproveTvState blind;
    // Only the GET is scripted, so the approving POST still reaches the live route.
    service->script("GET", "/api/v1/tv/approve", devservice::DevReply::error(503, "INTERNAL", "Bận"), 1);
    blind.open(kx::ScreenContext(&approverView, approver.get(), nullptr), second.code);
    ASSERT_TRUE(kxtest::runUntil([&] { return !blind.looking(); }));
    // With no lookup the card can name neither TV, hence the general title.
    EXPECT_EQ(blind.lookup(), std::nullopt);
    EXPECT_EQ(blind.cardTitle(), "Đăng nhập trên TV này?");
    // The screen doesn't know of the first TV yet, so this approval can't agree to replace it. The
    // service's refusal brings its name, and approving again from that phase is the consent.
    blind.approve();
    ASSERT_TRUE(kxtest::runUntil([&] { return blind.phase() == "deviceLimit"; }));
    EXPECT_EQ(blind.cardLines().first(), "TV đang đăng nhập: Tivi phòng khách");
    blind.approve();
    ASSERT_TRUE(kxtest::runUntil([&] { return blind.phase() == "success"; }));
    EXPECT_EQ(blind.cardTitle(), "Đã đăng nhập TV Tivi phòng ngủ");
}

TEST_F(TvSignInEndToEnd, BackWithNothingBeneathGoesHome) {
    // The page finds its providers through the global container. A scoped object clears it even
    // when an ASSERT returns early, so no pointer is left to a container that TearDown destroys.
    struct GlobalContainer {
        explicit GlobalContainer(kx::ProviderContainer* c) { kx::ProviderContainer::setGlobal(c); }
        ~GlobalContainer() { kx::ProviderContainer::setGlobal(nullptr); }
    } global(tvContainer.get());
    router->go(QStringLiteral("/dang-nhap-tv"));
    ASSERT_EQ(router->location(), "/dang-nhap-tv");
    // With nothing to pop, Back has to choose a place by itself; if the router could pop, the test
    // would prove something else.
    ASSERT_FALSE(router->canPop());
    // Declared after the global container's holder, so the page is destroyed before that pointer
    // is cleared.
    kxtest::QmlViewFixture page(QSize(1280, 720));
    ASSERT_TRUE(page.load(QUrl(QStringLiteral("qrc:/Korvanta/features/tv_login/TvLoginScreen.qml")))) << page.errors().toStdString();
    // The code, the page's one thing to read, holds the focus; Back still leaves from it.
    ASSERT_TRUE(kxtest::runUntil([&] { return page.find("tv-code") && !page.find("tv-code")->property("text").toString().isEmpty(); }));
    EXPECT_TRUE(page.find("tv-code")->hasActiveFocus());
    // Escape is the keyboard's Back. The key is handled within the call, so the location can be
    // checked without waiting.
    QTest::keyClick(&page.view(), Qt::Key_Escape);
    EXPECT_EQ(router->location(), "/");
}

}  // namespace
