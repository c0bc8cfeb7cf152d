// The update download against the stand-in service over TLS (its own release link, with
// byte ranges) and against a server that gives the odd answers: resuming, restarts, the
// size and digest checks, cancelling, the files already on disk, and a person's own file
// of the same name, which is never touched.
#include "core/update/installer_file_check.h"
#include "core/update/update_checker.h"
#include "core/update/update_downloader.h"
#include "core/update/update_file_records.h"
#include "data/repositories/release_repository.h"

#include "../catalog/catalog_service_fixture.h"
#include "../storage/storage_fixture.h"
#include "http_fault_server.h"
#include "resident_size.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>

using namespace kx;
using devservice::DevReply;
using kxtest::await;
using kxtest::FaultAnswer;

namespace {

// What `sha256sum` says of a file.
QString sha256sumOf(const QString& path) {
    // An outside program computes the digest, so a mistake in the app's own hashing cannot confirm
    // itself. The first 64 characters are the hexadecimal digest and the file name follows them.
    // If the program cannot run, the result is empty and the comparison fails.
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {path});
    sum.waitForFinished(60000);
    return QString::fromLatin1(sum.readAllStandardOutput().left(64));
}

// The hexadecimal text is in lower case, the same form that sha256sum prints.
QString shaOfBytes(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

qint64 lengthOf(const QString& path) {
    // A missing file gives -1, which keeps it apart from an empty one with length 0. The file
    // information is made anew on each call, so no earlier size is cached.
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

// How a download ended, as one text.
QString failureOf(QCoro::Task<QString> task) {
    // Success becomes "done " and the bare file name, which also shows whether a numbered name was
    // chosen. Exceptions of other types are not caught and fail the test, so a new kind of failure
    // cannot pass unnoticed.
    try {
        return QStringLiteral("done ") + QFileInfo(await(std::move(task), 120000)).fileName();
    } catch (const UpdateDownloadCancelled&) {
        return QStringLiteral("cancelled");
    } catch (const UpdateDownloadException& error) {
        return QString::fromUtf8(error.what());
    } catch (const UpdateChecksumException& error) {
        return QString::fromUtf8(error.what());
    }
}

class UpdateDownloaderTest : public kxtest::CatalogServiceTest {
protected:
    // The downloader under test gets a fresh records file, so at the start no file counts as
    // written by the app. The log is cleared after the release lookup for the tests that count
    // requests.
    void SetUp() override {
        CatalogServiceTest::SetUp();
        downloader = std::make_unique<UpdateDownloader>(kxtest::testTransport(), tmp.filePath("records.json"));
        folder = tmp.filePath("Downloads");
        target = folder + "/korvanta-1.4.0.deb";
        release = await(ReleaseRepository(client).latest(ReleasePlatform::macos, 120));
        service->clearLog();
    }
    void TearDown() override { db->close(); }

    // Each report is appended to the fixture's list, which carries on over several downloads. A
    // test that looks at the first entry of a later run must clear the list before it.
    QCoro::Task<QString> download(const ReleaseInfo& info, http::CancelToken cancel = {}) {
        return downloader->download(info, target, cancel, [this](UpdateProgress p) { progress.append(p); });
    }

    // The served bytes, fetched once through a download of their own.
    QByteArray servedBytes() {
        // The first call clears the request log and would use up a scripted answer for the
        // package. Tests therefore call it before they script anything or count requests.
        if (served.isEmpty()) {
            // Separate records and a separate folder keep this copy from being taken for the
            // target or a part of it.
            UpdateDownloader other(kxtest::testTransport(), tmp.filePath("other-records.json"));
            const QString path = await(other.download(release, tmp.filePath("reference/korvanta.deb"), {}));
            served = kxtest::readFile(path);
            service->clearLog();
        }
        return served;
    }

    // The requests for the package, their Range headers in order ("" for none).
    QStringList ranges() const {
        // One entry is added for each request, so the length of the list also serves as the number
        // of requests.
        QStringList sent;
        for (const devservice::DevRequest& request : service->requestsTo("/releases/korvanta-1.4.0.deb"))
            sent << QString::fromLatin1(request.header("range"));
        return sent;
    }

    // Marks the target as written by this app, as a download that began earlier would.
    void ownTarget(qint64 size) { await(UpdateFileRecords(tmp.filePath("records.json")).add(target, size)); }

    std::unique_ptr<UpdateDownloader> downloader;
    QString folder;
    QString target;
    ReleaseInfo release;
    // Reports of every download made through download(), in the order they came.
    QList<UpdateProgress> progress;
    QByteArray served;
};

TEST(UpdateProgress, FractionAndPercent) {
    struct Case {
        qint64 received, total;
        double fraction;
        int percent;
    };
    // A total of 0 gives 0 and no division. The percentage is cut and not rounded, so 999 of 1000
    // is 99, and 100 appears only when everything is there. More bytes than the total, such as 15
    // of 10, are held at 1 and 100.
    for (const Case& c : {Case{5, 0, 0, 0}, Case{0, 10, 0, 0}, Case{1, 3, 1.0 / 3, 33}, Case{999, 1000, 0.999, 99},
                          Case{10, 10, 1, 100}, Case{15, 10, 1, 100}}) {
        const UpdateProgress p{c.received, c.total};
        EXPECT_DOUBLE_EQ(p.fraction(), c.fraction) << c.received << "/" << c.total;
        EXPECT_EQ(p.percent(), c.percent) << c.received << "/" << c.total;
    }
}

TEST_F(UpdateDownloaderTest, TheServiceReleaseDownloadsVerifiedWithProgressPerPiece) {
    ASSERT_EQ(release.url, base + "/releases/korvanta-1.4.0.deb");
    // The body must be large enough to arrive in several pieces, or the check for at least three
    // progress reports below would mean little.
    ASSERT_GT(release.sizeBytes, 3 * 1024 * 1024);
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(sha256sumOf(target), release.sha256);
    EXPECT_EQ(lengthOf(target + ".part"), -1);
    const QList<devservice::DevRequest> sent = service->requestsTo("/releases/korvanta-1.4.0.deb");
    ASSERT_EQ(sent.size(), 1);
    // A compressed answer would make the received bytes differ from the file's, and sizes, ranges
    // and progress are all counted in bytes of the file.
    EXPECT_EQ(sent[0].header("accept-encoding"), "identity");
    EXPECT_FALSE(sent[0].hasHeader("range"));
    ASSERT_GE(progress.size(), 3);
    // The first report comes before any byte has arrived and already knows the total from the
    // release.
    EXPECT_EQ(progress.first(), (UpdateProgress{0, release.sizeBytes}));
    EXPECT_EQ(progress.last(), (UpdateProgress{release.sizeBytes, release.sizeBytes}));
    // Strictly greater: no report may repeat a count or fall back. The loop starts at 1 because
    // each entry is compared with the one before it.
    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i].received, progress[i - 1].received);
}

TEST_F(UpdateDownloaderTest, AFiftyMebibyteFileStreamsThroughWithoutGatheringInMemory) {
    const QString big = tmp.filePath("big.deb");
    {
        // The inner block closes the file, and so writes out its buffer, before the file is hashed
        // and served below.
        QFile out(big);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // A fixed seed gives the same content on each run.
        QRandomGenerator seeded(50);
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < 50; ++i) {
            // fillRange counts 32-bit values and not bytes: 1,048,576 bytes divided by 4 are
            // 262,144 values, which fill the block exactly.
            seeded.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            out.write(block);
        }
    }
    DevReply whole = DevReply::raw(200, "application/octet-stream", {});
    // The answer is read from the file on disk, so serving it does not need the 50 MiB in memory
    // either, which would blur the measurement.
    whole.file = devservice::DevFileBody{big, 0, 50 * 1024 * 1024};
    service->script("GET", "/big.deb", whole);
    ReleaseInfo info = release;
    info.url = base + "/big.deb";
    info.sizeBytes = 50 * 1024 * 1024;
    info.sha256 = sha256sumOf(big);

    // Measured after the file has been written and hashed, so that the memory used for that is
    // already in the starting value.
    const qint64 before = kxtest::residentBytes();
    qint64 peak = before;
    // Memory is sampled at each progress report, while the transfer runs. A single reading at the
    // end would miss a buffer that had already been released.
    const QString path = await(
        downloader->download(info, target, {}, [&](UpdateProgress) { peak = std::max(peak, kxtest::residentBytes()); }),
        120000);
    EXPECT_EQ(sha256sumOf(path), info.sha256);
    // Buffers of the connection and the writer; the file gathered whole would be 50 MiB.
    EXPECT_LT(peak - before, 16 * 1024 * 1024) << "resident memory grew by " << (peak - before) / 1024 << " KiB";
}

TEST_F(UpdateDownloaderTest, AShortBodyKeepsThePartAndTheNextCallResumesFromIt) {
    const QByteArray bytes = servedBytes();
    // Nine tenths of the body arrive, so the first call fails with a large part on disk and the
    // second has only the last tenth to fetch.
    const qint64 cut = bytes.size() * 9 / 10;
    // The last argument limits the short answer to one request, and the second call gets the
    // service's normal one. The lack shows against the size named in the release.
    service->script("GET", "/releases/korvanta-1.4.0.deb",
                    DevReply::raw(200, "application/octet-stream", bytes.left(cut)), 1);
    EXPECT_EQ(failureOf(download(release)),
              QStringLiteral("UpdateDownloadException(Tải chưa đủ (%1/%2 byte))").arg(cut).arg(bytes.size()));
    EXPECT_EQ(lengthOf(target + ".part"), cut);
    EXPECT_EQ(lengthOf(target), -1);

    // Without this the first entry would be the 0 of the failed run and not the starting point of
    // the resumed one.
    progress.clear();
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(ranges(), QStringList({"", QStringLiteral("bytes=%1-").arg(cut)}));
    // The resumed run counts from the bytes already on disk, so a progress bar does not jump back
    // to 0.
    EXPECT_EQ(progress.first(), (UpdateProgress{cut, bytes.size()}));
    EXPECT_EQ(sha256sumOf(target), release.sha256);
}

TEST_F(UpdateDownloaderTest, ADroppedConnectionKeepsWhatArrived) {
    kxtest::HttpFaultServer server(true);
    const QByteArray bytes(100, 'k');
    // Announces 100 bytes but sends 90, so the connection ends in the middle of the body. The test
    // above differs: there it is the release's size that the body falls short of.
    server.script({FaultAnswer::announcing(200, 100, bytes.left(90))});
    ReleaseInfo info = release;
    info.url = server.url("/k.deb");
    info.sizeBytes = 100;
    info.sha256 = shaOfBytes(bytes);
    const QString outcome = failureOf(download(info));
    // Only the type is checked, since the rest of the text depends on how the transport words a
    // lost connection.
    EXPECT_TRUE(outcome.startsWith("UpdateDownloadException(")) << outcome.toStdString();
    EXPECT_EQ(lengthOf(target + ".part"), 90);

    // Both ends of a Content-Range are included: 90-99 stands for the last ten bytes, and 100 is
    // the size of the whole file.
    server.script({FaultAnswer::partial("bytes 90-99/100", bytes.mid(90))});
    EXPECT_EQ(failureOf(download(info)), "done korvanta-1.4.0.deb");
    // Index 1 is the second request, as the server goes on counting after a new script.
    EXPECT_EQ(server.requestHeader(1, "range"), "bytes=90-");
    EXPECT_EQ(kxtest::readFile(target), bytes);
}

TEST_F(UpdateDownloaderTest, AServerThatIgnoresTheRangeOrRefusesItGetsTheWholeFile) {
    const QByteArray bytes = servedBytes();
    DevReply whole = DevReply::raw(200, "application/octet-stream", bytes);
    // Without this record a part file found on disk would count as someone else's, and the
    // download would move to a numbered name instead of resuming.
    ownTarget(bytes.size());

    // 200 to a range: the part is rewritten from the start.
    kxtest::writeFile(target + ".part", QByteArray(1000, 'x'));
    service->script("GET", "/releases/korvanta-1.4.0.deb", whole, 1);
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(ranges(), QStringList({"bytes=1000-"}));
    EXPECT_EQ(sha256sumOf(target), release.sha256);

    // 416: the part goes, and one request without a range follows.
    QFile::remove(target);
    kxtest::writeFile(target + ".part", bytes.left(2000));
    service->clearLog();
    // Only the first request is refused. The repeat without a range then reaches the service's own
    // answer.
    service->script("GET", "/releases/korvanta-1.4.0.deb", DevReply::raw(416, "text/plain", {}), 1);
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(ranges(), QStringList({"bytes=2000-", ""}));
    EXPECT_EQ(sha256sumOf(target), release.sha256);

    // A second 416 is a wrong status like any other.
    QFile::remove(target);
    kxtest::writeFile(target + ".part", bytes.left(2000));
    service->clearLog();
    // Both requests are refused, which shows that the restart is tried once and does not loop. The
    // status of the second one is what gets reported.
    service->script("GET", "/releases/korvanta-1.4.0.deb", DevReply::raw(416, "text/plain", {}), 2);
    EXPECT_EQ(failureOf(download(release)), "UpdateDownloadException(Máy chủ trả mã 416)");
    EXPECT_EQ(ranges().size(), 2);
}

TEST_F(UpdateDownloaderTest, AWrongDigestDeletesThePartAndWrongStatusesAreNamed) {
    ReleaseInfo wrong = release;
    // Of valid form but wrong, so the failure comes after the transfer. The message shows it in
    // lower case, which means the expected digest is normalised before it is compared.
    wrong.sha256 = QString(64, 'A');
    const QString outcome = failureOf(download(wrong));
    EXPECT_EQ(outcome, QStringLiteral("UpdateChecksumException(expected: %1, actual: %2)")
                           .arg(QString(64, 'a'), release.sha256));
    EXPECT_EQ(lengthOf(target + ".part"), -1);
    EXPECT_EQ(lengthOf(target), -1);

    ReleaseInfo missing = release;
    missing.url = base + "/releases/korvanta-9.9.9.deb";  // a name the service does not serve
    EXPECT_EQ(failureOf(download(missing)), "UpdateDownloadException(Máy chủ trả mã 404)");

    // An unusable release fails before any file is touched.
    ReleaseInfo plain = release;
    plain.url = "http://127.0.0.1/k.deb";
    EXPECT_EQ(failureOf(download(plain)),
              "UpdateDownloadException(Địa chỉ tải bản cập nhật không hợp lệ (phải là https).)");
    // The link is put right again so that the check of the digest's form is reached; the address
    // is judged first.
    plain.url = release.url;
    plain.sha256 = "abc";
    EXPECT_EQ(failureOf(download(plain)), "UpdateDownloadException(Bản cập nhật thiếu mã kiểm sha256 hợp lệ.)");
    EXPECT_FALSE(QFileInfo::exists(folder + "/korvanta-1.4.0.deb.part"));
}

TEST_F(UpdateDownloaderTest, CancellingKeepsTheBytesReceived) {
    // servedBytes() runs here, before the paced answer is scripted below. The other way round, its
    // own download would use up the single scripted answer.
    DevReply paced = DevReply::raw(200, "application/octet-stream", servedBytes());
    paced.bytesPerSec = 2 * 1024 * 1024;
    service->script("GET", "/releases/korvanta-1.4.0.deb", paced, 1);
    // The token is passed to the download and kept here as well. The copies share one state, so
    // cancelling this one from the callback stops the running download.
    http::CancelToken cancel;
    QCoro::Task<QString> running = downloader->download(release, target, cancel, [&](UpdateProgress p) {
        progress.append(p);
        // Reports may still come after the cancel, and the check keeps them from cancelling a
        // second time.
        if (p.received > 300 * 1024 && !cancel.isCancelled())
            cancel.cancel(QStringLiteral("stop"));
    });
    EXPECT_EQ(failureOf(std::move(running)), "cancelled");
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_GT(progress.last().received, 300 * 1024);
    EXPECT_LT(progress.last().received, release.sizeBytes);
    // The last report and the file on disk agree to the byte. A later resume takes its offset from
    // the part's length, so bytes counted but not written would leave a gap.
    EXPECT_EQ(lengthOf(target + ".part"), progress.last().received);
    EXPECT_EQ(kxtest::readFile(target + ".part"), servedBytes().left(progress.last().received));
}

TEST_F(UpdateDownloaderTest, FilesAlreadyOnDiskAreUsedOrReplaced) {
    const QByteArray bytes = servedBytes();
    ownTarget(bytes.size());
    // Counts the package requests since the last clearLog, which is why some of the steps below
    // clear the log first.
    const auto requests = [&] { return ranges().size(); };

    // The finished file is right: no request, and a stale part goes.
    kxtest::writeFile(target, bytes);
    kxtest::writeFile(target + ".part", "stale");
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(lengthOf(target + ".part"), -1);

    // It is wrong: fetched again.
    QByteArray damaged = bytes;
    // Changes one byte and keeps the length, so only the digest can tell this file from the right
    // one.
    damaged[100] = char(damaged[100] ^ 0x55);
    kxtest::writeFile(target, damaged);
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(sha256sumOf(target), release.sha256);

    // A part longer than the size: from the start, without a range.
    QFile::remove(target);
    service->clearLog();
    // Seven bytes too many. There is nothing left to ask for beyond the end, so the part cannot be
    // resumed even though its beginning is right.
    kxtest::writeFile(target + ".part", bytes + "surplus");
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(ranges(), QStringList({""}));
    EXPECT_EQ(sha256sumOf(target), release.sha256);

    // A part of the size and the right digest: moved to the target, no request.
    QFile::remove(target);
    service->clearLog();
    kxtest::writeFile(target + ".part", bytes);
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(lengthOf(target + ".part"), -1);
    EXPECT_EQ(sha256sumOf(target), release.sha256);

    // A part of the size with a wrong digest: deleted and fetched whole.
    QFile::remove(target);
    // The log needs no clearing here, as the step before sent no request. The single entry without
    // a range below shows that the part was dropped and not continued.
    kxtest::writeFile(target + ".part", damaged);
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(ranges(), QStringList({""}));
    EXPECT_EQ(sha256sumOf(target), release.sha256);
}

TEST_F(UpdateDownloaderTest, APersonsOwnFilesOfTheSameNameAreNeverTouched) {
    const QByteArray mine = "a person's own file";
    // Written without ownTarget, so the records do not know the file and the downloader must treat
    // it as someone else's.
    kxtest::writeFile(target, mine);
    // A part file alone is enough to rule a name out: (1) has no finished file, yet the download
    // must go on to (2).
    kxtest::writeFile(folder + "/korvanta-1.4.0 (1).deb.part", mine);
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0 (2).deb");
    EXPECT_EQ(kxtest::readFile(target), mine);
    EXPECT_EQ(kxtest::readFile(folder + "/korvanta-1.4.0 (1).deb.part"), mine);
    EXPECT_EQ(sha256sumOf(folder + "/korvanta-1.4.0 (2).deb"), release.sha256);

    // The file this app wrote is its own from then on: found again, not fetched.
    service->clearLog();
    // The same call again leads to (2) and not to (3), because the records now list that path and
    // its digest still matches.
    EXPECT_EQ(failureOf(download(release)), "done korvanta-1.4.0 (2).deb");
    EXPECT_EQ(service->requestsTo("/releases/korvanta-1.4.0.deb").size(), 0);
}

TEST_F(UpdateDownloaderTest, AnUnknownSizeTakesTheTotalFromTheAnswer) {
    kxtest::HttpFaultServer server(true);
    const QByteArray bytes = QByteArray(800, 'u');
    // The record carries the size 0, the same value the release below gives for a size it does not
    // know.
    ownTarget(0);
    kxtest::writeFile(target + ".part", bytes.left(300));
    // The 500 bytes from 300 to 799 complete the part. The 800 after the slash is the only place
    // where the whole size is stated.
    server.script({FaultAnswer::partial("bytes 300-799/800", bytes.mid(300))});
    ReleaseInfo info = release;
    info.url = server.url("/k.deb");
    info.sizeBytes = 0;
    info.sha256 = shaOfBytes(bytes);
    EXPECT_EQ(failureOf(download(info)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(server.requestHeader(0, "range"), "bytes=300-");
    ASSERT_FALSE(progress.isEmpty());
    // The total is already 800 in the first report, so that report comes after the answer's
    // headers have been read, unlike a download whose size is known beforehand.
    EXPECT_EQ(progress.first(), (UpdateProgress{300, 800}));
    EXPECT_EQ(progress.last(), (UpdateProgress{800, 800}));
    EXPECT_EQ(kxtest::readFile(target), bytes);
}

TEST_F(UpdateDownloaderTest, ARedirectIsFollowedOnlyToHttps) {
    kxtest::HttpFaultServer server(true);
    FaultAnswer moved = FaultAnswer::plain(302, {});
    // A plain http target. The single request counted below shows that the redirect itself was
    // received, while the missing part file shows that nothing was written for it.
    moved.headers.append(std::pair<QByteArray, QByteArray>("Location", "http://127.0.0.1:9/k.deb"));
    server.script({moved});
    ReleaseInfo info = release;
    info.url = server.url("/k.deb");
    const QString outcome = failureOf(download(info));
    EXPECT_TRUE(outcome.startsWith("UpdateDownloadException(")) << outcome.toStdString();
    EXPECT_EQ(server.requestHeads().size(), 1);
    EXPECT_EQ(lengthOf(target + ".part"), -1);

    // Now the redirect leads to the service's own https link. The release data was copied from the
    // sample, so its size and digest fit the file found there.
    moved.headers = {{"Location", release.url.toUtf8()}};
    server.script({moved});
    EXPECT_EQ(failureOf(download(info)), "done korvanta-1.4.0.deb");
    EXPECT_EQ(sha256sumOf(target), release.sha256);
}

}  // namespace
