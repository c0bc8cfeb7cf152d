#include "linux_net_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace korvanta_host;

namespace {

// A made-up /sys/class/net and /proc/net.
class FakeKernel {
public:
    FakeKernel() {
        QDir().mkpath(dir.filePath(QStringLiteral("sys")));
        QDir().mkpath(dir.filePath(QStringLiteral("proc")));
    }
    NetRoots roots() const { return {dir.filePath(QStringLiteral("sys")), dir.filePath(QStringLiteral("proc"))}; }

    // type: the link type number; devtype: the uevent's DEVTYPE, or empty.
    void link(const QString& name, const char* operstate, int type, const char* devtype = "", bool wireless = false) {
        const QString device = dir.filePath(QStringLiteral("sys/") + name);
        QDir().mkpath(device);
        write(device + QStringLiteral("/operstate"), QByteArray(operstate) + "\n");
        write(device + QStringLiteral("/type"), QByteArray::number(type) + "\n");
        write(device + QStringLiteral("/carrier"), "1\n");
        QByteArray uevent = "INTERFACE=" + name.toUtf8() + "\n";
        if (*devtype)
            uevent += "DEVTYPE=" + QByteArray(devtype) + "\n";
        write(device + QStringLiteral("/uevent"), uevent);
        if (wireless)
            QDir().mkpath(device + QStringLiteral("/wireless"));
    }
    void ipv4Routes(const QStringList& lines) {
        QByteArray text = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        for (const QString& line : lines)
            text += line.toUtf8() + "\n";
        write(dir.filePath(QStringLiteral("proc/route")), text);
    }
    void ipv6Routes(const QStringList& lines) {
        write(dir.filePath(QStringLiteral("proc/ipv6_route")), lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    }

private:
    static void write(const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir dir;
};

QString v4Default(const QString& name, const char* flags = "0003") {
    return QStringLiteral("%1\t00000000\t010200C0\t%2\t0\t0\t100\t00000000\t0\t0\t0").arg(name, QLatin1String(flags));
}
QString v4Subnet(const QString& name) {
    return QStringLiteral("%1\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0").arg(name);
}
QString v6Default(const QString& name, const char* flags = "00000003") {
    return QStringLiteral("%1 00 %2 00 fd000000000000000000000000000001 00000400 00000002 00000000 %3 %4")
        .arg(QString(32, QLatin1Char('0')), QString(32, QLatin1Char('0')), QLatin1String(flags), name);
}

TEST(LinuxNetReader, ClassesTheDefaultRouteInterfaces) {
    const struct {
        const char* what;
        std::function<void(FakeKernel&)> setUp;
        std::optional<NmMetered> metered;
        NetPath expected;
    } cases[] = {
        {"ethernet",
         [](FakeKernel& k) {
             k.link("eth0", "up", 1);
             k.ipv4Routes({v4Default("eth0"), v4Subnet("eth0")});
         },
         std::nullopt, {true, false, false, true, false, false}},
        {"wi-fi and ethernet both carry a default route",
         [](FakeKernel& k) {
             k.link("eth0", "up", 1);
             k.link("wlp2s0", "up", 1, "wlan", true);
             k.ipv4Routes({v4Default("eth0"), v4Default("wlp2s0")});
         },
         NmMetered::no, {true, true, false, true, false, false}},
        {"cellular modem, metered by nature",
         [](FakeKernel& k) {
             k.link("wwan0", "up", 1, "wwan");
             k.ipv6Routes({v6Default("wwan0")});
         },
         std::nullopt, {true, false, true, false, true, false}},
        {"a tunnel reporting unknown state",
         [](FakeKernel& k) {
             k.link("tun0", "unknown", 65534);
             k.ipv4Routes({v4Default("tun0")});
         },
         NmMetered::guessYes, {true, false, false, false, true, false}},
        {"default route over a link that is down",
         [](FakeKernel& k) {
             k.link("eth0", "down", 1);
             k.ipv4Routes({v4Default("eth0")});
         },
         NmMetered::yes, {false, false, false, false, true, false}},
        {"no default route, only a subnet and loopback",
         [](FakeKernel& k) {
             k.link("eth0", "up", 1);
             k.link("lo", "unknown", 772);
             k.ipv4Routes({v4Subnet("eth0"), v4Default("lo")});
         },
         NmMetered::guessNo, {false, false, false, false, false, false}},
        {"rejected and unknown interfaces do not count",
         [](FakeKernel& k) {
             k.link("eth0", "up", 1);
             k.ipv4Routes({v4Default("eth0", "0201"), v4Default("ghost0"), v4Default("../../etc")});
             k.ipv6Routes({v6Default("eth0", "00200201")});
         },
         std::nullopt, {false, false, false, false, false, false}},
        {"no route tables at all", [](FakeKernel&) {}, std::nullopt, {}},
    };
    for (const auto& test : cases) {
        FakeKernel kernel;
        test.setUp(kernel);
        const NetPath path = readNetPath(kernel.roots(), test.metered);
        EXPECT_EQ(path, test.expected) << test.what;
    }
}

}  // namespace
