// Keeping the screen awake against a mocked org.freedesktop.ScreenSaver (python3-dbusmock)
// on a private bus: Inhibit while playing, UnInhibit on pause and when the holder goes,
// and nothing at all without the service. Skipped without dbus-daemon or dbusmock.
#include "platform/power/screen_saver_inhibitor.h"
#include "private_session_bus.h"

#include <memory>
#include <tuple>

using namespace kx;

namespace {

class ScreenSaverMockTest : public kxtest::PrivateSessionBusTest {
protected:
    void startService() {
        const QString name = QStringLiteral("org.freedesktop.ScreenSaver");
        const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
        startMock({name, path, name}, name);
        for (const auto& [method, in, out, code] :
             {std::tuple{"Inhibit", "ss", "u", "ret = 42"}, std::tuple{"UnInhibit", "u", "", ""}}) {
            callMock(name, path, QStringLiteral("AddMethod"),
                     {name, QString::fromLatin1(method), QString::fromLatin1(in), QString::fromLatin1(out),
                      QString::fromLatin1(code)});
        }
    }
};

TEST_F(ScreenSaverMockTest, InhibitsWhilePlayingAndReleasesOnPauseAndRemoval) {
    startService();
    auto inhibitor = std::make_unique<ScreenSaverInhibitor>(QStringLiteral("Đang phát video"), address);
    inhibitor->setInhibited(true);
    ASSERT_TRUE(kxtest::runUntil([&] { return calls().size() == 1; }));
    EXPECT_TRUE(calls()[0].startsWith(QStringLiteral("Inhibit "))) << calls()[0].toStdString();
    EXPECT_TRUE(calls()[0].contains(QStringLiteral("Đang phát video")) ||
                calls()[0].contains(QStringLiteral("\\u0110")))
        << calls()[0].toStdString();

    inhibitor->setInhibited(false);  // paused
    ASSERT_TRUE(kxtest::runUntil([&] { return calls().size() == 2; }));
    EXPECT_EQ(calls()[1], QStringLiteral("UnInhibit 42"));

    inhibitor->setInhibited(true);
    ASSERT_TRUE(kxtest::runUntil([&] { return calls().size() == 3; }));
    kxtest::runFor(100);  // the cookie is back
    inhibitor.reset();    // the view goes
    ASSERT_TRUE(kxtest::runUntil([&] { return calls().size() == 4; }));
    EXPECT_EQ(calls()[3], QStringLiteral("UnInhibit 42"));
}

TEST_F(ScreenSaverMockTest, WithoutTheServiceNothingHappensAndNothingFails) {
    // The bus is there, the screen saver is not.
    ScreenSaverInhibitor inhibitor(QStringLiteral("Đang phát video"), address);
    inhibitor.setInhibited(true);
    kxtest::runFor(300);
    inhibitor.setInhibited(false);
    kxtest::runFor(100);
    EXPECT_TRUE(calls().isEmpty());
}

TEST(ScreenSaverInhibitorTest, WithoutABusNothingFails) {
    ScreenSaverInhibitor inhibitor(QStringLiteral("Đang phát video"), QStringLiteral("unix:path=/nonexistent/kx-bus"));
    inhibitor.setInhibited(true);
    kxtest::runFor(50);
    inhibitor.setInhibited(false);
    EXPECT_FALSE(inhibitor.inhibited());
}

}  // namespace
