// What the service tells the user reaches them the way they look for it, in the whole app
// over the whole stand-in service: the bell shows the unread count right after signing
// in on a phone, a notice opens its title, and an order paid while another page is open
// moves the sidebar's VIP date at once.
#include "road_fixture.h"

#include <QNetworkAccessManager>
#include <QTest>
#include <QNetworkReply>

namespace {

using kxtest::accessibleName;
using kxtest::runUntil;
using kxtest::visibleInWindow;

class NoticesRoad : public roadtest::RoadTest {
protected:
    QQuickItem* named(const QString& objectName) {
        return waitForObject([&](QQuickItem* item) { return item->objectName() == objectName; });
    }
    void typeInto(const QString& fieldName, const QString& text) {
        QQuickItem* field = named(fieldName);
        ASSERT_NE(field, nullptr) << fieldName.toStdString() << " at " << route().toStdString();
        click(field);
        for (const QChar c : text)
            QTest::keyClick(window.get(), c.toLatin1());
    }
    // "POST /__payments/<code>" as the bank page's button sends it.
    void payAtTheBank(const QString& code) {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(stack->service().origin() + QStringLiteral("/__payments/") + code));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = manager.post(request, QByteArray(R"({"status": "paid"})"));
        ASSERT_TRUE(runUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        reply->deleteLater();
    }
    QString vipCardName() {
        QQuickItem* card = visibleInWindow(*window, QStringLiteral("sidebar-vip-card"));
        return card ? accessibleName(card) : QString();
    }
};

TEST_F(NoticesRoad, ThePhoneBellCountsTheUnreadRightAfterSigningIn) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(390, 844), {kx::DeviceKind::phone, false});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(waitForNamed(QStringLiteral("Thông báo")), nullptr);

    QQuickItem* account = waitForNamed(QStringLiteral("Tài khoản"));
    ASSERT_NE(account, nullptr);
    click(account);
    ASSERT_TRUE(runUntil([&] { return route().startsWith(QStringLiteral("/dang-nhap")); })) << route().toStdString();
    typeInto(QStringLiteral("auth-field-email"), QStringLiteral("lamphong@korvanta.test"));
    ASSERT_FALSE(HasFatalFailure());
    typeInto(QStringLiteral("auth-field-password"), QStringLiteral("matkhau-mau-123"));
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* submit = named(QStringLiteral("auth-submit"));
    ASSERT_NE(submit, nullptr);
    click(submit);
    ASSERT_TRUE(runUntil([&] { return !route().startsWith(QStringLiteral("/dang-nhap")); })) << route().toStdString();
    // The sample user's VIP ends within the week: its reminder greets them, put off.
    QQuickItem* later = waitForNamed(QStringLiteral("Để sau"));
    ASSERT_NE(later, nullptr);
    click(later);
    // The first poll has answered before the home is shown again.
    ASSERT_TRUE(runUntil([&] { return !stack->service().requestsTo(QStringLiteral("/api/v1/notifications/poll")).isEmpty(); }));

    QQuickItem* home = waitForNamed(QStringLiteral("Trang chủ"));
    ASSERT_NE(home, nullptr);
    click(home);
    EXPECT_NE(waitForNamed(QStringLiteral("Thông báo, 4 chưa đọc")), nullptr) << route().toStdString();
    shot(QStringLiteral("road-phone-bell-after-sign-in.png"));
}

TEST_F(NoticesRoad, ANoticeOpensItsTitleAndAnOrderPaidElsewhereMovesTheSidebarDate) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());

    // The newest notice names a title the service has.
    QQuickItem* notices = waitForNamed(QStringLiteral("Thông báo"));
    ASSERT_NE(notices, nullptr);
    click(notices);
    QQuickItem* notice = waitForNamed(QStringLiteral("Chưa đọc. Linh Vực Thanh Phong vừa có tập 12."), true);
    ASSERT_NE(notice, nullptr) << route().toStdString();
    click(notice);
    ASSERT_TRUE(runUntil([&] { return route() == QStringLiteral("/phim/linh-vuc-thanh-phong"); })) << route().toStdString();
    EXPECT_NE(waitForNamed(QStringLiteral("Linh Vực Thanh Phong")), nullptr);
    EXPECT_EQ(visibleInWindow(*window, [](QQuickItem* item) {
                  return accessibleName(item) == QStringLiteral("Không tìm thấy phim");
              }),
              nullptr);

    // An order made on the buy-VIP page, paid while the user is on another page.
    ASSERT_TRUE(runUntil([&] { return vipCardName().startsWith(QStringLiteral("VIP, Hết hạn ")); })) << vipCardName().toStdString();
    const QString before = vipCardName();
    container->read(kx::routerProvider)->push(QStringLiteral("/mua-vip"));
    QQuickItem* create = waitForObject([](QQuickItem* item) { return item->objectName() == "buy-vip-create-qr"; });
    ASSERT_NE(create, nullptr) << route().toStdString();
    click(create);
    QString code;
    ASSERT_TRUE(runUntil([&] {
        for (const devservice::PaymentOrderRecord& order : stack->service().accountStore()->orders()) {
            if (order.status == QLatin1String("pending") && order.source == QLatin1String("app"))
                code = order.code;
        }
        return !code.isEmpty();
    }));
    QQuickItem* genres = waitForNamed(QStringLiteral("Thể loại"));
    ASSERT_NE(genres, nullptr);
    click(genres);
    ASSERT_TRUE(runUntil([&] { return route().startsWith(QStringLiteral("/the-loai")); })) << route().toStdString();

    payAtTheBank(code);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(runUntil([&] { return vipCardName() != before && vipCardName().startsWith(QStringLiteral("VIP, Hết hạn ")); }))
        << vipCardName().toStdString();
    shot(QStringLiteral("road-sidebar-vip-after-payment.png"));
}

}  // namespace
