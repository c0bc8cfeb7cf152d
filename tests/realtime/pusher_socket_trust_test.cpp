// The realtime socket's trust: under the platform's roots plus a development CA it first
// trusts the added CA alone, and a handshake refused there is tried once more with all
// the roots before the failure is told.
#include "../account_data/account_service_fixture.h"
#include "core/realtime/pusher_client.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtWebSockets/QWebSocket>

namespace {

class PusherSocketTrustTest : public kxtest::AccountServiceTest {
protected:
    QUrl socketUrl() const { return QUrl(QStringLiteral("wss://127.0.0.1:%1/app/key").arg(service->port())); }
    std::vector<bool> outcomes;
};

TEST_F(PusherSocketTrustTest, AServiceSignedByAnotherCaIsRefusedOnceAfterBothTries) {
    // A trust that adds a CA which did not sign the service's certificate: the first try
    // (that CA alone) and the second (with the platform's roots) both refuse it.
    QTemporaryDir other;
    const kxtest::TestTls otherCa = kxtest::detail::makeTestTls(other.path(), QStringLiteral("Other CA"));
    const kx::PusherConnector connector =
        kx::websocketConnector(kx::http::TlsTrust::platform().withExtraRoots(otherCa.ca));
    connector(socketUrl(), [this](kx::PusherSocket socket) { outcomes.push_back(socket != nullptr); });
    ASSERT_TRUE(kxtest::runUntil([this] { return !outcomes.empty(); }));
    kxtest::runFor(300);  // no second outcome comes
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(PusherSocketTrustTest, AServiceSignedByTheAddedCaIsReachedUnderThatCaAlone) {
    const kx::PusherConnector connector =
        kx::websocketConnector(kx::http::TlsTrust::platform().withExtraRoots(kxtest::testTls().ca));
    kx::PusherSocket opened;
    bool told = false;
    connector(socketUrl(), [&](kx::PusherSocket socket) {
        told = true;
        opened = std::move(socket);
    });
    ASSERT_TRUE(kxtest::runUntil([&] { return told; }));
    EXPECT_NE(opened, nullptr);
}

}  // namespace
