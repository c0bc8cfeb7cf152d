// A download run against scripted answers: resuming with ranges, the wrong answers a
// server can give, the retry waits (on an injected clock), link refreshes, checksums,
// free space, a failing disk, stops, and the subtitles beside the video.
#include "core/device/device_identity.h"
#include "core/network/api_exception.h"
#include "core/offline/download_file_writer.h"
#include "core/offline/download_task.h"
#include "core/offline/download_url_info.h"
#include "core/offline/free_space_provider.h"
#include "core/offline/offline_api.h"
#include "core/offline/offline_download_client.h"
#include "core/offline/offline_store.h"
#include "platform/http/http_client.h"
#include "devservice/offline_routes.h"

#include "../network/network_fixture.h"
#include "../storage/storage_fixture.h"
#include "http_fault_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <unistd.h>

using namespace kx;
using kxtest::await;
using kxtest::FaultAnswer;

namespace {

// The byte at an index depends on the seed and the index alone, never on the size, so
// taskBytes(1000) equals the first 1000 bytes of taskBytes(3000) and partial files can be built
// either way. The pattern repeats after 97 bytes, because 31 and 97 share no factor. Another seed
// shifts each byte, so old content left in a finished file shows up in a comparison or a checksum.
QByteArray taskBytes(qsizetype size, char seed = 'a') {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + (i * 31) % 97);
    return bytes;
}

// Lowercase hex of the SHA-256, the form in which links carry the expected checksum and records
// store the subtitle's.
QString taskSha(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Stands in for the link service. A test fills answers before the run; an answer may also throw,
// and since it is called inside the coroutine the exception reaches whoever awaits the task.
class ScriptedOfflineApi final : public OfflineApi {
public:
    // One answer per call, the last repeats.
    QList<std::function<DownloadUrlInfo()>> answers;
    // Both the number of link requests so far and the index of the next answer, so setting it back
    // to 0 also rewinds the script.
    int calls = 0;

    QCoro::Task<DownloadUrlInfo> downloadUrl(QString, QString) override {
        // With two answers, calls 0 and 1 take their own and call 2 takes index min(2, 1) = 1
        // again. The list must not be empty: the index would then be -1.
        const std::function<DownloadUrlInfo()> answer = answers.at(std::min<qsizetype>(calls, answers.size() - 1));
        ++calls;
        co_return answer();
    }
};

// Reports the same free space for any path. An empty optional plays a source that cannot tell how
// much room there is.
class FixedFreeSpace final : public FreeSpaceProvider {
public:
    explicit FixedFreeSpace(std::optional<qint64> free) : m_free(free) {}
    QCoro::Task<std::optional<qint64>> freeBytes(const QString&) const override { co_return m_free; }

private:
    std::optional<qint64> m_free;
};

// Notes every path it opens.
class NotingWriter final : public DownloadFileWriter {
public:
    // The list is held by reference and belongs to the fixture, which has to outlive each writer
    // made from it.
    NotingWriter(QStringList& opened, Io io) : DownloadFileWriter(std::move(io)), m_opened(opened) {}
    QCoro::Task<qint64> open(QString path, qint64 offset, bool hashWanted) override {
        // Noted before the real open starts, so a path whose open fails is in the list too.
        m_opened << path;
        return DownloadFileWriter::open(path, offset, hashWanted);
    }

private:
    QStringList& m_opened;
};

}  // namespace

// Runs a real DownloadTask with a real store and HTTP client against a local scripted server. Only
// the link answers, the clock, the waits, the free space and the disk writes are replaced. A test
// usually stores a record, sets the link and the server's answers, runs the task, then reads the
// record and the folder back.
class DownloadTaskTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db = AppDatabase::open(folders);
        store = OfflineStore::create(db);
        const DeviceIdentity device(QStringLiteral("device-1"), DeviceKind::desktop, QStringLiteral("macOS"),
                                    QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
        client = makeOfflineDownloadClient(device);
        api = std::make_shared<ScriptedOfflineApi>();
        dirPath = files.filePath(QStringLiteral("downloads/e1"));
    }
    void TearDown() override {
        // The store goes before the database it was created on is closed.
        store->dispose();
        db->close();
    }

    // Stores the one record the tests work on, queued under e1 and s1. The count in the record and
    // the bytes in the partial file are separate arguments, as a run has to cope with each. With
    // neither given, the record has no file name and the run must choose one.
    OfflineItem putRecord(qint64 downloaded = 0, const QByteArray& partBytes = {}, qint64 size = 0) {
        OfflineItem item;
        item.episodeId = QStringLiteral("e1");
        item.sourceId = QStringLiteral("s1");
        item.dirPath = dirPath;
        item.status = OfflineStatus::queued;
        item.downloadedBytes = downloaded;
        item.sizeBytes = size;
        if (downloaded > 0 || !partBytes.isEmpty()) {
            // A fixed name in the form a run would choose itself, so a resumed download can be
            // checked for keeping it.
            item.fileName = QStringLiteral("Tap-1.0123456789abcdef.mkv");
            kxtest::writeFile(*item.partPath(), partBytes);
        }
        await(store->put(item));
        return item;
    }

    // A link that is valid for an hour by the test clock. A size of 0 means the service does not
    // know it, and an empty url means the fault server.
    DownloadUrlInfo link(qint64 size, std::optional<QString> sha = std::nullopt, QString url = {}) const {
        DownloadUrlInfo info;
        info.url = QUrl(url.isEmpty() ? server.url() : url);
        info.expiresAt = now.addSecs(3600);
        info.sizeBytes = size;
        info.sha256 = std::move(sha);
        info.fileName = QStringLiteral("Tập 1.mkv");
        return info;
    }
    void answerLink(const DownloadUrlInfo& info) {
        // The link is copied into the answer, so later changes to info have no effect until
        // answerLink is called again. A single answer serves each request of a run, renewals
        // included.
        api->answers = {[info] { return info; }};
    }

    // Builds the task with its outside effects replaced. The callbacks capture the fixture and
    // read its members when they are called, so a test may set onReport or writerIo after this, as
    // long as it does so before they are needed.
    std::unique_ptr<DownloadTask> makeTask(std::shared_ptr<FreeSpaceProvider> freeSpace = nullptr) {
        auto task = std::make_unique<DownloadTask>(
            OfflineItem::makeId(QStringLiteral("e1"), QStringLiteral("s1")), store, api, client,
            freeSpace ? freeSpace : std::make_shared<UnknownFreeSpace>(),
            [this](const DownloadProgress& progress) {
                // Added before onReport is called, so a callback sees its own report in the list:
                // a size of 1 means the first report.
                reports << progress;
                if (onReport)
                    onReport(progress);
            });
        // The clock reads now, which stands still unless a test moves it. Expiry checks and
        // completedAt are therefore exact.
        task->setClock([this] { return now; });
        task->setDelay([this](std::chrono::milliseconds delay) -> QCoro::Task<> {
            // The wait is noted and ends at once, so a run with 45 seconds of retry waits finishes
            // without sleeping.
            waits << delay.count();
            co_return;
        });
        // A fresh writer for each request of the task, all noting into the same list. Each takes a
        // copy of writerIo as it is at that moment.
        task->setWriterFactory([this] { return std::make_unique<NotingWriter>(openedPaths, writerIo); });
        return task;
    }

    DownloadOutcome runTask(std::shared_ptr<FreeSpaceProvider> freeSpace = nullptr) {
        // Kept in the member, not in a local, so that callbacks and timers can call stop() on the
        // task while it runs. The task of the previous run is destroyed here.
        task = makeTask(std::move(freeSpace));
        return await(task->run(), 60000);
    }

    // Reads the stored record afresh each time, not a cached copy. It must exist, as the optional
    // is dereferenced without a check; partSize() also needs its file name to be set.
    OfflineItem record() { return *await(store->get(OfflineItem::makeId(QStringLiteral("e1"), QStringLiteral("s1")))); }
    qint64 partSize() { return QFileInfo(*record().partPath()).size(); }
    QStringList folderFiles() const { return QDir(dirPath).entryList(QDir::Files); }

    void expectEnd(OfflineStatus status, const QString& code, const QString& message) {
        const OfflineItem item = record();
        EXPECT_EQ(item.status, status);
        EXPECT_EQ(item.errorCode, code);
        EXPECT_EQ(item.errorMessage, message);
    }

    QTemporaryDir files;
    QString dirPath;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineStore> store;
    std::shared_ptr<http::HttpClient> client;
    std::shared_ptr<ScriptedOfflineApi> api;
    kxtest::HttpFaultServer server;
    QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    QList<qint64> waits;
    QList<DownloadProgress> reports;
    std::function<void(const DownloadProgress&)> onReport;
    QStringList openedPaths;
    DownloadFileWriter::Io writerIo;
    // Declared last, so it is destroyed first, while the lists and callbacks its lambdas reach
    // through the fixture still exist.
    std::unique_ptr<DownloadTask> task;
};

// Without a record the run ends before it asks for a link, and it must not create a record for the
// unknown id.
TEST_F(DownloadTaskTest, AMissingRecordFailsWithoutWriting) {
    answerLink(link(10));
    EXPECT_EQ(runTask(), DownloadOutcome::failed);
    EXPECT_EQ(api->calls, 0);
    EXPECT_TRUE(await(store->all()).isEmpty());
}

// Half of a 20 MiB file is already there, so the request asks from byte 10485760 and the answer
// carries the second half. The link's checksum covers the whole file, so the bytes of the earlier
// run have to go into the hash as well as the new ones.
TEST_F(DownloadTaskTest, ResumesThePartialFileWithAnOpenRange) {
    const QByteArray video = taskBytes(20'971'520);
    putRecord(10'485'760, video.left(10'485'760), 20'971'520);
    answerLink(link(20'971'520, taskSha(video)));
    server.script({FaultAnswer::partial("bytes 10485760-20971519/20971520", video.mid(10'485'760))});

    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    EXPECT_EQ(server.requestHeader(0, "range"), QByteArray("bytes=10485760-"));
    const OfflineItem item = record();
    EXPECT_EQ(item.status, OfflineStatus::completed);
    EXPECT_EQ(item.fileName, QStringLiteral("Tap-1.0123456789abcdef.mkv"));  // kept from the earlier run
    EXPECT_EQ(item.downloadedBytes, 20'971'520);
    EXPECT_EQ(item.sizeBytes, 20'971'520);
    EXPECT_EQ(item.completedAt, now);
    EXPECT_EQ(kxtest::readFile(*item.filePath()), video);
    // Only the finished file is left: the partial file was renamed, not copied.
    EXPECT_EQ(folderFiles(), QStringList{*item.fileName});
    ASSERT_FALSE(reports.isEmpty());
    // The first report comes before any new byte. It shows the stored count, so the progress
    // display does not drop to zero on a resume.
    EXPECT_EQ(reports.first(), (DownloadProgress{item.id(), 10'485'760, 20'971'520, 0}));
    EXPECT_EQ(reports.last().downloadedBytes, 20'971'520);
    EXPECT_TRUE(waits.isEmpty());
}

// The name has to be in the record by the first report. If it were stored later, a run that died
// in between would leave a partial file that no record points to.
TEST_F(DownloadTaskTest, ANewDownloadGetsAUniqueNameBeforeItsFirstByte) {
    const QByteArray video = taskBytes(5000);
    putRecord();
    answerLink(link(5000, taskSha(video)));
    server.script({FaultAnswer::plain(200, video)});
    onReport = [this](const DownloadProgress&) {
        if (reports.size() == 1)
            EXPECT_TRUE(record().fileName.has_value());
    };

    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    EXPECT_EQ(server.requestHeader(0, "range"), QByteArray());
    const QString name = *record().fileName;
    // The link's name is "Tập 1.mkv": the accented letter and the space each become a dash, which
    // gives T-p-1. The 16 hex digits before the extension make the name unique.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^T-p-1\\.[0-9a-f]{16}\\.mkv$")).match(name).hasMatch()) << name.toStdString();
    EXPECT_EQ(kxtest::readFile(joinOfflinePath(dirPath, name)), video);
}

// The request asks from byte 1000 but the answer starts at 0. Appending it would put the bytes in
// the wrong place, so the run fails and both the record and the partial file stay at 1000.
TEST_F(DownloadTaskTest, A206FromAnotherByteIsAWrongRange) {
    const QByteArray video = taskBytes(2000);
    putRecord(1000, video.left(1000), 2000);
    answerLink(link(2000));
    server.script({FaultAnswer::partial("bytes 0-1999/2000", video)});

    EXPECT_EQ(runTask(), DownloadOutcome::failed);
    expectEnd(OfflineStatus::failed, QStringLiteral("BAD_RESPONSE"), QStringLiteral("Máy chủ trả sai đoạn file."));
    EXPECT_EQ(record().downloadedBytes, 1000);
    EXPECT_EQ(partSize(), 1000);
}

// A server that ignores the range sends the whole file. Writing then has to begin at byte 0; the
// stored bytes use another seed, so any of them left in the file would break the checksum.
TEST_F(DownloadTaskTest, A200ToARangeStartsTheFileOver) {
    const QByteArray stale = taskBytes(1000, 'z');
    const QByteArray video = taskBytes(3000);
    putRecord(1000, stale, 3000);
    answerLink(link(3000, taskSha(video)));
    server.script({FaultAnswer::plain(200, video)});

    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    EXPECT_EQ(server.requestHeader(0, "range"), QByteArray("bytes=1000-"));
    EXPECT_EQ(kxtest::readFile(*record().filePath()), video);
}

// The link and the record say 2000 bytes, the answer says 3000. The stored part belongs to a file
// of another size, so it is dropped and the file is requested again from the start. The server's
// total wins over the link's, and no retry wait is spent on it.
TEST_F(DownloadTaskTest, A206WithAnotherTotalRestartsAtTheNewSizeWithoutCountingATry) {
    const QByteArray video = taskBytes(3000);
    putRecord(1000, taskBytes(1000, 'q'), 2000);
    answerLink(link(2000));
    server.script({FaultAnswer::partial("bytes 1000-2999/3000", video.mid(1000)), FaultAnswer::plain(200, video)});

    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    ASSERT_EQ(server.requestHeads().size(), 2);
    EXPECT_EQ(server.requestHeader(1, "range"), QByteArray());  // from byte 0
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_EQ(record().sizeBytes, 3000);
    EXPECT_EQ(kxtest::readFile(*record().filePath()), video);
}

// The link promises 1048576 bytes and the server sends 1600000. The run fails once more arrives
// than was promised, but what was written before stays usable for a resume.
TEST_F(DownloadTaskTest, SurplusBytesFailAfterTheWrittenBatchesArePersisted) {
    const QByteArray body = taskBytes(1'600'000);
    putRecord();
    answerLink(link(1'048'576));
    FaultAnswer unbounded;  // no Content-Length: the body runs until the connection closes
    unbounded.status = 200;
    unbounded.body = body;
    server.script({unbounded});

    EXPECT_EQ(runTask(), DownloadOutcome::failed);
    expectEnd(OfflineStatus::failed, QStringLiteral("BAD_RESPONSE"), QStringLiteral("Máy chủ gửi thừa dữ liệu."));
    const qint64 kept = record().downloadedBytes;
    // At least 524288 bytes must have been recorded by then, and never more than the promised
    // size.
    EXPECT_GE(kept, 524'288);
    EXPECT_LE(kept, 1'048'576);
    EXPECT_EQ(kxtest::readFile(*record().partPath()), body.left(partSize()));
    // The file may hold more than the record counts, never less. A resume trusts the record, so a
    // count ahead of the file would leave a hole.
    EXPECT_GE(partSize(), kept);
}

// The parameter picks the kind of failure; the tries, the waits and the outcome must be the same
// for each.
class DownloadTaskRetryTest : public DownloadTaskTest, public ::testing::WithParamInterface<int> {};

// 0: no connection; 500: a server error; 206 without a byte.
TEST_P(DownloadTaskRetryTest, SixFailedTriesWaitLongerEachTimeThenRetryLater) {
    const int kind = GetParam();
    QString url;
    if (kind == 0) {
        // Listening on port 0 takes a free port, and the end of this block closes it again. The
        // link then points at a port where nothing listens, so the connection is refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        url = QStringLiteral("http://127.0.0.1:%1/file").arg(closed.serverPort());
    }
    putRecord(100, taskBytes(100), 200);
    answerLink(link(200, std::nullopt, url));
    if (kind == 500)
        server.script({FaultAnswer::plain(500, "oops")});
    else
        server.script({FaultAnswer::partial("bytes 100-199/200", {})});

    EXPECT_EQ(runTask(), DownloadOutcome::retryLater);
    // Six tries have five waits between them, each 3000 ms longer than the one before. After the
    // sixth failure there is no more waiting: the run ends and the record stays queued.
    EXPECT_EQ(waits, (QList<qint64>{3000, 6000, 9000, 12000, 15000}));
    expectEnd(OfflineStatus::queued, QStringLiteral("NETWORK"),
              kind == 500 ? QStringLiteral("Máy chủ phim lỗi (500).") : QStringLiteral("Mất kết nối khi tải."));
    if (kind != 0)
        EXPECT_EQ(server.requestHeads().size(), 6);
    EXPECT_EQ(record().downloadedBytes, 100);
}

INSTANTIATE_TEST_SUITE_P(Answers, DownloadTaskRetryTest, ::testing::Values(0, 500, 206));

// The 500 costs one failed try and a wait of 3000. The second answer breaks off after 1000 of 3000
// bytes, but it brought data, so the count of tries starts again and the next wait is 3000, not
// 6000. The third request resumes at byte 1000.
TEST_F(DownloadTaskTest, ABodyThatBreaksAfterBytesStartsTheTriesAgain) {
    const QByteArray video = taskBytes(3000);
    putRecord();
    answerLink(link(3000, taskSha(video)));
    server.script({FaultAnswer::plain(500, "x"), FaultAnswer::announcing(200, 3000, video.left(1000)),
                   FaultAnswer::partial("bytes 1000-2999/3000", video.mid(1000))});

    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    EXPECT_EQ(waits, (QList<qint64>{3000, 3000}));
    EXPECT_EQ(server.requestHeader(2, "range"), QByteArray("bytes=1000-"));
    EXPECT_EQ(kxtest::readFile(*record().filePath()), video);
}

// One link and three renewals make four link requests. A link the server rejects costs a request
// to the server each time; a link about to expire is given up before it is used.
TEST_F(DownloadTaskTest, RejectedAndExpiringLinksAreRenewedThreeTimes) {
    putRecord();
    answerLink(link(100));
    server.script({FaultAnswer::plain(403, "no")});
    EXPECT_EQ(runTask(), DownloadOutcome::failed);
    expectEnd(OfflineStatus::failed, QStringLiteral("URL_REJECTED"), QStringLiteral("Máy chủ phim từ chối link tải."));
    EXPECT_EQ(api->calls, 4);
    EXPECT_EQ(server.requestHeads().size(), 4);

    // Rewinds the count for the second half, which runs on the record the first half left as
    // failed.
    api->calls = 0;
    DownloadUrlInfo expiring = link(100);
    // Twenty seconds are left on a clock that stands still, so each renewed link is just as close
    // to its end and the renewals run out.
    expiring.expiresAt = now.addSecs(20);
    answerLink(expiring);
    EXPECT_EQ(runTask(), DownloadOutcome::failed);
    expectEnd(OfflineStatus::failed, QStringLiteral("URL_REJECTED"), QStringLiteral("Link tải hết hạn liên tục."));
    EXPECT_EQ(api->calls, 4);
    EXPECT_EQ(server.requestHeads().size(), 4);  // none for the expiring links
}

// With all 2000 bytes stored there is nothing to ask for: the run checks the file and finishes it.
// With 500 of 2000 stored, a 416 means the server does not accept that offset, so the next request
// goes without a range and the old bytes, made with another seed, are replaced.
TEST_F(DownloadTaskTest, AFinishedPartialFileNeedsNoRequestAnd416OnAnIncompleteOneStartsOver) {
    const QByteArray video = taskBytes(2000);
    putRecord(2000, video, 2000);
    answerLink(link(2000, taskSha(video)));
    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    EXPECT_TRUE(server.requestHeads().isEmpty());
    EXPECT_EQ(kxtest::readFile(*record().filePath()), video);

    await(store->remove(record().id()));
    putRecord(500, taskBytes(500, 'w'), 2000);
    server.script({FaultAnswer::plain(416, {}), FaultAnswer::plain(200, video)});
    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    EXPECT_EQ(server.requestHeader(1, "range"), QByteArray());
    EXPECT_EQ(kxtest::readFile(*record().filePath()), video);
}

// Neither the link nor the answer gives a size, so the closing of the connection is the end of the
// file. The bytes received, 7777, become the recorded size.
TEST_F(DownloadTaskTest, WithoutAnySizeTheBodyEndDecidesTheSize) {
    const QByteArray video = taskBytes(7777);
    putRecord();
    answerLink(link(0));
    FaultAnswer unbounded;
    unbounded.status = 200;
    unbounded.body = video;
    server.script({unbounded});
    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    EXPECT_EQ(record().sizeBytes, 7777);
    EXPECT_EQ(kxtest::readFile(*record().filePath()), video);
}

// No connection, a 503 and a 429 may pass, so the record goes back to the queue. A refusal such as
// VIP_REQUIRED will not change by waiting and fails the record. In each case the error's own code
// and message are stored and the 100 bytes already there are kept.
TEST_F(DownloadTaskTest, LinkRequestErrorsRetryLaterOrFail) {
    struct Case {
        ApiException error;
        DownloadOutcome outcome;
        OfflineStatus status;
    };
    const QList<Case> cases = {
        {ApiException::network(), DownloadOutcome::retryLater, OfflineStatus::queued},
        {ApiException(QStringLiteral("SERVER_BUSY"), QStringLiteral("Bận."), 503), DownloadOutcome::retryLater,
         OfflineStatus::queued},
        {ApiException(QStringLiteral("RATE_LIMITED"), QStringLiteral("Chậm lại."), 429), DownloadOutcome::retryLater,
         OfflineStatus::queued},
        {ApiException(QStringLiteral("VIP_REQUIRED"), QStringLiteral("Cần VIP."), 403), DownloadOutcome::failed,
         OfflineStatus::failed},
    };
    putRecord(100, taskBytes(100), 1000);
    for (const Case& c : cases) {
        const ApiException error = c.error;
        // The return type has to be written out: a lambda that only throws would return void and
        // not fit the list of answers.
        api->answers = {[error]() -> DownloadUrlInfo { throw error; }};
        EXPECT_EQ(runTask(), c.outcome) << c.error.code().toStdString();
        expectEnd(c.status, c.error.code(), c.error.message());
        EXPECT_EQ(record().downloadedBytes, 100);
    }
    EXPECT_TRUE(server.requestHeads().isEmpty());
}

// The link carries the checksum of other bytes of the same length, so only the hash can tell. The
// partial file is deleted and the count set to 0 together; keeping either would let the next run
// resume from bad data.
TEST_F(DownloadTaskTest, AChecksumMismatchDeletesThePartialFileAndTheNextRunStartsAtZero) {
    const QByteArray video = taskBytes(4000);
    putRecord();
    answerLink(link(4000, taskSha(taskBytes(4000, 'b'))));
    server.script({FaultAnswer::plain(200, video)});
    EXPECT_EQ(runTask(), DownloadOutcome::failed);
    expectEnd(OfflineStatus::failed, QStringLiteral("CHECKSUM_MISMATCH"),
              QStringLiteral("File tải về bị hỏng (sai mã kiểm). Hãy tải lại."));
    EXPECT_EQ(record().downloadedBytes, 0);
    EXPECT_FALSE(QFile::exists(*record().partPath()));

    answerLink(link(4000, taskSha(video)));
    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    // No range on the second run's request: it starts from byte 0.
    EXPECT_EQ(server.requestHeader(1, "range"), QByteArray());
}

// The file is 600 MiB and 1.5 GiB are free, yet the run pauses: it wants a reserve beyond the file
// itself. With 2 GiB free it goes on. The reserve therefore lies above 936 MiB and is at most 1448
// MiB.
TEST_F(DownloadTaskTest, TooLittleFreeSpacePausesBeforeAnyRequest) {
    putRecord();
    answerLink(link(629'145'600));
    server.script({FaultAnswer::plain(403, {})});
    EXPECT_EQ(runTask(std::make_shared<FixedFreeSpace>(1'610'612'736)), DownloadOutcome::paused);
    expectEnd(OfflineStatus::paused, QStringLiteral("NO_SPACE"),
              QStringLiteral("Không đủ chỗ trống để tải tập này. Hãy xóa bớt tập đã xem hoặc đổi nơi lưu."));
    EXPECT_TRUE(server.requestHeads().isEmpty());

    // Enough room, or a source that cannot tell: the run goes on to the server.
    EXPECT_EQ(runTask(std::make_shared<FixedFreeSpace>(2'147'483'648)), DownloadOutcome::failed);
    // The 403 stands for "the server was reached": each run that passes the space check makes four
    // requests before it gives up, so the total goes to 4 and then to 8.
    EXPECT_EQ(server.requestHeads().size(), 4);
    EXPECT_EQ(runTask(std::make_shared<FixedFreeSpace>(std::nullopt)), DownloadOutcome::failed);
    EXPECT_EQ(server.requestHeads().size(), 8);
}

class DownloadTaskDiskTest : public DownloadTaskTest, public ::testing::WithParamInterface<int> {};

TEST_P(DownloadTaskDiskTest, AFailingDiskPausesAndKeepsWhatItStored) {
    const int error = GetParam();
    // Shared, so copies of the write hook in different writers count towards one total; atomic, so
    // the count holds if writes happen on another thread.
    auto written = std::make_shared<std::atomic<qint64>>(0);
    writerIo.write = [written, error](int fd, const char* data, std::size_t size) -> ssize_t {
        // A write that would pass 1200000 bytes fails as a whole and stores nothing. Smaller ones
        // go to the real file and count what was really written, which may be less than asked.
        if (*written + qint64(size) > 1'200'000) {
            errno = error;
            return -1;
        }
        const ssize_t done = ::write(fd, data, size);
        if (done > 0)
            *written += done;
        return done;
    };
    const QByteArray video = taskBytes(3'000'000);
    putRecord();
    answerLink(link(3'000'000));
    server.script({FaultAnswer::plain(200, video)});

    EXPECT_EQ(runTask(), DownloadOutcome::paused);
    // EIO is reported as a drive that went away; ENOSPC and EDQUOT are both reported as no room
    // left.
    if (error == EIO)
        expectEnd(OfflineStatus::paused, QStringLiteral("STORAGE_UNAVAILABLE"),
                  QStringLiteral("Không ghi được vào nơi lưu (thẻ nhớ hoặc ổ USB đã rút?). Đã tạm dừng tải."));
    else
        expectEnd(OfflineStatus::paused, QStringLiteral("NO_SPACE"), QStringLiteral("Nơi lưu đã hết chỗ. Đã tạm dừng tải."));
    // The batches stored before the failure stay counted, and the file is a correct beginning of
    // the video, so a later run can go on from there.
    EXPECT_GT(record().downloadedBytes, 0);
    EXPECT_GE(partSize(), record().downloadedBytes);
    EXPECT_EQ(kxtest::readFile(*record().partPath()), video.left(partSize()));
}

INSTANTIATE_TEST_SUITE_P(Errors, DownloadTaskDiskTest, ::testing::Values(ENOSPC, EDQUOT, EIO));

TEST_F(DownloadTaskTest, AStopMidBodyPersistsTheWrittenBatches) {
    const QByteArray video = taskBytes(2'000'000);
    putRecord();
    answerLink(link(4'000'000));
    FaultAnswer stalled = FaultAnswer::announcing(200, 4'000'000, video);
    // The server sends half of what it announced and then keeps the connection open, so the run
    // ends by the stop and not by a broken connection.
    stalled.closeAfter = false;
    server.script({stalled});
    onReport = [this](const DownloadProgress& progress) {
        // The first report still shows 0 bytes, so the stop waits for one with data. It is called
        // from inside the task's own progress callback, which stop() has to allow.
        if (progress.downloadedBytes > 0)
            task->stop();
    };

    EXPECT_EQ(runTask(), DownloadOutcome::stopped);
    const OfflineItem item = record();
    EXPECT_EQ(item.status, OfflineStatus::downloading);  // the queue writes the stop's status
    EXPECT_GE(item.downloadedBytes, 524'288);
    // Equal here, where a failed run may leave a longer file: after a stop the record counts all
    // that was written.
    EXPECT_EQ(partSize(), item.downloadedBytes);
    EXPECT_EQ(kxtest::readFile(*item.partPath()), video.left(item.downloadedBytes));
}

// Another run of the record (a second process on the profile) finished first and gave the
// partial file its name: this run must not delete that file, nor blame the drive.
TEST_F(DownloadTaskTest, APartialFileGoneBeforeItsNameLeavesTheFinishedFileAndSaysSo) {
    const QByteArray video = taskBytes(2'000'000);
    putRecord();
    answerLink(link(2'000'000));
    server.script({FaultAnswer::plain(200, video)});
    bool taken = false;
    onReport = [&](const DownloadProgress& progress) {
        if (taken || progress.downloadedBytes < 1)
            return;
        // The file being written is the first the writer opened: the name and ".part".
        const QString part = openedPaths.value(0);
        // Taking ".part" off gives the final name. An open file can be renamed under its writer,
        // so writing goes on without an error and the run notices only when it wants to rename the
        // file itself. The flag makes this happen once.
        if (part.endsWith(QStringLiteral(".part")))
            taken = QFile::rename(part, part.chopped(5));
    };

    EXPECT_EQ(runTask(), DownloadOutcome::failed);
    ASSERT_TRUE(taken);
    expectEnd(OfflineStatus::failed, QStringLiteral("FILE_MISSING"), QStringLiteral("File đã tải không còn trên máy"));
    const OfflineItem item = record();
    EXPECT_EQ(item.downloadedBytes, 0);  // not a finished download any more; the next run starts over
    EXPECT_TRUE(QFile::exists(*item.filePath()));
    EXPECT_FALSE(QFile::exists(*item.partPath()));
}

// A subtitle of exactly 20 MiB is kept, one byte more is dropped. The video completes in both
// rounds, as a subtitle is an extra that must not fail the download.
TEST_F(DownloadTaskTest, SubtitlesUpToTheLimitAreKept) {
    for (const qint64 size : {qint64(20'971'520), qint64(20'971'521)}) {
        await(store->remove(OfflineItem::makeId(QStringLiteral("e1"), QStringLiteral("s1"))));
        // Both rounds use the same folder, and the check at the end expects nothing but the second
        // round's video.
        QDir(dirPath).removeRecursively();
        const QByteArray video = taskBytes(1000);
        const QByteArray subtitle(size, 's');
        putRecord();
        DownloadUrlInfo info = link(1000, taskSha(video));
        info.subtitleUrl = QUrl(server.url(QStringLiteral("/sub")));
        answerLink(info);
        server.script({FaultAnswer::plain(200, video), FaultAnswer::plain(200, subtitle)});

        EXPECT_EQ(runTask(), DownloadOutcome::completed);
        const OfflineItem item = record();
        if (size == 20'971'520) {
            // "T-p-1." has six characters, so mid(6, 16) takes the 16 hex digits of the video's
            // name. The subtitle shares them, which ties the two files together.
            EXPECT_EQ(item.subtitleFileName, QStringLiteral("T-p-1.") + item.fileName->mid(6, 16) + QStringLiteral(".sub.ass"));
            EXPECT_EQ(item.subtitleSha256, taskSha(subtitle));
            EXPECT_EQ(QFileInfo(*item.subtitlePath()).size(), size);
        } else {
            EXPECT_EQ(item.subtitleFileName, std::nullopt);
            // The subtitle that was too large leaves no partial file behind.
            EXPECT_EQ(folderFiles(), QStringList{*item.fileName});
        }
    }
}

// The two files are a pair: both are kept or neither. The dialogue file arrives in full, but the
// 404 for its partner means it has to be removed again. The video still completes.
TEST_F(DownloadTaskTest, ADialogueFileWhoseInformationPartnerFailedIsNotKept) {
    const QByteArray video = taskBytes(1000);
    putRecord();
    DownloadUrlInfo info = link(1000, taskSha(video));
    info.dialogSubtitleUrl = QUrl(server.url(QStringLiteral("/thoai")));
    info.infoSubtitleUrl = QUrl(server.url(QStringLiteral("/thong-tin")));
    answerLink(info);
    server.script({FaultAnswer::plain(200, video), FaultAnswer::plain(200, "dialogue"), FaultAnswer::plain(404, "no")});

    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    const OfflineItem item = record();
    EXPECT_EQ(item.dialogSubtitleFileName, std::nullopt);
    EXPECT_EQ(item.infoSubtitleFileName, std::nullopt);
    EXPECT_EQ(folderFiles(), QStringList{*item.fileName});
}

TEST_F(DownloadTaskTest, AStopDuringTheSubtitlesStillCompletes) {
    const QByteArray video = taskBytes(1000);
    putRecord();
    DownloadUrlInfo info = link(1000, taskSha(video));
    info.subtitleUrl = QUrl(server.url(QStringLiteral("/sub")));
    answerLink(info);
    FaultAnswer stalled = FaultAnswer::announcing(200, 5000, "partial subtitle");
    stalled.closeAfter = false;
    server.script({FaultAnswer::plain(200, video), stalled});
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The second request is the one for the subtitle, so by then the video is finished.
        // Progress reports are not used here; the timer runs in the event loop that await keeps
        // going.
        if (server.requestHeads().size() == 2 && task)
            task->stop();
    });
    poll.start(10);

    // The video is already complete, so the stop only drops the unfinished subtitle and does not
    // turn the outcome into stopped.
    EXPECT_EQ(runTask(), DownloadOutcome::completed);
    const OfflineItem item = record();
    EXPECT_EQ(item.status, OfflineStatus::completed);
    EXPECT_EQ(item.subtitleFileName, std::nullopt);
    EXPECT_EQ(folderFiles(), QStringList{*item.fileName});
    EXPECT_EQ(kxtest::readFile(*item.filePath()), video);
}

// The record is completed and has an old subtitle on disk. Only that file is written, not the
// video, so the folder check at the end sees subtitles alone.
TEST_F(DownloadTaskTest, ARefreshSwapsNewSubtitlesInThroughRefreshFiles) {
    OfflineItem item = putRecord();
    item.status = OfflineStatus::completed;
    item.fileName = QStringLiteral("Tap-1.0123456789abcdef.mkv");
    item.subtitleFileName = QStringLiteral("Tap-1.0123456789abcdef.sub.ass");
    item.subtitleSha256 = taskSha("old");
    await(store->put(item));
    kxtest::writeFile(*item.subtitlePath(), "old");

    // Not completed: no request at all.
    OfflineItem running = item;
    running.status = OfflineStatus::paused;
    await(store->put(running));
    task = makeTask();
    EXPECT_FALSE(await(task->refreshSubtitle()));
    EXPECT_EQ(api->calls, 0);
    await(store->put(item));

    DownloadUrlInfo info = link(1000);
    info.subtitleUrl = QUrl(server.url(QStringLiteral("/sub")));
    info.dialogSubtitleUrl = QUrl(server.url(QStringLiteral("/thoai")));
    info.infoSubtitleUrl = QUrl(server.url(QStringLiteral("/thong-tin")));
    answerLink(info);
    // The new subtitle arrives and so does the dialogue file, but the partner of the latter fails.
    // The refresh still returns true, because the main subtitle was replaced, and the half pair is
    // dropped.
    server.script({FaultAnswer::plain(200, "new"), FaultAnswer::plain(200, "dialogue"), FaultAnswer::plain(500, "no")});
    task = makeTask();
    EXPECT_TRUE(await(task->refreshSubtitle()));

    const OfflineItem after = record();
    EXPECT_EQ(kxtest::readFile(*after.subtitlePath()), QByteArray("new"));
    EXPECT_EQ(after.subtitleSha256, taskSha("new"));
    EXPECT_EQ(after.dialogSubtitleFileName, std::nullopt);
    ASSERT_GE(openedPaths.size(), 2);
    // New content is written beside the old file under a name ending in .moi and takes the final
    // name only when complete, so a failed refresh cannot damage the subtitle in use.
    EXPECT_TRUE(openedPaths.at(0).endsWith(QStringLiteral(".sub.ass.moi")));
    EXPECT_TRUE(openedPaths.at(1).endsWith(QStringLiteral(".thoai.ass.moi")));
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("Tap-1.0123456789abcdef.sub.ass")});
}

namespace {

// The runner program against the stand-in service in this process: its output is read
// while this test's event loop serves the file.
class DownloadTaskProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner = qEnvironmentVariable("KORVANTA_DOWNLOAD_TASK_RUNNER");
        // A skip in SetUp also skips the test body, so these tests need the environment variable
        // that names the runner program.
        if (runner.isEmpty())
            GTEST_SKIP() << "KORVANTA_DOWNLOAD_TASK_RUNNER is not set";
        service = kxtest::startService(false);
        downloads = std::make_unique<devservice::DevOfflineDownloads>(*service, nullptr);
        // 48 MiB from a fixed seed: the content is the same in each run of the test and does not
        // repeat like taskBytes. The size divides by 4, so the fill covers the last byte.
        QByteArray bytes(48 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator seeded(72);
        seeded.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        kxtest::writeFile(dir.filePath(QStringLiteral("served.mkv")), bytes);
        ASSERT_TRUE(downloads->setFile(dir.filePath(QStringLiteral("served.mkv"))));
    }

    // The runner takes the support folder, the download folder, the link, the size and the
    // checksum in this order; extra is added behind them. A failed ASSERT here only leaves this
    // helper, not the test that called it.
    void start(QProcess& process, const QStringList& extra = {}) {
        process.start(runner, QStringList{dir.filePath(QStringLiteral("support")), dir.filePath(QStringLiteral("dl")),
                                          downloads->fileUrl(QStringLiteral("s1"), 3600),
                                          QString::number(downloads->fileSize()), downloads->fileSha256()} +
                                  extra);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    QByteArray finish(QProcess& process) {
        // The event loop has to run while waiting, because it also serves the file. A blocking
        // wait would starve the download it waits for.
        EXPECT_TRUE(kxtest::runUntil([&process] { return process.state() == QProcess::NotRunning; }, 120000));
        return process.readAllStandardOutput();
    }
    // Opens the database in the support folder the runner used and closes it again before
    // returning, so the next runner finds it free. Call it when no runner is active. A missing
    // record comes back as an empty item.
    OfflineItem storedRecord() {
        kx::DatabaseFolders folders;
        folders.support = dir.filePath(QStringLiteral("support"));
        std::shared_ptr<AppDatabase> db = AppDatabase::open(folders);
        std::shared_ptr<OfflineStore> store = OfflineStore::create(db);
        const std::optional<OfflineItem> item =
            await(store->get(OfflineItem::makeId(QStringLiteral("e1"), QStringLiteral("s1"))));
        store->dispose();
        db->close();
        return item.value_or(OfflineItem{});
    }
    QString sha256Of(const QString& path) { return taskSha(kxtest::readFile(path)); }

    QString runner;
    QTemporaryDir dir;
    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<devservice::DevOfflineDownloads> downloads;
};

// Counts the output lines that report a stored count above 0. The prefix has 19 characters; a rest
// that is not a number reads as 0 and is not counted. The caller passes the whole output each
// time, so a line that arrived in two pieces is not counted twice.
int persistedCount(const QByteArray& output) {
    int count = 0;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("record downloading ") && line.mid(19).toLongLong() > 0)
            ++count;
    }
    return count;
}

}  // namespace

TEST_F(DownloadTaskProcessTest, AKilledRunResumesFromItsStoredCountToTheSameFile) {
    // At 8 MiB per second the 48 MiB take about six seconds, so the kill after three stored counts
    // falls in the middle of the file.
    downloads->setBytesPerSec(8 * 1024 * 1024);
    QProcess first;
    start(first);
    QByteArray output;
    ASSERT_TRUE(kxtest::runUntil(
        [&] {
            output += first.readAllStandardOutput();
            return persistedCount(output) >= 3;
        },
        120000))
        << output.toStdString();
    first.kill();  // SIGKILL: no chance to write anything more
    // Waits until the process is really gone before the test opens its database.
    finish(first);

    const qint64 stored = storedRecord().downloadedBytes;
    ASSERT_GT(stored, 0);
    // A kill can hit between writing bytes and recording them, so the file may be longer than the
    // count, but it must not be shorter.
    EXPECT_GE(QFileInfo(*storedRecord().partPath()).size(), stored);

    downloads->setBytesPerSec(0);
    // Cleared so that the first logged request is the second run's.
    service->clearLog();
    QProcess second;
    start(second);
    const QByteArray end = finish(second);
    EXPECT_TRUE(end.contains("outcome completed -")) << end.toStdString();
    const QList<devservice::DevRequest> requests = service->requestsTo(QStringLiteral("/downloads/s1.mkv"));
    ASSERT_FALSE(requests.isEmpty());
    // The resume starts at the recorded count, not at the length of the file, which may hold bytes
    // that were never recorded.
    EXPECT_EQ(requests.first().header("range"), QByteArray("bytes=") + QByteArray::number(stored) + "-");
    EXPECT_EQ(sha256Of(*storedRecord().filePath()), downloads->fileSha256());
}

TEST_F(DownloadTaskProcessTest, AFileSizeLimitPausesTheRunAndTheNextRunFinishes) {
    QProcess limited;
    // The extra argument limits the file size to 3 MiB, far below the 48 MiB to be fetched, so a
    // write must fail early in the run.
    start(limited, {QStringLiteral("3145728")});
    const QByteArray output = finish(limited);
    EXPECT_TRUE(output.contains("outcome paused STORAGE_UNAVAILABLE")) << output.toStdString();
    const OfflineItem paused = storedRecord();
    EXPECT_EQ(paused.status, OfflineStatus::paused);
    EXPECT_EQ(paused.errorMessage,
              QStringLiteral("Không ghi được vào nơi lưu (thẻ nhớ hoặc ổ USB đã rút?). Đã tạm dừng tải."));
    ASSERT_TRUE(QFile::exists(*paused.partPath()));
    EXPECT_GE(QFileInfo(*paused.partPath()).size(), paused.downloadedBytes);

    QProcess unlimited;
    start(unlimited);
    const QByteArray end = finish(unlimited);
    EXPECT_TRUE(end.contains("outcome completed -")) << end.toStdString();
    // The checksum covers the bytes from before the limit and those after it, so it shows that the
    // two runs joined without a gap.
    EXPECT_EQ(sha256Of(*storedRecord().filePath()), downloads->fileSha256());
}

TEST(DownloadTaskRunner, ADatabaseThatCannotOpenEndsTheRunWithItsReason) {
    const QString runner = qEnvironmentVariable("KORVANTA_DOWNLOAD_TASK_RUNNER");
    if (runner.isEmpty())
        GTEST_SKIP() << "KORVANTA_DOWNLOAD_TASK_RUNNER is not set";
    QTemporaryDir dir;
    // A plain file where the support folder belongs: no database opens under it.
    kxtest::writeFile(dir.filePath(QStringLiteral("support")), "not a folder");
    QProcess process;
    process.start(runner, QStringList{dir.filePath(QStringLiteral("support")), dir.filePath(QStringLiteral("dl")),
                                      QStringLiteral("https://127.0.0.1:1/downloads/s1.mkv"), QStringLiteral("1000"),
                                      QString(64, QLatin1Char('0'))});
    ASSERT_TRUE(process.waitForStarted(10000));
    // A runner that cannot open its database has to end by itself with an error. One that hangs is
    // killed first, so the failing ASSERT does not return with the process still running.
    const bool ended = kxtest::runUntil([&] { return process.state() == QProcess::NotRunning; }, 20000);
    if (!ended)
        process.kill();
    ASSERT_TRUE(ended) << "the runner still waits: " << process.readAllStandardError().toStdString();
    // A normal exit with a code other than 0 is a reported error; a crash would also end the
    // process but not count as this.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    // Still unread at this point: the text streamed into the ASSERT above is evaluated only when
    // that ASSERT fails.
    const QByteArray errors = process.readAllStandardError();
    EXPECT_TRUE(errors.contains("download task failed: ")) << errors.toStdString();
    // The runner prints nothing to standard output here, so a reader of that stream cannot take
    // the failure for an outcome.
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
}
