// The loopback file service with real clients: byte ranges, 416, HEAD, paths outside the
// served ones, other methods, keep-alive, two large reads at once, and nothing after close.
#include "platform/net/loopback_file_service.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace kx;

namespace {

struct LoopbackCurlResult {
    int exitCode = -1;
    QByteArray out;
};

LoopbackCurlResult loopbackCurl(const QStringList& arguments, int timeoutMs = 60000) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("--path-as-is")} + arguments);
    kxtest::runUntil([&curl] { return curl.state() == QProcess::NotRunning; }, timeoutMs);
    return {curl.exitCode(), curl.readAllStandardOutput()};
}

// Status code and headers with "-D -", body to /dev/null.
QByteArray loopbackHead(const QStringList& arguments) {
    return loopbackCurl(QStringList{QStringLiteral("-D"), QStringLiteral("-"), QStringLiteral("-o"),
                                    QStringLiteral("/dev/null")} +
                        arguments)
        .out;
}

class LoopbackFileServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QRandomGenerator seeded(75);
        content = QByteArray(200 * 1024, Qt::Uninitialized);
        seeded.fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
        videoPath = dir.filePath(QStringLiteral("e1.mkv"));
        QFile video(videoPath);
        ASSERT_TRUE(video.open(QIODevice::WriteOnly));
        video.write(content);
        video.close();
        QFile sub(dir.filePath(QStringLiteral("e1.ass")));
        ASSERT_TRUE(sub.open(QIODevice::WriteOnly));
        sub.write("[Script Info]\n");
        sub.close();
        service = LoopbackFileService::start(
            {{QStringLiteral("video.mkv"), videoPath}, {QStringLiteral("sub.ass"), sub.fileName()}});
        ASSERT_TRUE(service);
    }

    QTemporaryDir dir;
    QByteArray content;
    QString videoPath;
    std::unique_ptr<LoopbackFileService> service;
};

}  // namespace

TEST_F(LoopbackFileServiceTest, ServesOneRangePerRequestAndHeadWithoutABody) {
    const QString url = service->urlOf(QStringLiteral("video.mkv"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+/[0-9a-f]{32}/video\\.mkv$"))
                    .match(url)
                    .hasMatch())
        << url.toStdString();

    const QString part = dir.filePath(QStringLiteral("part"));
    const QByteArray ranged = loopbackCurl({QStringLiteral("-r"), QStringLiteral("0-99"), QStringLiteral("-D"),
                                            QStringLiteral("-"), QStringLiteral("-o"), part, url})
                                  .out;
    EXPECT_TRUE(ranged.startsWith("HTTP/1.1 206")) << ranged.toStdString();
    EXPECT_TRUE(ranged.toLower().contains("content-range: bytes 0-99/" + QByteArray::number(content.size())));
    QFile partFile(part);
    ASSERT_TRUE(partFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(partFile.readAll(), content.left(100));

    const QByteArray tail = loopbackCurl({QStringLiteral("-r"), QStringLiteral("-10"), url}).out;
    EXPECT_EQ(tail, content.right(10));

    const QByteArray past =
        loopbackHead({QStringLiteral("-r"), QStringLiteral("%1-").arg(content.size()), url});
    EXPECT_TRUE(past.startsWith("HTTP/1.1 416")) << past.toStdString();
    EXPECT_TRUE(past.toLower().contains("content-range: bytes */" + QByteArray::number(content.size())));

    const LoopbackCurlResult head = loopbackCurl({QStringLiteral("-I"), url});
    EXPECT_TRUE(head.out.startsWith("HTTP/1.1 200")) << head.out.toStdString();
    EXPECT_TRUE(head.out.toLower().contains("content-length: " + QByteArray::number(content.size())));
    EXPECT_TRUE(head.out.endsWith("\r\n\r\n"));

    EXPECT_EQ(loopbackCurl({url}).out, content);
    EXPECT_EQ(loopbackCurl({service->urlOf(QStringLiteral("sub.ass"))}).out, QByteArray("[Script Info]\n"));
}

TEST_F(LoopbackFileServiceTest, OnlyTheServedPathsAndReadMethodsAnswer) {
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(service->port());
    const QString wrongToken = QString(32, QLatin1Char('0'));
    const QStringList missing{
        origin + QStringLiteral("/") + wrongToken + QStringLiteral("/video.mkv"),
        origin + QStringLiteral("/../etc/passwd"),
        origin + QStringLiteral("/") + service->token() + QStringLiteral("/../e1.mkv"),
        origin + QStringLiteral("/") + service->token() + QStringLiteral("/thoai.ass"),
        origin + QStringLiteral("/") + service->token() + QStringLiteral("/") + videoPath,
        origin + QStringLiteral("/"),
    };
    for (const QString& url : missing) {
        const QByteArray head = loopbackHead({url});
        EXPECT_TRUE(head.startsWith("HTTP/1.1 404")) << url.toStdString() << "\n" << head.toStdString();
    }
    const QByteArray post = loopbackHead({QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-d"),
                                          QStringLiteral("x=1"), service->urlOf(QStringLiteral("video.mkv"))});
    EXPECT_TRUE(post.startsWith("HTTP/1.1 405")) << post.toStdString();
    EXPECT_TRUE(post.contains("Allow: GET, HEAD"));
}

TEST_F(LoopbackFileServiceTest, KeepsTheConnectionForTheNextRequestAndCloseEndsEverything) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), service->port());
    ASSERT_TRUE(kxtest::runUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    const QByteArray path = "/" + service->token().toLatin1() + "/video.mkv";
    socket.write("GET " + path + " HTTP/1.1\r\nHost: x\r\nRange: bytes=10-19\r\n\r\n");
    socket.write("GET " + path + " HTTP/1.1\r\nHost: x\r\nRange: bytes=20-29\r\n\r\n");
    QByteArray received;
    const auto both = [&] {
        received += socket.readAll();
        return received.count("HTTP/1.1 206") == 2 && received.endsWith(content.mid(20, 10));
    };
    ASSERT_TRUE(kxtest::runUntil(both)) << received.toStdString();
    EXPECT_TRUE(received.contains("\r\n\r\n" + content.mid(10, 10) + "HTTP/1.1 206"));

    // A slow reader holds a large body open; close ends it and refuses new connections.
    socket.write("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(kxtest::runUntil([&] { return socket.bytesAvailable() > 0; }));
    const quint16 port = service->port();
    service->close();
    EXPECT_TRUE(kxtest::runUntil([&] {
        socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    const LoopbackCurlResult refused = loopbackCurl({QStringLiteral("http://127.0.0.1:%1/").arg(port)});
    EXPECT_EQ(refused.exitCode, 7);  // could not connect
}

TEST(LoopbackFileServiceLarge, TwoRangedReadsOfALargeFileAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.mkv"));
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    constexpr qint64 size = 1024LL * 1024 * 1024;
    ASSERT_TRUE(big.resize(size));  // sparse: reads as zeros
    big.close();
    std::unique_ptr<LoopbackFileService> service = LoopbackFileService::start({{QStringLiteral("video.mkv"), path}});
    ASSERT_TRUE(service);
    const QString url = service->urlOf(QStringLiteral("video.mkv"));
    const QStringList format{QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                             QStringLiteral("%{http_code} %{size_download}")};
    QProcess first;
    QProcess second;
    first.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-r"), QStringLiteral("0-")} + format +
                                            QStringList{url});
    second.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-r"),
                                                     QStringLiteral("%1-").arg(size / 2)} +
                                             format + QStringList{url});
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return first.state() == QProcess::NotRunning && second.state() == QProcess::NotRunning; }, 240000));
    EXPECT_EQ(first.readAllStandardOutput(), "206 " + QByteArray::number(size));
    EXPECT_EQ(second.readAllStandardOutput(), "206 " + QByteArray::number(size / 2));
}
