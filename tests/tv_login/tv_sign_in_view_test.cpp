// The TV sign-in page and the approval screen on screen: which view the configuration
// picks, the TV page waiting (its QR read back by a decoder), reconnecting, failed and
// switched off, and the approval phases on a phone and a desktop. Each state is saved
// as a picture under the test output folder.
#include "core/config/app_config_provider.h"
#include "device_scope.h"
#include "fake_tv_scheduler.h"
#include "features/tv_approve/approve_tv_state.h"
#include "features/tv_login/tv_login_flow_state.h"
#include "features/tv_login/tv_login_view_state.h"
#include "features/tv_login/tv_session_adopter.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "tv_sign_in_fixture.h"
#include "ui/nav/app_router.h"

#include <QCoro/QCoroTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest/QTest>

namespace {

using namespace std::chrono_literals;
using devservice::DevReply;

const QUrl tvViewLoginPage(QStringLiteral("qrc:/Korvanta/features/tv_login/TvLoginScreen.qml"));
const QUrl tvViewApprovePage(QStringLiteral("qrc:/Korvanta/features/tv_approve/ApproveTvScreen.qml"));

// The configuration as a test wants it: loading for ever, loaded with TV sign-in on or
// off, or failed.
enum class TvViewConfig { loading, on, off, failed };

// Each value leads the build to a different end: never finishing within a test, throwing, or
// returning with the flag set.
class TvViewConfigHolder : public kx::AppConfigNotifier {
public:
    explicit TvViewConfigHolder(TvViewConfig config) : m_config(config) {}
    QCoro::Task<kx::LoadedConfig> build(kx::Ref&) override {
        // The hour outlasts any test, so the provider stays in its loading state. Without this
        // wait the build would go on and return a configuration with TV sign-in off.
        if (m_config == TvViewConfig::loading)
            co_await QCoro::sleepFor(std::chrono::hours(1));
        if (m_config == TvViewConfig::failed)
            throw std::runtime_error("no configuration");
        kx::LoadedConfig loaded;
        loaded.config.features.tvLogin = m_config == TvViewConfig::on;
        co_return loaded;
    }

private:
    TvViewConfig m_config;
};

// The factory captures the value and makes a new notifier whenever it is called, so the override
// can be copied freely.
kx::Override tvViewConfig(TvViewConfig config) {
    return kx::appConfigProvider.overrideWith([config] { return std::make_unique<TvViewConfigHolder>(config); });
}

// Codes and polls answered at once, as the test sets them.
class TvViewCodeApi : public kx::TvCodeApi {
public:
    // The null client and blank identity are enough because both requests are overridden below.
    TvViewCodeApi() : kx::TvCodeApi(nullptr, kx::DeviceIdentity()) {}
    QCoro::Task<kx::TvCodeTicket> create() override {
        if (createError)
            throw *createError;
        // The expiry is left unset, which gives the code the full ten minutes the page tests
        // expect.
        kx::TvCodeTicket ticket;
        ticket.code = QStringLiteral("ABCD-EFGH");
        ticket.pollSecret = QStringLiteral("view-secret");
        co_return ticket;
    }
    // Without an error the answer is always pending, so the page keeps waiting and never signs in.
    QCoro::Task<kx::TvPollResult> poll(kx::TvCodeTicket) override {
        if (pollError)
            throw *pollError;
        co_return kx::TvPollPending{};
    }
    // Looked at on each call, so a test can set an error before opening the page and clear it
    // while the page is shown.
    std::optional<kx::ApiException> createError;
    std::optional<kx::ApiException> pollError;
};

// Returns the text of the QR in the picture. The raw option leaves out the symbol type, and
// trimming removes the line end. A tool that can't start or takes over 20 s gives an empty text,
// which fails the caller's comparison.
QString tvViewDecode(const QString& png) {
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    if (!zbar.waitForFinished(20000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// A missing item and an invisible one give the same marker, so a test can poll for a text before
// the item exists, and a failure prints something readable.
QString tvViewText(kxtest::QmlViewFixture& page, const char* name) {
    QQuickItem* item = page.find(QString::fromLatin1(name));
    return item && item->isVisible() ? item->property("text").toString() : QStringLiteral("(hidden)");
}

TEST(TvLoginViewState, TheConfigurationPicksTheView) {
    // A failed configuration still gives the flow, so only an answer that says "off" takes TV
    // sign-in away.
    const struct {
        TvViewConfig config;
        const char* mode;
    } cases[] = {
        {TvViewConfig::loading, "loading"}, {TvViewConfig::on, "flow"}, {TvViewConfig::off, "disabled"},
        {TvViewConfig::failed, "flow"},
    };
    for (const auto& c : cases) {
        kx::ProviderContainer container({tvViewConfig(c.config)});
        kx::TvLoginViewState state(container);
        // A fixed time is used because the loading case has no change to wait for.
        kxtest::runFor(50);
        EXPECT_EQ(state.mode(), c.mode);
    }
}

// Runs the real page and flow over scripted answers and a hand-moved clock, with no service behind
// them.
class TvLoginPageView : public ::testing::Test {
protected:
    // The overrides must be in place before the page loads, since its flow starts with them. The
    // null router and the adopter without parts are enough because no poll here is approved. An
    // ASSERT in a helper leaves only the helper, so after a failed load the test still runs on to
    // its own checks.
    void open(TvViewConfig config = TvViewConfig::on) {
        scope = std::make_unique<kxtest::DeviceScope>(
            kx::DeviceKind::tv, false,
            std::vector<kx::Override>{
                tvViewConfig(config),
                kx::routerProvider.overrideWithValue(static_cast<kx::Router*>(nullptr)),
                kx::tvCodeApiProvider.overrideWithValue(std::shared_ptr<kx::TvCodeApi>(api)),
                kx::tvSessionAdopterProvider.overrideWithValue(std::make_shared<kx::TvSessionAdopter>(nullptr, nullptr)),
                kx::tvLoginSchedulerProvider.overrideWithValue(std::shared_ptr<kx::TvScheduler>(scheduler)),
                kx::apiBaseResolverProvider.overrideWithValue(
                    kx::ApiBaseResolver([] { return QStringLiteral("https://api.korvanta.test/"); })),
            });
        ASSERT_TRUE(page.load(tvViewLoginPage)) << page.errors().toStdString();
    }

    std::shared_ptr<TvViewCodeApi> api = std::make_shared<TvViewCodeApi>();
    std::shared_ptr<kxtest::FakeTvScheduler> scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    std::unique_ptr<kxtest::DeviceScope> scope;
    // Declared last and so destroyed first: the page goes while the scope with its providers still
    // exists.
    kxtest::QmlViewFixture page{QSize(1280, 720)};
};

TEST_F(TvLoginPageView, WaitingShowsTheCodeCountdownAndQr) {
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return tvViewText(page, "tv-code") == "ABCD EFGH"; }));
    EXPECT_EQ(tvViewText(page, "tv-countdown"), "10:00");
    scheduler->advance(1s);
    EXPECT_EQ(tvViewText(page, "tv-countdown"), "9:59");
    // A reader hears the timer line whole, the running time included.
    EXPECT_EQ(kxtest::attached(page.find("tv-timer"), "Accessible.name").toString(), "Mã đổi sau 9:59");
    EXPECT_EQ(page.find("tv-status")->property("text"), "Đang chờ xác nhận trên điện thoại");
    // The link has the hyphen although the screen shows a space, and the base's closing slash is
    // not doubled.
    EXPECT_EQ(page.find("tv-qr-box")->property("qrData"), "https://api.korvanta.test/tv?code=ABCD-EFGH");
    const QString png = page.grab(QStringLiteral("tv_login_waiting.png"));
    // Placed after the other checks, so a machine without the decoder skips only the reading of
    // the QR.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is missing (zbar-tools, scripts/install-deps): the QR was not read back";
    // Reads the drawn pixels, so it also catches a QR that is cut off or unreadable while its data
    // property is right.
    EXPECT_EQ(tvViewDecode(png), "https://api.korvanta.test/tv?code=ABCD-EFGH");
}

TEST_F(TvLoginPageView, FailedPollsShowReconnecting) {
    api->pollError = kx::ApiException::network();
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return tvViewText(page, "tv-code") == "ABCD EFGH"; }));
    // Reaches the first poll, which fails.
    scheduler->advance(4s);
    ASSERT_TRUE(kxtest::runUntil([&] { return page.find("tv-status")->property("text") == "Mất kết nối, TV đang thử lại…"; }));
    // A failed poll doesn't spoil the code: it stays on screen and can still be approved.
    EXPECT_EQ(tvViewText(page, "tv-code"), "ABCD EFGH");
    page.grab(QStringLiteral("tv_login_reconnecting.png"));
}

TEST_F(TvLoginPageView, NoCodeShowsTheErrorWithRetry) {
    // Set before opening, because the page asks for its first code as soon as it loads.
    api->createError = kx::ApiException::network();
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return page.find("tv-login-error") && page.find("tv-login-error")->isVisible(); }));
    QQuickItem* error = page.find("tv-login-error");
    EXPECT_EQ(error->property("title"), "Không lấy được mã đăng nhập");
    EXPECT_EQ(error->property("message"), "Không có kết nối mạng. TV sẽ tự thử lại.");
    // The error takes the place of the code page instead of lying over it.
    EXPECT_FALSE(page.find("tv-login-page")->isVisible());
    QQuickItem* retry = page.find("kx-error-retry");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->property("label"), "Thử lại");
    page.grab(QStringLiteral("tv_login_error.png"));

    // Cleared before the click, as the retry asks again at once. The scheduler is not advanced, so
    // the new code comes from the button and not from the automatic retry.
    api->createError.reset();
    kxtest::clickItem(&page.view(), retry);
    ASSERT_TRUE(kxtest::runUntil([&] { return tvViewText(page, "tv-code") == "ABCD EFGH"; }));
}

TEST_F(TvLoginPageView, SwitchedOffShowsTheNotice) {
    open(TvViewConfig::off);
    ASSERT_TRUE(kxtest::runUntil([&] { return page.find("tv-login-disabled") != nullptr; }));
    // The flow isn't merely hidden: it is never made, so no code is asked for.
    EXPECT_EQ(page.find("tv-login-flow"), nullptr);
    page.grab(QStringLiteral("tv_login_disabled.png"));
}

class ApproveTvView : public kxtest::TvSignInTest {
protected:
    void open(kx::DeviceKind kind, QSize size, const QString& code, TvViewConfig config = TvViewConfig::on) {
        // A test may open the screen more than once. The old page goes first, while the providers
        // it uses are still there.
        page.reset();
        scope.reset();  // the scope puts the container before it back
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{tvViewConfig(config), kx::apiClientProvider.overrideWithValue(approverClient),
                                      kx::routerProvider.overrideWithValue(static_cast<kx::Router*>(nullptr))});
        page = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(page->load(tvViewApprovePage, {{"code", code}})) << page->errors().toStdString();
        // The device kind picks the layout. With TV sign-in off neither frame is made, so the wait
        // below would run out.
        const char* frame = kind == kx::DeviceKind::desktop ? "approve-tv-desktop" : "approve-tv-phone";
        if (config == TvViewConfig::on)
            ASSERT_TRUE(kxtest::runUntil([&] { return page->find(QString::fromLatin1(frame)) != nullptr; }));
        // The frame of the layout guessed before the window had its size goes now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The state belongs to the page, so this pointer ends with it and is fetched again at
        // every opening. The cast gives null for an object of another type.
        state = qobject_cast<kx::ApproveTvState*>(page->root()->property("approval").value<QObject*>());
        ASSERT_NE(state, nullptr);
    }

    // Every phase, each saved as `<prefix>_<phase>.png`.
    void walkThePhases(kx::DeviceKind kind, QSize size, const QString& prefix) {
        // An empty code starts the screen at typing. Four of the eight characters are too few, so
        // next() stays there and shows the error.
        open(kind, size, QString());
        state->editCode(QStringLiteral("abcd"));
        state->next();
        ASSERT_EQ(state->inputError(), "Mã gồm 8 ký tự, ví dụ ABCD-EFGH");
        EXPECT_EQ(page->find("tv-code-error")->property("text"), "Mã gồm 8 ký tự, ví dụ ABCD-EFGH");
        page->grab(prefix + "_input.png");

        // Opening again with a live code skips the typing and goes to the confirmation once the
        // lookup is done.
        const kx::TvCodeTicket ticket = askCode();
        open(kind, size, ticket.code);
        ASSERT_TRUE(kxtest::runUntil([&] { return !state->looking(); }));
        EXPECT_EQ(page->find("tv-approve-confirm")->property("label"), "Xác nhận");
        page->grab(prefix + "_confirm.png");

        // The sample account has no TV here, so the limit has to be scripted. The reply serves one
        // request, and the next approval reaches the live route.
        service->script("POST", "/api/v1/tv/approve",
                        DevReply::error(409, "DEVICE_LIMIT", "Tài khoản đã có một TV.",
                                        {{"existingDevice", QJsonObject{{"name", "Tivi phòng ngủ"}}}}),
                        1);
        kxtest::clickItem(&page->view(), page->find("tv-approve-confirm"));
        ASSERT_TRUE(kxtest::runUntil([&] { return state->phase() == "deviceLimit"; }));
        page->grab(prefix + "_device_limit.png");

        // The same button now agrees to the replacement, and this time the service accepts.
        kxtest::clickItem(&page->view(), page->find("tv-approve-confirm"));
        ASSERT_TRUE(kxtest::runUntil([&] { return state->phase() == "success"; }));
        EXPECT_TRUE(page->find("tv-approve-done")->isVisible());
        page->grab(prefix + "_success.png");
    }

    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> page;
    kx::ApproveTvState* state = nullptr;
};

TEST_F(ApproveTvView, PhasesOnAPhone) {
    walkThePhases(kx::DeviceKind::phone, QSize(390, 844), QStringLiteral("approve_tv_phone"));
}

TEST_F(ApproveTvView, PhasesOnADesktop) {
    walkThePhases(kx::DeviceKind::desktop, QSize(1280, 800), QStringLiteral("approve_tv_desktop"));
}

TEST_F(ApproveTvView, TypingFormatsTheCodeAndEnablesNext) {
    open(kx::DeviceKind::phone, QSize(390, 844), QString());
    QQuickItem* input = page->find("tv-code-input");
    ASSERT_NE(input, nullptr);
    // Key events go to the item with the focus, so it is set first.
    input->forceActiveFocus();
    // Ten keys go in, but the space and the 1 are outside the code's alphabet and are dropped. The
    // other eight are put in upper case, with a hyphen after the fourth.
    for (const char c : std::string("abcd efg1h"))
        QTest::keyClick(&page->view(), c);
    EXPECT_EQ(input->property("text"), "ABCD-EFGH");
    // Eight letters and the hyphen make nine, so the cursor is at the end. If it didn't move past
    // the inserted hyphen, the next letter would land in the wrong place.
    EXPECT_EQ(input->property("cursorPosition"), 9);
    EXPECT_TRUE(page->find("tv-approve-next")->isEnabled());
}

TEST_F(ApproveTvView, SwitchedOffShowsTheNotice) {
    open(kx::DeviceKind::phone, QSize(390, 844), QString(), TvViewConfig::off);
    ASSERT_TRUE(kxtest::runUntil([&] { return page->find("approve-tv-disabled") != nullptr; }));
    // The notice replaces the approval layout, so there is no field in which to type a code.
    EXPECT_EQ(page->find("approve-tv-phone"), nullptr);
    page->grab(QStringLiteral("approve_tv_disabled.png"));
}

}  // namespace
