// The TV donation view with the TV layout forced, driven by keys against the stand-in
// service on a fake payment clock: the amount chips the fund accepts, a full goal that
// takes no focus, which control takes the first focus in each panel, the goal check, the
// waiting panel and the thanks screen, and a closed fund.
#include "donate_fixture.h"
#include "features/donate/tv/tv_donate_view_state.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using namespace std::chrono_literals;
using devservice::DevReply;

class TvDonateViewTest : public kxtest::DonateServiceTest {
protected:
    void open() {
        openDonate(kx::DeviceKind::tv, QSize(1280, 720));
        ASSERT_TRUE(kxtest::activate(fixture->view()));
        // The state object may not exist yet on the first passes, so view() is tested before it is
        // used. Any result other than "loading" ends the wait, including "error" and a closed
        // fund, so tests check the outcome themselves.
        ASSERT_TRUE(kxtest::runUntil([&] { return view() && view()->fundView() != "loading"; }));
        fixture->settle();
    }
    // Looks the page up afresh on each call and gives null when the page or its "donate" object is
    // absent. A kept pointer could outlive the page.
    kx::TvDonateViewState* view() const {
        QQuickItem* item = fixture->find("tv-donate-view");
        return item ? qobject_cast<kx::TvDonateViewState*>(item->property("donate").value<QObject*>()) : nullptr;
    }
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Focus may settle some time after a panel appears, so this polls for the name instead of
    // comparing once.
    bool focusOn(const QString& name) {
        return kxtest::runUntil([&] { return focusName() == name; }, 3000);
    }
    // Keeps the order of the chips, so comparing the list checks their sequence as well as which
    // amounts are offered.
    QList<qint64> optionValues() const {
        QList<qint64> values;
        for (const QVariant& option : view()->amountOptions())
            values << option.toMap().value("value").toLongLong();
        return values;
    }
    // The short run after the key lets queued handlers and focus changes finish before the next
    // line looks at the page.
    void press(int key) {
        kxtest::pressKey(&fixture->view(), key);
        kxtest::runFor(30);
    }
};

TEST_F(TvDonateViewTest, PickWaitThanksAndAgain) {
    open();
    ASSERT_EQ(view()->fundView(), "data");
    EXPECT_TRUE(focusOn("tv-donate-create")) << focusName().toStdString();
    EXPECT_EQ(optionValues(), QList<qint64>({20000, 50000, 100000, 200000, 500000}));
    EXPECT_EQ(view()->chosenAmount(), 50000);
    // At 2 linh thạch per 1.000đ, the preselected 50000 gives 50000 / 1000 * 2 = 100.
    EXPECT_EQ(view()->preview(), "Nhận 100 linh thạch (1.000đ = 2 linh thạch).");
    QQuickItem* full = fixture->find("tv-donate-goal-phu-de");
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->property("canFocus").toBool()) << "a full goal takes no focus";
    EXPECT_FALSE(full->property("canActivate").toBool());
    EXPECT_EQ(kxtest::accessibleName(full), "Dịch phụ đề (đã đủ)");
    EXPECT_TRUE(fixture->find("tv-donate-qr-placeholder")->isVisible());

    // No goal chosen: the create button says so and sends nothing.
    press(Qt::Key_Return);
    EXPECT_EQ(view()->error(), "Chọn quỹ muốn đóng góp trước.");
    EXPECT_EQ(count("POST /donate/create"), 0);
    fixture->settle();
    fixture->grab("tv_donate_pick.png");

    QMetaObject::invokeMethod(fixture->find("tv-donate-goal-ung-dung-tv"), "tryActivate");
    QMetaObject::invokeMethod(fixture->find("tv-donate-amount-200000"), "tryActivate");
    // Choosing a goal and an amount clears the message left by the refused attempt above.
    EXPECT_EQ(view()->error(), "");
    EXPECT_EQ(view()->chosenAmount(), 200000);
    EXPECT_EQ(kxtest::accessibleName(fixture->find("tv-donate-amount-200000")), "200.000 đ, đã chọn");
    // The chips were activated by a direct call, not through focus, so the focus is placed on the
    // button before Return is sent.
    fixture->find("tv-donate-create")->forceActiveFocus();
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return view()->hasOrder(); }));
    EXPECT_EQ(service->requestsTo("/api/v1/donate/create").last().jsonBody(),
              (QJsonObject{{"amount", 200000}, {"goal", "ung-dung-tv"}}));
    EXPECT_TRUE(focusOn("tv-donate-change")) << focusName().toStdString();
    EXPECT_EQ(view()->waitingTitle(), "Đóng góp 200.000 đ");
    EXPECT_EQ(view()->qrLabel(), "Mã QR đóng góp 200.000 đ");
    EXPECT_EQ(view()->goalLine(), "Quỹ Ứng dụng cho TV");
    fixture->settle();
    fixture->grab("tv_donate_waiting.png");
    // Reading the picture back needs a QR reader on the machine; without one this check is skipped
    // and the rest of the test goes on.
    if (haveQrReader())
        EXPECT_EQ(decodeQr(fixture->find("tv-donate-qr"), "tv_donate_qr_box.png"), view()->qrCode());

    // One tick must bring exactly one status request. Waiting for the count before the next tick
    // keeps the polls apart, and the thanks screen is expected after the third.
    for (int calls = 1; calls <= 3; ++calls) {
        tick();
        ASSERT_TRUE(kxtest::runUntil([&] { return count("GET /donate/status") == calls; }));
    }
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("tv-donate-thanks") != nullptr; }));
    // The 200000 order is worth 200000 / 1000 * 2 = 400.
    EXPECT_EQ(view()->thanksText(), "Đã cộng 400 linh thạch vào túi của hạo hữu.");
    EXPECT_TRUE(focusOn("tv-donate-back"));
    EXPECT_EQ(fixture->find("tv-donate-create"), nullptr) << "the thanks screen replaces the page";
    fixture->settle();
    fixture->grab("tv_donate_thanks.png");

    press(Qt::Key_Right);
    EXPECT_EQ(focusName(), "tv-donate-again");
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("tv-donate-create") != nullptr; }));
    EXPECT_TRUE(focusOn("tv-donate-create"));
    // Starting again keeps the goal and the amount of the finished order instead of going back to
    // the 50000 default.
    EXPECT_EQ(view()->selectedGoalKey(), "ung-dung-tv");
    EXPECT_EQ(view()->chosenAmount(), 200000);
    // Ten more seconds on the clock leave the count at 3, so the paid order is no longer polled.
    tick(10s);
    EXPECT_EQ(count("GET /donate/status"), 3);
}

// OK on a fund or an amount marks it chosen and leaves the focus on that very chip: the
// chips are updated in place, not built again.
TEST_F(TvDonateViewTest, OkOnAChipKeepsTheFocusOnIt) {
    open();
    ASSERT_EQ(view()->fundView(), "data");
    for (const char* name : {"tv-donate-goal-ung-dung-tv", "tv-donate-amount-200000"}) {
        QQuickItem* chip = fixture->find(name);
        ASSERT_TRUE(chip) << name;
        chip->forceActiveFocus();
        ASSERT_TRUE(focusOn(name));
        press(Qt::Key_Return);
        fixture->settle();
        // Compares the item pointer, not the name: a rebuilt chip would carry the same name but be
        // another object.
        EXPECT_EQ(fixture->view().activeFocusItem(), chip) << name;
        EXPECT_TRUE(chip->property("selected").toBool()) << name;
    }
    EXPECT_EQ(view()->selectedGoalKey(), "ung-dung-tv");
    EXPECT_EQ(view()->chosenAmount(), 200000);
}

TEST_F(TvDonateViewTest, TheFundsLimitsPickTheOptions) {
    // The minimum of 100000 rules out the 20000 and 50000 chips, while the maximum lies above the
    // largest one. The usual preselection of 50000 is gone too, so the smallest remaining amount
    // takes its place.
    QJsonObject fund{{"open", true}, {"minAmount", 100000}, {"maxAmount", 50000000}, {"step", 1000},
                     {"linhthachPer1000", 2}, {"goals", QJsonArray{}}, {"goalVnd", 1000000}, {"raisedVnd", 425000},
                     {"percent", 42.5}, {"donors", 3}, {"goalUsd", 40}};
    service->script("GET", "/api/v1/donate", DevReply::json(fund), 1);
    open();
    EXPECT_EQ(optionValues(), QList<qint64>({100000, 200000, 500000}));
    EXPECT_EQ(view()->chosenAmount(), 100000);
    ASSERT_TRUE(fixture->find("tv-donate-amount-100000"));
    EXPECT_EQ(fixture->find("tv-donate-amount-20000"), nullptr);
    EXPECT_EQ(view()->fundAmountText(), "425.000 đ / 1.000.000 đ (42.5%)");
    EXPECT_EQ(view()->totalLine(), "Tổng 425.000 đ / 1.000.000 đ · 3 lượt đóng góp") << "no USD on TV";
    // Without goals the order is for the fund as a whole.
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return view()->hasOrder(); }));
    // The whole body is compared, so this also proves that no "goal" key is sent, not even an
    // empty one.
    EXPECT_EQ(service->requestsTo("/api/v1/donate/create").last().jsonBody(), (QJsonObject{{"amount", 100000}}));
}

TEST_F(TvDonateViewTest, AnOrderWithoutQrShowsTheNoteAndLeavingStopsPolling) {
    // The order reply has no QR field, which is what brings up the placeholder in the waiting
    // panel.
    service->script("POST", "/api/v1/donate/create",
                    DevReply::json(QJsonObject{{"orderCode", "DN-TV"}, {"amount", 50000}, {"linhthach", 100}}), 1);
    service->script("GET", "/api/v1/donate/status",
                    DevReply::json(QJsonObject{{"status", "PENDING"}, {"paid", false}, {"linhthach", 0}}));
    open();
    // Sets the goal on the state directly, leaving the focus on the create button for the Return
    // that follows.
    view()->selectGoal("may-chu");
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return view()->hasOrder(); }));
    fixture->settle();
    ASSERT_TRUE(fixture->find("tv-qr-placeholder"));
    EXPECT_TRUE(fixture->find("tv-qr-placeholder")->property("active").toBool());
    tick();
    ASSERT_TRUE(kxtest::runUntil([&] { return count("GET /donate/status") == 1; }));
    // "Quay lại" from the waiting panel: polling stops before the route changes.
    EXPECT_TRUE(focusOn("tv-donate-change"));
    press(Qt::Key_Right);
    ASSERT_EQ(focusName(), "tv-donate-back");
    press(Qt::Key_Return);
    // No timer may be left on the clock by now; the jump of 30 seconds below then confirms that
    // the count stays at 1.
    EXPECT_EQ(scheduler->pending(), 0);
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == "/tu-bao-cac"; }));
    tick(30s);
    EXPECT_EQ(count("GET /donate/status"), 1);
}

TEST_F(TvDonateViewTest, AClosedFundAndALoadFailure) {
    QJsonObject fund{{"open", false}, {"closedReason", "goal_reached"}, {"goals", QJsonArray{}}, {"goalVnd", 1000000},
                     {"raisedVnd", 1000000}, {"percent", 100}, {"donors", 12}};
    service->script("GET", "/api/v1/donate", DevReply::json(fund), 1);
    open();
    // With no create button on a closed fund, the back button takes the first focus.
    EXPECT_TRUE(focusOn("tv-donate-back"));
    ASSERT_TRUE(fixture->find("tv-donate-closed"));
    EXPECT_EQ(view()->closedText(),
              "Quỹ đã đủ mục tiêu và đã đóng. Đa tạ hạo hữu đã đóng góp cho tông môn KORVANTA.");
    EXPECT_EQ(fixture->find("tv-donate-create"), nullptr);
    fixture->settle();
    fixture->grab("tv_donate_closed.png");
    // The first page is torn down before the scope it was opened in, and both are gone before
    // open() builds the second one.
    fixture.reset();
    scope.reset();

    // The failure is scripted for one request, so the retry gets the service's ordinary reply and
    // the page recovers to "data".
    service->script("GET", "/api/v1/donate", DevReply::error(503, "MAINTENANCE", "Đang bảo trì."), 1);
    open();
    ASSERT_EQ(view()->fundView(), "error");
    EXPECT_TRUE(focusOn("tv-donate-retry"));
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return view()->fundView() == "data"; }));
    EXPECT_TRUE(focusOn("tv-donate-create"));
}

}  // namespace
