// The phone and desktop donation page against the stand-in service through the real
// session, on a fake payment clock: goal choice and amount checks before anything is
// sent, the order's QR panel and its 3 s status polls, payment, expiry, a goal that
// filled meanwhile, leaving mid-poll, the ranking dialog, a closed fund and the way back.
#include "donate_fixture.h"
#include "services/donate/donate_providers.h"
#include "features/donate/donate_ranking_state.h"
#include "features/donate/donate_screen_state.h"
#include "core/session/signed_in_user_id.h"
#include "services/shop/shop_providers.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using namespace std::chrono_literals;
using devservice::DevReply;

// The fund-level figures are fixed and don't follow the goals passed in, so a test varies only the
// goals, the open flag and the closing reason. They agree with each other: 21,000,000 of
// 50,000,000 is the 42 percent that the closed-fund test reads back.
QJsonObject fundAnswer(const QJsonArray& goals, bool open = true, QJsonValue closedReason = QJsonValue::Null) {
    return QJsonObject{{"name", "Quỹ xây dựng tông môn KORVANTA"}, {"open", open}, {"closedReason", closedReason},
                       {"goalUsd", 2000}, {"goalVnd", 50000000}, {"raisedVnd", 21000000}, {"percent", 42},
                       {"donors", 9}, {"minAmount", 10000}, {"maxAmount", 50000000}, {"step", 1000},
                       {"linhthachPer1000", 2}, {"goals", goals}};
}

// One flag decides every progress figure: an open goal has 3,000,000 of 12,000,000 (25 percent), a
// closed one the full 12,000,000 (100 percent) and done set. A goal that is closed before it is
// full can't be built with this.
QJsonObject goalAnswer(const char* key, const char* name, bool open) {
    return QJsonObject{{"key", key}, {"name", name}, {"goalVnd", 12000000}, {"raisedVnd", open ? 3000000 : 12000000},
                       {"percent", open ? 25 : 100}, {"done", !open}, {"open", open}};
}

// The paid flag is derived from the status, so the two can't contradict each other. The default of
// 30 stones matches createOrder's default amount: 15,000 at 2 per 1,000.
DevReply statusReply(const char* status, qint64 stones = 30) {
    return DevReply::json(QJsonObject{{"status", status}, {"paid", QString(status) == "PAID"}, {"linhthach", stones}});
}

// Tests drive the page in two ways: through its state object for values, and through clicks on
// named items where the wiring of the QML matters. Two clocks are at work. Polls move only when
// tick() or the scheduler advances the fake one, while requests and answers need real time, which
// runUntil and runFor give them.
class DonatePageTest : public kxtest::DonateServiceTest {
protected:
    // Returns only once the fund has loaded, so goals and limits are there for the test to use. A
    // test of a failing load has to call openDonate itself, since "data" would not come.
    void open(kx::DeviceKind kind = kx::DeviceKind::desktop, QSize size = QSize(1280, 800), const QString& below = {}) {
        openDonate(kind, size, below);
        ASSERT_TRUE(kxtest::runUntil([&] { return page() && page()->fundView() == "data"; }));
        fixture->settle();
    }
    // Looked up anew at each call and null while the page isn't in the window. Waits that may run
    // before the page exists test the pointer first.
    kx::DonateScreenState* page() const {
        QQuickItem* view = fixture->find("donate-page");
        return view ? qobject_cast<kx::DonateScreenState*>(view->property("donate").value<QObject*>()) : nullptr;
    }
    // An unknown key gives an empty map, whose "enabled" also reads as false. The tests therefore
    // check the label before they expect a chip to be disabled.
    QVariantMap chip(const QString& key) const {
        for (const QVariant& chip : page()->goalChips()) {
            if (chip.toMap().value("key") == key)
                return chip.toMap();
        }
        return {};
    }
    // Chooses a goal and an amount, creates the order and waits for its panel.
    void createOrder(const QString& goal = "may-chu", const QString& amount = "15000") {
        // An empty goal leaves the page's current choice as it is.
        if (!goal.isEmpty())
            page()->selectGoal(goal);
        page()->setAmountText(amount);
        page()->create();
        // The order exists only after the service has answered, hence the wait; if it never comes,
        // the page's error text is printed as the reason.
        ASSERT_TRUE(kxtest::runUntil([&] { return page()->hasOrder(); })) << page()->error().toStdString();
        fixture->settle();
    }
    // Counts whole log lines, so "GET /donate" and "GET /donate/status" never mix. openRoute
    // clears the log just before it navigates, so counts start with the page's own requests.
    int statusCalls() const { return count("GET /donate/status"); }
};

TEST_F(DonatePageTest, TwoOpenGoalsWantAChoiceAndAmountsAreCheckedBeforeSending) {
    open();
    // Nothing is typed yet, so the hint names the minimum instead of a reward.
    EXPECT_EQ(page()->amountHint(), "Tối thiểu 10.000 đ");
    EXPECT_EQ(page()->selectedGoalKey(), std::nullopt) << "two goals are open";
    EXPECT_EQ(chip("phu-de").value("label"), "Dịch phụ đề (đã đủ)");
    EXPECT_FALSE(chip("phu-de").value("enabled").toBool());
    EXPECT_EQ(page()->createLabel(), "Tạo mã QR PayOS");
    ASSERT_TRUE(shown("donate-column"));
    // The window is 1280 wide, so this shows that the column is capped and doesn't stretch with
    // it.
    EXPECT_LE(shown("donate-column")->width(), 520);
    EXPECT_EQ(kxtest::accessibleName(shown("donate-amount")->findChild<QQuickItem*>("kx-text-field-input")),
              "Số tiền muốn đóng góp (đồng)");

    click("donate-preset-50000");
    EXPECT_EQ(page()->amountText(), "50000");
    // 50,000 / 1,000 * 2 stones = 100.
    EXPECT_EQ(page()->amountHint(), "Nhận 100 linh thạch");
    // The chip of the amount in the field is the chosen one, spoken as such.
    fixture->settle();
    for (const char* preset : {"20000", "50000", "100000"}) {
        QQuickItem* chipItem = shown(QStringLiteral("donate-preset-") + preset);
        ASSERT_TRUE(chipItem) << preset;
        EXPECT_EQ(chipItem->property("selected").toBool(), QString(preset) == "50000") << preset;
    }
    // The amount is valid at this point, so only the missing goal can be what stops the order.
    click("donate-create");
    EXPECT_EQ(page()->error(), "Chọn quỹ muốn đóng góp: Google Play hoặc App Store.");
    fixture->settle();
    fixture->grab("donate_desktop_form.png");

    // The full goal cannot be chosen; an open one can, and the error goes.
    page()->selectGoal("phu-de");
    EXPECT_EQ(page()->selectedGoalKey(), std::nullopt);
    click("donate-goal-ung-dung-tv");
    EXPECT_EQ(page()->selectedGoalKey(), "ung-dung-tv");
    EXPECT_EQ(page()->error(), "");
    EXPECT_EQ(page()->createLabel(), "Tạo mã QR PayOS cho Ứng dụng cho TV");
    click("donate-goal-ung-dung-tv");
    EXPECT_EQ(page()->selectedGoalKey(), "ung-dung-tv") << "tapping it again keeps it";

    // 15,500 lies within the range but is no multiple of 1,000. With a goal now chosen, the step
    // check alone can refuse it.
    page()->setAmountText("15500");
    fixture->settle();
    EXPECT_FALSE(shown("donate-preset-50000")->property("selected").toBool()) << "no preset is 15.500 đ";
    click("donate-create");
    EXPECT_EQ(page()->error(), "Nhập số tiền từ 10.000 đ đến 50.000.000 đ, là bội của 1.000 đ.");
    page()->setAmountText("12.000");
    EXPECT_EQ(page()->amountText(), "12000") << "only the digits stay";
    EXPECT_EQ(page()->error(), "") << "an edit clears the error";
    page()->setAmountText("15000");
    EXPECT_EQ(page()->amountHint(), "Nhận 30 linh thạch");
    // Both clicks on the create button were refused by the page itself, with no request behind the
    // error texts.
    EXPECT_EQ(count("POST /donate/create"), 0);
}

TEST_F(DonatePageTest, AnOrderIsPolledEveryThreeSecondsUntilPaid) {
    // Empty until open() has built the container that it subscribes to.
    auto shopMe = std::make_unique<kx::ProviderSubscription>();
    open();
    // The shop page would be watching the balance.
    scope->container().notifier(kx::signedInUserIdProvider).set(QStringLiteral("u-1001"));
    *shopMe = scope->container().listen(kx::shopMeProvider, [](const auto&) {});
    // The first balance load has to be in the log before the baseline is taken, or it would be
    // counted as the reload that payment causes.
    ASSERT_TRUE(kxtest::runUntil([&] { return count("GET /shop/me") >= 1; }));
    const int balanceLoads = count("GET /shop/me");
    createOrder();
    const devservice::DevRequest sent = service->requestsTo("/api/v1/donate/create").last();
    // Compares the whole body: the amount goes out as a number and nothing is sent besides amount
    // and goal.
    EXPECT_EQ(sent.jsonBody(), (QJsonObject{{"amount", 15000}, {"goal", "may-chu"}}));
    EXPECT_EQ(page()->qrTitle(), "Quét mã để đóng góp 15.000 đ cho quỹ Máy chủ phát video");
    EXPECT_EQ(page()->orderStonesLine(), "Nhận 30 linh thạch sau khi chuyển khoản.");
    ASSERT_TRUE(shown("donate-qr"));
    EXPECT_EQ(shown("donate-qr")->width(), 264) << "240 on white with a 12 margin";
    fixture->grab("donate_desktop_qr.png");
    if (haveQrReader())
        EXPECT_EQ(decodeQr(shown("donate-qr"), "donate_desktop_qr_panel.png"), page()->qrCode());

    // Stopping 1 ms short of 3 s and then adding that 1 ms pins the delay from both sides. A poll
    // sent at once or early would already show in the count.
    tick(2999ms);
    EXPECT_EQ(statusCalls(), 0) << "the first status comes 3 s after the order shows";
    tick(1ms);
    ASSERT_TRUE(kxtest::runUntil([&] { return statusCalls() == 1; }));
    tick();
    ASSERT_TRUE(kxtest::runUntil([&] { return statusCalls() == 2; }));
    EXPECT_TRUE(page()->hasOrder()) << "PENDING keeps polling";
    // Taken right before the paying poll, so that the one extra load expected below can only come
    // from the payment.
    const int fundLoads = count("GET /donate");

    tick();  // the stand-in's third status call is paid
    ASSERT_TRUE(kxtest::runUntil([&] { return page()->thanksShown(); }));
    EXPECT_FALSE(page()->hasOrder());
    EXPECT_EQ(page()->thanksText(), "Đã cộng 30 linh thạch vào túi của hạo hữu.");
    // Payment reloads both the fund and the balance, each exactly once.
    ASSERT_TRUE(kxtest::runUntil([&] { return count("GET /donate") == fundLoads + 1 && count("GET /shop/me") == balanceLoads + 1; }))
        << log().join(", ").toStdString();
    EXPECT_EQ(scheduler->pending(), 0) << "the poll stopped";
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("donate-thanks-text") != nullptr; }));
    fixture->settle();
    fixture->grab("donate_desktop_thanks.png");

    click("donate-thanks-close");
    ASSERT_TRUE(kxtest::runUntil([&] { return !page()->thanksShown(); }));
    EXPECT_EQ(page()->amountText(), "15000") << "the form comes back as it was";
    EXPECT_EQ(page()->selectedGoalKey(), "may-chu");
    // Ten seconds would hold three more polls if a timer were still running; the total stays at
    // the three already made.
    tick(10s);
    EXPECT_EQ(statusCalls(), 3);
    // Ends the subscription while its container still lives; TearDown destroys the scope only
    // later.
    shopMe.reset();
}

// All cases run on one open page. Only a final status ends the order: an unknown status or a
// failed request counts as "not yet" and the page keeps polling, without showing an error.
TEST_F(DonatePageTest, StatusOutcomes) {
    const struct {
        const char* name;
        DevReply reply;
        bool keepsOrder;
        const char* error;
        const char* thanks;
    } cases[] = {
        {"pending", statusReply("PENDING"), true, "", ""},
        {"another status", statusReply("PROCESSING"), true, "", ""},
        {"a failed poll", DevReply::error(500, "INTERNAL", "Hỏng"), true, "", ""},
        {"expired", statusReply("EXPIRED"), false,
         "Mã donate đã hết hạn hoặc bị hủy. Tạo mã mới nếu hạo hữu vẫn muốn đóng góp.", ""},
        {"cancelled", statusReply("CANCELLED"), false,
         "Mã donate đã hết hạn hoặc bị hủy. Tạo mã mới nếu hạo hữu vẫn muốn đóng góp.", ""},
        {"paid without stones", statusReply("PAID", 0), false, "", "Đã ghi nhận đóng góp."},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left: the thanks after a payment, or the order that a
        // pending case keeps. On the first round there is neither, so both calls must also work
        // with nothing to clear.
        page()->closeThanks();
        page()->changeAmount();
        createOrder();
        // Scripting after the order is made is early enough, because the poll goes out only when
        // the clock is moved below. The reply serves one call, so it can't leak into the next
        // case.
        service->script("GET", "/api/v1/donate/status", c.reply, 1);
        // The log grows over all cases, so each one compares with its own starting count.
        const int before = statusCalls();
        tick();
        ASSERT_TRUE(kxtest::runUntil([&] { return statusCalls() == before + 1; }));
        // The count rises when the request reaches the service, before the page has the answer.
        // The cases that change nothing offer no sign to wait for, so a fixed time is given.
        kxtest::runFor(100);
        EXPECT_EQ(page()->hasOrder(), c.keepsOrder);
        EXPECT_EQ(page()->error(), QString::fromUtf8(c.error));
        EXPECT_EQ(page()->thanksText(), QString::fromUtf8(c.thanks));
        EXPECT_EQ(page()->amountText(), "15000");
        // A kept order has exactly one timer waiting, the next poll; an ended one has none.
        EXPECT_EQ(scheduler->pending(), c.keepsOrder ? 1 : 0);
    }
}

TEST_F(DonatePageTest, AnOrderWithoutQrStillPollsAndChangeAmountStops) {
    // The answer carries no QR data, only the order code, which is all that polling needs.
    service->script("POST", "/api/v1/donate/create",
                    DevReply::json(QJsonObject{{"orderCode", "DN-NOQR"}, {"amount", 20000}, {"linhthach", 40}}), 1);
    // Scripted without a count, so that every poll gets PENDING and only the button can end the
    // order.
    service->script("GET", "/api/v1/donate/status", statusReply("PENDING"));
    open(kx::DeviceKind::phone, QSize(390, 844));
    createOrder("may-chu", "20000");
    EXPECT_EQ(page()->qrCode(), "");
    EXPECT_EQ(shown("donate-qr"), nullptr);
    EXPECT_TRUE(shown("donate-waiting"));
    tick();
    tick();
    ASSERT_TRUE(kxtest::runUntil([&] { return statusCalls() == 2; }));
    // The code from the create answer must come back in the poll's query.
    EXPECT_EQ(service->requestsTo("/api/v1/donate/status").last().query.queryItemValue("orderCode"), "DN-NOQR");
    click("donate-change");
    EXPECT_FALSE(page()->hasOrder());
    EXPECT_EQ(page()->amountText(), "20000");
    EXPECT_EQ(page()->selectedGoalKey(), "may-chu");
    // Three intervals pass without a request, so the button stopped the timer as well as hiding
    // the panel.
    tick(9s);
    EXPECT_EQ(statusCalls(), 2);
}

TEST_F(DonatePageTest, LeavingDuringAPollSendsNothingMore) {
    open();
    createOrder();
    DevReply slow = statusReply("PAID");
    // The delay keeps the answer on its way while the page is being left; an immediate one could
    // arrive before the navigation.
    slow.delayMs = 400;
    service->script("GET", "/api/v1/donate/status", slow, 1);
    scheduler->advance(3s);
    ASSERT_TRUE(kxtest::runUntil([&] { return statusCalls() == 1; }));
    router().go(QStringLiteral("/"));
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("donate-page") == nullptr; }));
    // Longer than the 400 ms delay, so the PAID answer arrives with the page already gone. The 30
    // s after it would hold ten polls.
    kxtest::runFor(600);
    tick(30s);
    EXPECT_EQ(statusCalls(), 1);
    EXPECT_EQ(count("POST /donate/create"), 1);
}

TEST_F(DonatePageTest, OneOpenGoalIsChosenAndAFilledGoalLosesTheChoice) {
    // Must be scripted before open(), because the page requests the fund as it appears. It serves
    // that one load only; the reload further down gets its own answer.
    service->script("GET", "/api/v1/donate",
                    DevReply::json(fundAnswer({goalAnswer("gp", "Google Play", true), goalAnswer("as", "App Store", false)})), 1);
    open(kx::DeviceKind::phone, QSize(390, 844));
    EXPECT_EQ(page()->selectedGoalKey(), "gp");
    EXPECT_EQ(page()->createLabel(), "Tạo mã QR PayOS cho Google Play");
    click("donate-preset-20000");
    fixture->grab("donate_phone_form.png");

    // The goal fills before the order is made: the service refuses, the fund reloads.
    service->script("POST", "/api/v1/donate/create",
                    DevReply::error(400, "DONATE_GOAL_CLOSED", "Mục tiêu này đã đủ."), 1);
    service->script("GET", "/api/v1/donate",
                    DevReply::json(fundAnswer({goalAnswer("gp", "Google Play", false), goalAnswer("as", "App Store", false)})), 1);
    const int loads = count("GET /donate");
    click("donate-create");
    ASSERT_TRUE(kxtest::runUntil([&] { return count("GET /donate") == loads + 1; }));
    // The request count alone is not enough: the new label shows that the page has taken the
    // answer in.
    ASSERT_TRUE(kxtest::runUntil([&] { return chip("gp").value("label") == "Google Play (đã đủ)"; }));
    // The message from the refused order has to survive the fund's reload, or the user would see
    // the choice vanish without a reason.
    EXPECT_EQ(page()->error(), "Quỹ này đã đủ mục tiêu. Đa tạ hạo hữu, hãy chọn quỹ còn lại.");
    EXPECT_EQ(page()->selectedGoalKey(), std::nullopt);
    EXPECT_FALSE(chip("gp").value("enabled").toBool());
    // The state object itself refuses a full goal; the rule doesn't rest on the chip being
    // disabled.
    page()->selectGoal("gp");
    EXPECT_EQ(page()->selectedGoalKey(), std::nullopt);
    EXPECT_EQ(page()->createLabel(), "Tạo mã QR PayOS");
    EXPECT_EQ(page()->amountText(), "20000");
}

TEST_F(DonatePageTest, PhoneQrPanelReadsBack) {
    open(kx::DeviceKind::phone, QSize(390, 844));
    createOrder("ung-dung-tv", "50000");
    EXPECT_EQ(page()->qrTitle(), "Quét mã để đóng góp 50.000 đ cho quỹ Ứng dụng cho TV");
    fixture->grab("donate_phone_qr.png");
    // Compares what a reader finds in the drawn pixels with the page's own code, so size, margin
    // and contrast are tested too. Without zbarimg installed the check is left out.
    if (haveQrReader())
        EXPECT_EQ(decodeQr(shown("donate-qr"), "donate_phone_qr_panel.png"), page()->qrCode());
}

// The panel replaces the form where it stood: the page scrolls so that the code is seen
// whole without scrolling by hand.
TEST_F(DonatePageTest, TheNewCodeIsScrolledIntoView) {
    const struct {
        kx::DeviceKind kind;
        QSize size;
    } layouts[] = {{kx::DeviceKind::desktop, QSize(1280, 800)}, {kx::DeviceKind::desktop, QSize(1280, 640)},
                   {kx::DeviceKind::phone, QSize(390, 844)}, {kx::DeviceKind::phone, QSize(360, 640)}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.size.height());
        open(layout.kind, layout.size);
        createOrder();
        QQuickItem* qr = nullptr;
        ASSERT_TRUE(kxtest::runUntil([&] { return (qr = shown("donate-qr")) != nullptr; }));
        QQuickItem* scroller = shown("donate-scroller");
        ASSERT_NE(scroller, nullptr);
        // Both rectangles are in scene coordinates. This one is taken once, as the scroller stays
        // put while its content moves; the code's is measured again at each try until the
        // scrolling has brought it inside.
        const QRectF seen = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        QRectF drawn;
        ASSERT_TRUE(kxtest::runUntil([&] {
            drawn = qr->mapRectToScene(QRectF(0, 0, qr->width(), qr->height()));
            return seen.contains(drawn);
        })) << "the code at " << drawn.top() << ".." << drawn.bottom() << ", the page shows " << seen.top() << ".."
            << seen.bottom();
        fixture->grab(QStringLiteral("donate_qr_in_view_%1x%2.png").arg(layout.size.width()).arg(layout.size.height()));
        // Each layout gets a new window and container. The window goes first, in the same order as
        // in TearDown.
        fixture.reset();
        scope.reset();
    }
}

TEST_F(DonatePageTest, CreateFailures) {
    const struct {
        const char* code;
        const char* text;
        bool reloads;
    } cases[] = {
        {"PAYMENT_PROVIDER_ERROR", "Cổng thanh toán PayOS đang lỗi. Thử lại sau ít phút.", false},
        {"DONATE_CLOSED", "Quỹ đã đủ mục tiêu hoặc đang tạm đóng. Đa tạ hạo hữu.", true},
        {"INVALID_AMOUNT", "Số tiền không hợp lệ.", false},
    };
    open();
    // Chosen once for all cases. The reload after DONATE_CLOSED gets the service's unscripted
    // fund, where this goal is still open, so the choice holds for the last case.
    page()->selectGoal("may-chu");
    page()->setAmountText("30000");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The service's message is the same each time, so the differing texts show which codes
        // have wording of their own; INVALID_AMOUNT passes the message through.
        service->script("POST", "/api/v1/donate/create", DevReply::error(400, c.code, "Số tiền không hợp lệ."), 1);
        const int loads = count("GET /donate");
        click("donate-create");
        ASSERT_TRUE(kxtest::runUntil([&] { return !page()->creating() && page()->error() != ""; }));
        EXPECT_EQ(page()->error(), QString::fromUtf8(c.text));
        // Gives an unwanted reload time to show up; without it, "no reload" would be checked too
        // early to mean anything.
        kxtest::runFor(100);
        EXPECT_EQ(count("GET /donate"), loads + (c.reloads ? 1 : 0));
        EXPECT_FALSE(page()->hasOrder());
        EXPECT_EQ(page()->amountText(), "30000");
    }
}

TEST_F(DonatePageTest, ClosedFundsShowTheirNoticeAndNoForm) {
    const struct {
        QJsonValue reason;
        const char* text;
        const char* shot;
    } cases[] = {
        {"goal_reached", "Quỹ đã đủ mục tiêu và đã đóng. Đa tạ hạo hữu đã đóng góp cho tông môn KORVANTA.",
         "donate_desktop_closed.png"},
        {QJsonValue::Null, "Quỹ đang tạm đóng. Hạo hữu vui lòng quay lại sau.", nullptr},
    };
    for (const auto& c : cases) {
        // A closed fund without goals. The reason picks the notice: "goal_reached" thanks the
        // donors, null reads as a pause.
        service->script("GET", "/api/v1/donate", DevReply::json(fundAnswer({}, false, c.reason)), 1);
        open();
        EXPECT_EQ(page()->closedText(), QString::fromUtf8(c.text));
        EXPECT_TRUE(shown("donate-closed"));
        EXPECT_EQ(shown("donate-form"), nullptr);
        EXPECT_TRUE(shown("donate-fund-bar")) << "a fund without goals has one bar";
        EXPECT_EQ(page()->fundAmountText(), "21.000.000 đ / 50.000.000 đ (42%)");
        EXPECT_EQ(page()->totalLine(), "Tổng 21.000.000 đ / 50.000.000 đ (2000 USD) · 9 lượt đóng góp");
        if (c.shot)
            fixture->grab(c.shot);
        fixture.reset();
        scope.reset();
    }
}

TEST_F(DonatePageTest, TheRankingIsLoadedAtEachOpeningInTheServicesOrder) {
    QJsonArray donors;
    // Rank 7 stands before 5 on purpose. The amount is 100,000 * (8 - rank), so rank 7 gives
    // 100,000 and rank 5 gives 300,000: sorting by rank or by amount would swap the two and be
    // noticed.
    for (const auto& [rank, name] : std::vector<std::pair<int, QJsonValue>>{
             {1, "Tiêu Viêm"}, {2, "Hàn Lập"}, {3, QJsonValue::Null}, {4, "Diệp Phàm"}, {7, "Bạch Tiểu Thuần, người có cái tên rất dài"}, {5, "Vương Lâm"}})
        donors.append(QJsonObject{{"rank", rank}, {"name", name}, {"amountVnd", 100000 * (8 - rank)}});
    service->script("GET", "/api/v1/donate/donors", DevReply::json(QJsonObject{{"donors", donors}}), 1);
    open();
    click("donate-ranking-button");
    QQuickItem* list = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] { return (list = shown("donate-ranking-list")) != nullptr; }));
    auto* ranking = qobject_cast<kx::DonateRankingState*>(list->property("ranking").value<QObject*>());
    ASSERT_TRUE(ranking);
    ASSERT_TRUE(kxtest::runUntil([&] { return ranking->listView() == "list"; }));
    const QVariantList rows = ranking->rows();
    ASSERT_EQ(rows.size(), 6);
    QStringList ranks;
    for (const QVariant& row : rows)
        ranks << row.toMap().value("rankText").toString();
    EXPECT_EQ(ranks, QStringList({"1", "2", "3", "4", "7", "5"})) << "never sorted or renumbered";
    // The third donor's name is null and gets the anonymous label. That row is also the last gold
    // one here; the fourth is plain.
    EXPECT_EQ(rows[2].toMap().value("name"), "Ẩn danh");
    EXPECT_TRUE(rows[2].toMap().value("gold").toBool());
    EXPECT_FALSE(rows[3].toMap().value("gold").toBool());
    EXPECT_EQ(rows[0].toMap().value("amount"), "700.000 đ");
    // The list fills the dialog's body under its header.
    ASSERT_TRUE(list->parentItem());
    EXPECT_LE(list->width(), 420);
    EXPECT_LE(list->parentItem()->height(), 520);
    fixture->settle();
    fixture->grab("donate_desktop_ranking.png");

    click("donate-ranking-close");
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("donate-ranking-list") == nullptr; }));
    fixture->settle();
    // Only a fresh request at the second opening can meet this failure; rows kept from the first
    // would hide it.
    service->script("GET", "/api/v1/donate/donors", DevReply::error(500, "INTERNAL", "Bảng đang bận."), 1);
    click("donate-ranking-button");
    ASSERT_TRUE(kxtest::runUntil([&] { return count("GET /donate/donors") == 2; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("donate-ranking-error") != nullptr; }));
    // The scripted failure is used up, so the retry gets the service's own list.
    click("donate-ranking-retry");
    ASSERT_TRUE(kxtest::runUntil([&] { return count("GET /donate/donors") == 3; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("donate-donor-row") != nullptr; }));
}

TEST_F(DonatePageTest, ALoadFailureOffersRetry) {
    service->script("GET", "/api/v1/donate", DevReply::error(503, "MAINTENANCE", "Đang bảo trì."), 1);
    // Not open(), which waits for the "data" view that this load doesn't reach.
    openDonate(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(kxtest::runUntil([&] { return page() && page()->fundView() == "error"; }));
    EXPECT_EQ(page()->loadError(), "Đang bảo trì.");
    click("donate-retry");
    ASSERT_TRUE(kxtest::runUntil([&] { return page()->fundView() == "data"; }));
    EXPECT_EQ(count("GET /donate"), 2);
}

TEST_F(DonatePageTest, BackPopsOrGoesToTheShop) {
    // The account page lies beneath, so back pops to it. The second opening has nothing beneath,
    // and back leads to the shop route instead.
    open(kx::DeviceKind::phone, QSize(390, 844), QStringLiteral("/tai-khoan"));
    click("kx-top-bar-back");
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == "/tai-khoan"; }));
    fixture.reset();
    scope.reset();
    open(kx::DeviceKind::phone, QSize(390, 844));
    click("kx-top-bar-back");
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == "/tu-bao-cac"; }));
}

}  // namespace
