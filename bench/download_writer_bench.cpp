// The download file writer over 1 GiB in 512 KiB blocks with hashing, against sha256sum
// of the same file (the ratio shows what the writer's own work adds), and the re-hash of
// a 1 GiB partial file when a download resumes.
// Usage: download_writer_bench [folder] (a temporary folder by default; 2 GiB free needed).
#include "core/offline/download_file_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr qint64 total = 1024LL * 1024 * 1024;
    constexpr qint64 block = 512 * 1024;
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/kx-writer-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/kx-writer-XXXXXX"));
    const QString path = temp.filePath(QStringLiteral("bench.part"));

    QByteArray data(block, Qt::Uninitialized);
    QRandomGenerator seeded(103);
    seeded.fillRange(reinterpret_cast<quint32*>(data.data()), block / 4);

    kx::DownloadFileWriter writer;
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(writer.open(path, 0, true));
    for (qint64 at = 0; at < total; at += block)
        QCoro::waitFor(writer.write(data));
    const std::optional<QString> hash = QCoro::waitFor(writer.finish());
    const double writeSec = clock.nsecsElapsed() / 1e9;

    clock.restart();
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {path});
    sum.waitForFinished(-1);
    const double sumSec = clock.nsecsElapsed() / 1e9;
    const bool same = QString::fromLatin1(sum.readAllStandardOutput().left(64)) == hash.value_or(QString());

    clock.restart();
    QCoro::waitFor(writer.open(path, total, true));
    const double rehashSec = clock.nsecsElapsed() / 1e9;
    writer.close();

    const double mib = double(total) / (1024 * 1024);
    std::printf("writer, 1 GiB in 512 KiB blocks, hashed, synced at the end: %7.1f MiB/s (%.2f s)\n", mib / writeSec,
                writeSec);
    std::printf("sha256sum of the same file:                                %7.1f MiB/s (%.2f s)\n", mib / sumSec, sumSec);
    std::printf("writer time / sha256sum time:                              %7.2f  hashes %s\n", writeSec / sumSec,
                same ? "agree" : "DIFFER");
    std::printf("re-hash of a 1 GiB partial file at open:                   %7.2f s (%.1f MiB/s)\n", rehashSec,
                mib / rehashSec);
    return same ? 0 : 1;
}
