// The loopback file service that offline playback reads from: the time to the first byte
// of a seek (a ranged GET on a kept-alive connection, as a player seeking does), and the
// read rate of a 1 GiB file with curl against cat of the same file.
#include "bench_timing.h"
#include "platform/net/loopback_file_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

double loopbackBenchReadSeconds(const QString& program, const QStringList& arguments) {
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.mkv"));
    constexpr qint64 size = 1024LL * 1024 * 1024;
    {
        // Real bytes, so cat and the service both read the page cache, not a sparse hole.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray block(8 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        for (qint64 written = 0; written < size; written += block.size())
            file.write(block);
    }
    std::unique_ptr<kx::LoopbackFileService> service =
        kx::LoopbackFileService::start({{QStringLiteral("video.mkv"), path}});
    const QString url = service->urlOf(QStringLiteral("video.mkv"));

    // First byte of a seek: the service runs on its own thread, so the bench may block here.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), service->port());
    socket.waitForConnected();
    const QByteArray target = "/" + service->token().toLatin1() + "/video.mkv";
    std::vector<double> firstByte;
    for (int i = 0; i < 200; ++i) {
        const qint64 from = QRandomGenerator::global()->bounded(size - 1024 * 1024);
        QElapsedTimer clock;
        clock.start();
        socket.write("GET " + target + " HTTP/1.1\r\nHost: b\r\nRange: bytes=" + QByteArray::number(from) + "-" +
                     QByteArray::number(from + 65535) + "\r\n\r\n");
        QByteArray got;
        while (!got.contains("\r\n\r\n") || got.size() - got.indexOf("\r\n\r\n") - 4 < 1) {
            socket.waitForReadyRead(5000);
            got += socket.readAll();
        }
        firstByte.push_back(clock.nsecsElapsed() / 1e3);
        // Drain the rest of the 64 KiB body before the next seek.
        const qsizetype bodyStart = got.indexOf("\r\n\r\n") + 4;
        qint64 left = 65536 - (got.size() - bodyStart);
        while (left > 0) {
            socket.waitForReadyRead(5000);
            left -= socket.readAll().size();
        }
    }
    kxbench::report("seek: first byte of a 64 KiB range", int(firstByte.size()), kxbench::summarise(firstByte));

    loopbackBenchReadSeconds(QStringLiteral("cat"), {path});  // warm the page cache
    const double catSec = loopbackBenchReadSeconds(QStringLiteral("cat"), {path});
    const double curlSec = loopbackBenchReadSeconds(QStringLiteral("curl"), {QStringLiteral("-s"), url});
    const double mib = size / (1024.0 * 1024.0);
    std::printf("1 GiB read: cat %.0f MiB/s, curl over loopback %.0f MiB/s, ratio %.2f\n", mib / catSec, mib / curlSec,
                catSec / curlSec);
    service->close();
    return 0;
}
