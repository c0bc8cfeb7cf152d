/*
 * Checks how connection types are worked out, from NetworkManager's type names and from a device
 * folder tree, and how a list of them is put into one standard form. The functions under test take
 * their input as arguments, so a temporary folder stands in for the system's own and no network is
 * needed.
 */
#include "platform/connectivity/interface_scan.h"
#include "platform/connectivity/network_manager_connectivity.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kx;

namespace {

using CT = ConnectionType;

// Unknown names, the empty one included, become other. Only the loopback gives nullopt, which lets
// a caller drop it instead of counting it as a connection.
TEST(ConnectionTypeFromNetworkManager, NamesEachConnectionTypeAndLeavesOutTheLoopback) {
    const struct {
        const char* type;
        std::optional<CT> expected;
    } cases[] = {
        {"802-11-wireless", CT::wifi}, {"802-3-ethernet", CT::ethernet}, {"gsm", CT::mobile},
        {"cdma", CT::mobile},          {"bluetooth", CT::bluetooth},    {"vpn", CT::vpn},
        {"wireguard", CT::vpn},        {"bridge", CT::other},           {"tun", CT::other},
        {"", CT::other},               {"loopback", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(connectionTypeFromNetworkManager(QString::fromLatin1(c.type)), c.expected);
    }
}

// A fixed order without repeats makes two readings of the same connections compare equal.
TEST(NormalizedConnectionTypes, SortsOnceEachAndReadsNothingAsNone) {
    EXPECT_EQ(normalizedConnectionTypes({}), QList<CT>{CT::none});
    EXPECT_EQ(normalizedConnectionTypes({CT::vpn, CT::wifi, CT::vpn}), (QList<CT>{CT::wifi, CT::vpn}));
    EXPECT_EQ(normalizedConnectionTypes({CT::mobile, CT::ethernet}), normalizedConnectionTypes({CT::ethernet, CT::mobile}));
}

TEST(ScannedInterfaceType, WirelessFolderThenWwanDeviceThenEthernetLink) {
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    // The file is closed, and so flushed, when the lambda returns, before any scan reads it. A
    // failed ASSERT leaves just the lambda, not the test.
    const auto device = [&](const QString& name, const QByteArray& uevent, bool wireless) {
        QDir(sys.path()).mkpath(name + (wireless ? QStringLiteral("/wireless") : QString()));
        QFile file(sys.path() + QLatin1Char('/') + name + QStringLiteral("/uevent"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(uevent);
    };
    device(QStringLiteral("wlp2s0"), "DEVTYPE=wlan\nINTERFACE=wlp2s0\n", true);
    device(QStringLiteral("wwan0"), "INTERFACE=wwan0\nDEVTYPE=wwan\n", false);
    device(QStringLiteral("eth0"), "INTERFACE=eth0\n", false);
    device(QStringLiteral("tun0"), "DEVTYPE=tun\n", false);

    // The wwan device stays mobile even with an Ethernet link, while gone0 has no folder, so the
    // link flag alone decides.
    const struct {
        const char* name;
        bool ethernetLink;
        CT expected;
    } cases[] = {
        {"wlp2s0", true, CT::wifi},      {"wwan0", true, CT::mobile},   {"wwan0", false, CT::mobile},
        {"eth0", true, CT::ethernet},    {"tun0", false, CT::other},    {"gone0", true, CT::ethernet},
        {"gone0", false, CT::other},     {"../wlp2s0", false, CT::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scannedInterfaceType(sys.path(), QString::fromLatin1(c.name), c.ethernetLink), c.expected);
    }
}

}  // namespace
