// Our notifications on a mocked desktop notification service: what Notify carries, that
// one id replaces itself, and which clicks count.
#include "notification_daemon_fixture.h"
#include "platform/notify/freedesktop_notifications.h"

#include <QDBusArgument>
#include <QDBusMessage>

using namespace kx;
using kxtest::await;

namespace {

class FreedesktopNotifierTest : public kxtest::NotificationDaemonTest {};

TEST_F(FreedesktopNotifierTest, NotifyCarriesOurTextsAndOneIdReplacesItself) {
    startService();
    FreedesktopNotifier notifier(address);
    EXPECT_TRUE(await(notifier.start()).contains(QStringLiteral("body-markup")));
    await(notifier.show(4101, QStringLiteral("Bạn có 5 thông báo mới")));
    await(notifier.show(20000, QStringLiteral("Tập mới")));
    await(notifier.show(4101, QStringLiteral("Bạn có 10 thông báo mới")));
    const QStringList sent = notifies();
    ASSERT_EQ(sent.size(), 3) << sent.join('\n').toStdString();
    EXPECT_EQ(sent[0], QStringLiteral("Notify \"KORVANTA\" 0 \"\" \"KORVANTA\" \"Bạn có 5 thông báo mới\" "
                                      "[\"default\", \"KORVANTA\"] {} -1"))
        << sent[0].toStdString();
    EXPECT_TRUE(sent[1].startsWith(QStringLiteral("Notify \"KORVANTA\" 0 "))) << sent[1].toStdString();
    // The service gave 1 for the first: showing 4101 again replaces it.
    EXPECT_TRUE(sent[2].startsWith(QStringLiteral("Notify \"KORVANTA\" 1 "))) << sent[2].toStdString();
}

TEST_F(FreedesktopNotifierTest, BodyIsEscapedOnlyWhereTheServiceReadsMarkup) {
    const QString body = QStringLiteral("<b>x</b><img src=\"http://h/i.png\">");
    for (const auto& [capabilities, expected] :
         {std::pair{QString(), QStringLiteral("&lt;b&gt;x&lt;/b&gt;&lt;img src=&quot;http://h/i.png&quot;&gt;")},
          std::pair{QStringLiteral("body"), QStringLiteral("<b>x</b><img src=\"http://h/i.png\">")}}) {
        SCOPED_TRACE(capabilities.toStdString());
        TearDown();
        SetUp();
        startService(capabilities);
        FreedesktopNotifier notifier(address);
        await(notifier.start());
        await(notifier.show(20000, body));
        ASSERT_EQ(notifies().size(), 1);
        EXPECT_TRUE(notifies()[0].contains(QLatin1Char('"') + expected + QLatin1Char('"'))) << notifies()[0].toStdString();
    }
}

TEST_F(FreedesktopNotifierTest, OnlyTheServiceClickingOneOfOursCounts) {
    startService();
    FreedesktopNotifier notifier(address);
    QList<quint32> clicked;
    notifier.onActivated = [&](quint32 ours) { clicked.append(ours); };
    await(notifier.start());
    await(notifier.show(20000, QStringLiteral("a")));  // the service's id 1

    emitFromService(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {1u, QStringLiteral("default")});
    ASSERT_TRUE(kxtest::runUntil([&] { return !clicked.isEmpty(); }));
    EXPECT_EQ(clicked, QList<quint32>{20000});

    // An id the service never gave us, another action, and the same signal from a
    // connection that does not own the service's name: all dropped.
    emitFromService(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {7u, QStringLiteral("default")});
    emitFromService(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {1u, QStringLiteral("other")});
    QDBusMessage forged = QDBusMessage::createSignal(path, service, QStringLiteral("ActionInvoked"));
    forged << 1u << QStringLiteral("default");
    ASSERT_TRUE(peer().send(forged));
    kxtest::runFor(300);
    EXPECT_EQ(clicked.size(), 1);

    // Closed: forgotten, so a late click does nothing and the next show is a new one.
    emitFromService(QStringLiteral("NotificationClosed"), QStringLiteral("uu"), {1u, 2u});
    kxtest::runFor(200);
    emitFromService(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {1u, QStringLiteral("default")});
    kxtest::runFor(200);
    EXPECT_EQ(clicked.size(), 1);
    await(notifier.show(20000, QStringLiteral("b")));
    EXPECT_TRUE(notifies().last().startsWith(QStringLiteral("Notify \"KORVANTA\" 0 "))) << notifies().last().toStdString();
}

TEST_F(FreedesktopNotifierTest, WithoutTheServiceOrABusStartFails) {
    FreedesktopNotifier noService(address);
    EXPECT_ANY_THROW(await(noService.start(1000)));
    FreedesktopNotifier noBus(QStringLiteral("unix:path=/nonexistent/kx-bus"));
    EXPECT_ANY_THROW(await(noBus.start()));
    EXPECT_ANY_THROW(await(noBus.show(4101, QStringLiteral("x"))));
}

}  // namespace
