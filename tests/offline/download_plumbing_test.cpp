// The pieces a download rests on: the file writer (resume, hash, sync, disk errors), the
// download link's reading and its address rule, the record remover, and the small rules
// of names, ranges, hashes and speed.
#include "core/device/device_identity.h"
#include "core/network/api_exception.h"
#include "core/offline/download_file_writer.h"
#include "core/offline/download_rules.h"
#include "core/offline/download_url_info.h"
#include "core/offline/file_system_error.h"
#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_download_client.h"
#include "core/offline/offline_store.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"
#include "platform/http/response_stream.h"
#include "platform/provider/provider_container.h"

#include "../storage/storage_fixture.h"
#include "http_fault_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonObject>
#include <QProcess>

#include <cerrno>

using namespace kx;
using kxtest::await;

namespace {

// Gives the same bytes on each run for a given seed. The values wrap at 256: with seed 'a' (97),
// index 23 gives 97 + 161 = 258, stored as 2. Two seeds give different bytes at the same index, so
// old and new content can be told apart in a joined file.
QByteArray plumbingBytes(qsizetype size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

// Hashes with the system's sha256sum tool, so the writer is checked against something other than
// Qt's own hash. The tool prints 64 hex digits followed by the file name, hence left(64). Without
// the tool the result is empty and the comparison fails.
QString sha256sumOf(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("sha256sum"), {path});
    process.waitForFinished(30000);
    return QString::fromLatin1(process.readAllStandardOutput().left(64));
}

// A well-formed hash text: 64 hex digits in lower case, the form the parser gives back.
const QString plumbingHash = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

}  // namespace

// Plays a resumed download: 3000 bytes lie on disk, but only the first 1000 are to be kept. The
// hash has to cover those as well as the newly written ones, though they never pass through
// write().
TEST(DownloadFileWriter, OpenKeepsTheBytesUpToTheOffsetAndTheHashCoversTheWholeFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("video.mkv.part"));
    const QByteArray first = plumbingBytes(3000, 'a');
    kxtest::writeFile(path, first);

    DownloadFileWriter writer;
    // open() returns how many bytes it kept, which is where the caller has to continue. The other
    // 2000 are cut off at once, as the file size shows.
    EXPECT_EQ(await(writer.open(path, 1000, true)), 1000);
    EXPECT_EQ(QFileInfo(path).size(), 1000);
    const QByteArray rest = plumbingBytes(5000, 'k');
    // Two writes of 2000 and 3000 bytes, so the order of the pieces and a running hash both
    // matter.
    await(writer.write(rest.left(2000)));
    await(writer.write(rest.mid(2000)));
    // flush() reports the length of the whole file, 1000 kept plus 5000 written, not just what
    // this session added.
    EXPECT_EQ(await(writer.flush()), 6000);
    const std::optional<QString> hash = await(writer.finish());
    ASSERT_TRUE(hash.has_value());
    EXPECT_EQ(kxtest::readFile(path), first.left(1000) + rest);
    EXPECT_EQ(*hash, sha256sumOf(path));
    writer.close();  // harmless after finish
    writer.close();

    // An offset past the end keeps what there is, never more.
    EXPECT_EQ(await(writer.open(path, 1'000'000, false)), 6000);
    // Opened without hashing, so finish() has no hash to give. The same writer can be opened again
    // after it was finished.
    EXPECT_EQ(await(writer.finish()), std::nullopt);
    // A new file starts empty.
    EXPECT_EQ(await(writer.open(dir.filePath(QStringLiteral("new.part")), 500, true)), 0);
    // Nothing was written, so this is the hash of empty input. It is still a value, unlike the
    // empty optional of a writer opened without hashing.
    EXPECT_EQ(await(writer.finish()), QString::fromLatin1(QCryptographicHash::hash({}, QCryptographicHash::Sha256).toHex()));
}

TEST(DownloadFileWriter, FileSystemFailuresKeepTheirErrorNumber) {
    QTemporaryDir dir;
    // Only write is replaced, so open() still creates a real file and the failure comes at the
    // first write.
    DownloadFileWriter::Io fullDisk;
    fullDisk.write = [](int, const char*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    DownloadFileWriter full(fullDisk);
    await(full.open(dir.filePath(QStringLiteral("a.part")), 0, true));
    try {
        await(full.write("bytes"));
        FAIL() << "a full disk was not reported";
    } catch (const FileSystemError& error) {
        // 28 is the value of ENOSPC on Linux and macOS; the plain number pins what is reported.
        EXPECT_EQ(error.osError(), 28);
        EXPECT_TRUE(error.isNoSpace());
    }

    DownloadFileWriter::Io goneVolume;
    // Here the write succeeds and only the sync fails. The error therefore has to come out of
    // flush(), the step that puts the bytes on the disk.
    goneVolume.sync = [](int) {
        errno = EIO;
        return -1;
    };
    DownloadFileWriter gone(goneVolume);
    await(gone.open(dir.filePath(QStringLiteral("b.part")), 0, false));
    await(gone.write("bytes"));
    try {
        await(gone.flush());
        FAIL() << "a failed sync was not reported";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.osError(), EIO);
        EXPECT_FALSE(error.isNoSpace());
    }

    // open() does not create missing folders; it reports ENOENT.
    DownloadFileWriter missingFolder;
    try {
        await(missingFolder.open(dir.filePath(QStringLiteral("no/such/folder/c.part")), 0, false));
        FAIL() << "opening in a missing folder succeeded";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.osError(), ENOENT);
    }
    // After a failed open there is no file behind the writer, and a write reports that with the
    // same exception type instead of dropping the bytes.
    EXPECT_THROW(await(missingFolder.write("x")), FileSystemError);
}

// Three answers are read: a full one, one whose optional fields are unusable, and one with a
// broken subtitle pair. Unusable optional fields are left out, while a bad required field refuses
// the whole answer, as DownloadUrlRefusal shows.
TEST(DownloadUrlInfo, ReadsTheLinkAnswer) {
    const DownloadUrlInfo info = DownloadUrlInfo::fromJson(QJsonObject{
        {QStringLiteral("url"), QStringLiteral("https://cdn.example.org/f/e1.mkv?sig=1")},
        {QStringLiteral("expiresAt"), 1767225600.75},
        {QStringLiteral("sizeBytes"), 20971520},
        {QStringLiteral("sha256"), plumbingHash.toUpper()},
        {QStringLiteral("fileName"), QStringLiteral("Tập 1.mkv")},
        {QStringLiteral("subtitleUrl"), QStringLiteral("https://cdn.example.org/s/e1.ass")},
        {QStringLiteral("dialogSubtitleUrl"), QStringLiteral("https://cdn.example.org/s/e1.dialog.ass")},
        {QStringLiteral("infoSubtitleUrl"), QStringLiteral("https://cdn.example.org/s/e1.info.ass")},
    });
    EXPECT_EQ(info.url, QUrl(QStringLiteral("https://cdn.example.org/f/e1.mkv?sig=1")));
    // The expiry is in seconds since 1970 in UTC, and the fraction is cut: 1767225600.75 becomes
    // 1767225600.
    EXPECT_EQ(info.expiresAt, QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
    EXPECT_EQ(info.sizeBytes, 20971520);
    // The hash arrives in capitals and is stored in lower case, so later comparisons can be plain
    // text comparisons.
    EXPECT_EQ(info.sha256, plumbingHash);
    EXPECT_EQ(info.fileName, QStringLiteral("Tập 1.mkv"));
    EXPECT_EQ(info.subtitleUrl, QUrl(QStringLiteral("https://cdn.example.org/s/e1.ass")));
    EXPECT_EQ(info.dialogSubtitleUrl, QUrl(QStringLiteral("https://cdn.example.org/s/e1.dialog.ass")));
    EXPECT_EQ(info.infoSubtitleUrl, QUrl(QStringLiteral("https://cdn.example.org/s/e1.info.ass")));

    // Plain http passes here because the address is loopback with a port. An empty file name is
    // accepted as well; only one that is not a text is refused.
    const DownloadUrlInfo lean = DownloadUrlInfo::fromJson(QJsonObject{
        {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:8443/downloads/s1.mkv")},
        {QStringLiteral("expiresAt"), 10},
        {QStringLiteral("sizeBytes"), QStringLiteral("20971520")},
        {QStringLiteral("sha256"), 12},
        {QStringLiteral("fileName"), QString()},
        {QStringLiteral("subtitleUrl"), QStringLiteral("file:///etc/passwd")},
        {QStringLiteral("dialogSubtitleUrl"), QStringLiteral("https://cdn.example.org/s/e1.dialog.ass")},
        {QStringLiteral("infoSubtitleUrl"), QString()},
    });
    // A size given as text is not converted; it counts as unknown, which is 0.
    EXPECT_EQ(lean.sizeBytes, 0);
    EXPECT_EQ(lean.sha256, std::nullopt);
    // The address rule holds for subtitles too, but a file: link costs only the subtitle and not
    // the download.
    EXPECT_EQ(lean.subtitleUrl, std::nullopt);
    // This link is fine by itself. It is dropped because its partner is empty, and the two are
    // used only together.
    EXPECT_EQ(lean.dialogSubtitleUrl, std::nullopt);
    EXPECT_EQ(lean.infoSubtitleUrl, std::nullopt);

    // One half of the pair failing the address rule drops both.
    const DownloadUrlInfo halfPair = DownloadUrlInfo::fromJson(QJsonObject{
        {QStringLiteral("url"), QStringLiteral("https://cdn.example.org/f.mkv")},
        {QStringLiteral("expiresAt"), 10},
        {QStringLiteral("fileName"), QStringLiteral("f.mkv")},
        {QStringLiteral("dialogSubtitleUrl"), QStringLiteral("https://cdn.example.org/d.ass")},
        {QStringLiteral("infoSubtitleUrl"), QStringLiteral("data:text/plain,x")},
    });
    EXPECT_EQ(halfPair.dialogSubtitleUrl, std::nullopt);
    EXPECT_EQ(halfPair.infoSubtitleUrl, std::nullopt);
}

// Each parameter is a case name, used for the test's name, and the answer to be refused.
class DownloadUrlRefusal : public ::testing::TestWithParam<std::pair<const char*, QJsonObject>> {};

// Whatever is wrong with the answer, the caller sees one and the same error. It has no status
// code, because the fault lies in reading the content and not in the HTTP exchange.
TEST_P(DownloadUrlRefusal, FailsAsABadLinkAnswer) {
    try {
        DownloadUrlInfo::fromJson(GetParam().second);
        FAIL() << "accepted";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.code(), QStringLiteral("BAD_RESPONSE"));
        EXPECT_EQ(error.message(), QStringLiteral("Phản hồi link tải không hợp lệ."));
        EXPECT_EQ(error.statusCode(), std::nullopt);
        EXPECT_TRUE(error.details().isEmpty());
    }
}

namespace {
// The defaults are valid, so a case spells out only the field it breaks and a refusal can be
// traced to that field.
QJsonObject plumbingLink(const QJsonValue& url, const QJsonValue& expiresAt = 10,
                         const QJsonValue& fileName = QStringLiteral("f.mkv")) {
    return {{QStringLiteral("url"), url}, {QStringLiteral("expiresAt"), expiresAt}, {QStringLiteral("fileName"), fileName}};
}
}  // namespace

// Two cases differ from accepted answers by a single detail. The loopback address without a port
// is refused, though the one with port 8443 is read above. An expiry given as text is refused,
// though a size given as text merely counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Links, DownloadUrlRefusal,
    ::testing::Values(std::pair{"no scheme", plumbingLink(QStringLiteral("cdn.example.org/f.mkv"))},
                      std::pair{"file", plumbingLink(QStringLiteral("file:///etc/passwd"))},
                      std::pair{"ftp", plumbingLink(QStringLiteral("ftp://cdn.example.org/f.mkv"))},
                      std::pair{"plain http elsewhere", plumbingLink(QStringLiteral("http://example.org/f.mkv"))},
                      std::pair{"loopback without port", plumbingLink(QStringLiteral("http://127.0.0.1/f.mkv"))},
                      std::pair{"qrc", plumbingLink(QStringLiteral("qrc:/secret.json"))},
                      std::pair{"not a text", plumbingLink(42)},
                      std::pair{"expiry as text", plumbingLink(QStringLiteral("https://a.example/f"), QStringLiteral("10"))},
                      std::pair{"no file name", plumbingLink(QStringLiteral("https://a.example/f"), 10, QJsonValue())}),
    [](const auto& info) {
        QString name = QString::fromLatin1(info.param.first);
        // GoogleTest allows only letters, digits and underscores in these names, so "plain http
        // elsewhere" becomes "plain_http_elsewhere". The results must also be unique within the
        // suite.
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// The input is a JSON value, so a number or null is as possible as a text. Exactly 64 hex digits
// pass, in either case, and come back in lower case; 63, 65 or a single "g" give no hash.
TEST(DownloadRules, Sha256Texts) {
    EXPECT_EQ(parseSha256Hex(plumbingHash.toUpper()), plumbingHash);
    EXPECT_EQ(parseSha256Hex(plumbingHash), plumbingHash);
    EXPECT_EQ(parseSha256Hex(plumbingHash.left(63)), std::nullopt);
    EXPECT_EQ(parseSha256Hex(plumbingHash + QLatin1Char('0')), std::nullopt);
    EXPECT_EQ(parseSha256Hex(plumbingHash.left(63) + QLatin1Char('g')), std::nullopt);
    EXPECT_EQ(parseSha256Hex(12345), std::nullopt);
    EXPECT_EQ(parseSha256Hex(QJsonValue()), std::nullopt);
}

// The part after the last slash or backslash is taken, its last extension is cut, and each run of
// other characters becomes one "-". In "Tập 1 [1080p].mkv" the accented letter, the space, the
// pair " [" and the final "]" give one dash each: "T-p-1-1080p-". A dot in first place does not
// start an extension. If nothing is left the stem is "tap", and 100 characters is the limit.
TEST(DownloadRules, FileNameStems) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Tập 1 [1080p].mkv"), QStringLiteral("T-p-1-1080p-")},
        {QStringLiteral("C:\\phim/mùa 2\\tap-03.final.mkv"), QStringLiteral("tap-03.final")},
        {QStringLiteral(".hidden"), QStringLiteral(".hidden")},
        {QStringLiteral("???.mkv"), QStringLiteral("-")},
        {QString(), QStringLiteral("tap")},
        {QStringLiteral("folder/"), QStringLiteral("tap")},
        {QString(120, QLatin1Char('a')) + QStringLiteral(".mkv"), QString(100, QLatin1Char('a'))},
    };
    for (const auto& [name, stem] : cases)
        EXPECT_EQ(downloadFileStem(name), stem) << name.toStdString();
    // Only ".mkv" is cut from the video's name, so the "ab12" part stays and the subtitle keeps
    // the same stem as its video. The kind and ".ass" follow.
    EXPECT_EQ(downloadSubtitleFileName(QStringLiteral("Tập 1.ab12.mkv"), QStringLiteral("thoai")),
              QStringLiteral("T-p-1.ab12.thoai.ass"));
}

// The result holds the first byte and the total size; the last byte is checked but not returned.
// An unknown total, written "*", gives an empty second value.
TEST(DownloadRules, ContentRanges) {
    using R = std::optional<ContentRange>;
    // Wrapped in an optional because the header may be absent, which is the last case below.
    const auto text = [](const char* value) { return std::optional<QString>(QString::fromLatin1(value)); };
    EXPECT_EQ(parseContentRange(text("bytes 0-99/1000")), (R{{0, 1000}}));
    EXPECT_EQ(parseContentRange(text("  bytes  100-199/*  ")), (R{{100, std::nullopt}}));
    // A resume at 10 MiB of a 20 MiB file. The last byte is the total minus one, as positions
    // count from 0.
    EXPECT_EQ(parseContentRange(text("bytes 10485760-20971519/20971520")), (R{{10485760, 20971520}}));
    EXPECT_EQ(parseContentRange(text("Bytes 100-199/*")), std::nullopt);
    // The form with "=" belongs to the Range request header, not to an answer.
    EXPECT_EQ(parseContentRange(text("bytes=100-199/1000")), std::nullopt);
    EXPECT_EQ(parseContentRange(text("bytes */1000")), std::nullopt);
    EXPECT_EQ(parseContentRange(text("bytes 0-99")), std::nullopt);
    // An answer with several ranges is refused as a whole; the first one is not picked out.
    EXPECT_EQ(parseContentRange(text("bytes 0-99/1000, 200-299/1000")), std::nullopt);
    // Larger than a 64-bit number can hold, so it is refused rather than wrapped to some other
    // offset.
    EXPECT_EQ(parseContentRange(text("bytes 99999999999999999999-1/2")), std::nullopt);
    // Ranges that are no part of the file.
    EXPECT_EQ(parseContentRange(text("bytes 500-100/1000")), std::nullopt);
    // A file of 1000 bytes ends at byte 999, so an end of 1000 lies outside. The case "999-999"
    // below is the last single byte and passes.
    EXPECT_EQ(parseContentRange(text("bytes 0-1000/1000")), std::nullopt);
    EXPECT_EQ(parseContentRange(text("bytes 0-99999999999999999999/*")), std::nullopt);
    EXPECT_EQ(parseContentRange(text("bytes 999-999/1000")), (R{{999, 1000}}));
    EXPECT_EQ(parseContentRange(std::nullopt), std::nullopt);
}

// Compares the hashes stored with an item to the ones given now: main subtitle, dialog, info. A
// missing new hash says nothing and never makes the item stale. Dialog and info count only when
// both are given, and then a change in either is enough.
TEST(DownloadRules, StaleSubtitles) {
    OfflineItem done;
    done.status = OfflineStatus::completed;
    done.subtitleSha256 = QStringLiteral("m1");
    done.dialogSubtitleSha256 = QStringLiteral("d1");
    done.infoSubtitleSha256 = QStringLiteral("i1");
    const std::optional<QString> none;
    const auto h = [](const char* value) { return std::optional<QString>(QString::fromLatin1(value)); };

    EXPECT_FALSE(subtitleIsStale(done, h("m1"), h("d2"), none));  // a half pair does not count
    EXPECT_FALSE(subtitleIsStale(done, h("m1"), h("d1"), h("i1")));
    EXPECT_FALSE(subtitleIsStale(done, none, none, none));
    EXPECT_TRUE(subtitleIsStale(done, h("m2"), none, none));
    EXPECT_TRUE(subtitleIsStale(done, none, h("d1"), h("i2")));
    EXPECT_TRUE(subtitleIsStale(done, none, h("d2"), h("i1")));

    OfflineItem bare = done;
    bare.subtitleSha256.reset();
    // The item has no main subtitle hash but one is offered now, which counts as stale.
    EXPECT_TRUE(subtitleIsStale(bare, h("m1"), none, none));
    // Only a completed item can be stale. In the other four states the answer is no, even when all
    // three hashes differ.
    for (OfflineStatus status : {OfflineStatus::queued, OfflineStatus::downloading, OfflineStatus::paused,
                                 OfflineStatus::failed}) {
        OfflineItem running = done;
        running.status = status;
        EXPECT_FALSE(subtitleIsStale(running, h("m2"), h("d2"), h("i2")));
    }
}

// Times are in milliseconds. The first sample in the window only marks where the time starts: its
// bytes arrived before that moment, so they are left out of the sum.
TEST(DownloadRules, SpeedIsTheAverageOverTheLastFiveSeconds) {
    DownloadSpeed speed;
    EXPECT_EQ(speed.bytesPerSec(), 0);
    speed.addAt(1000, 500);
    EXPECT_EQ(speed.bytesPerSec(), 0);  // one sample
    // Two samples at the same time would mean dividing by zero; the speed stays 0 instead.
    speed.addAt(1000, 500);
    EXPECT_EQ(speed.bytesPerSec(), 0);  // no time between them
    speed.addAt(3000, 1000);
    EXPECT_DOUBLE_EQ(speed.bytesPerSec(), 1500.0 / 2.0);  // all but the first, over 2 s
    speed.addAt(7000, 2000);  // the samples at 1 s fall out (more than 5 s before 7 s)
    // The samples at 3 s and 7 s are left. The first only starts the clock, so 2000 bytes count
    // over 4 s.
    EXPECT_DOUBLE_EQ(speed.bytesPerSec(), 2000.0 / 4.0);
    speed.addAt(8000, 1000);  // 3 s is exactly 5 s before 8 s: kept
    // The window now runs from 3 s to 8 s: 2000 + 1000 bytes over 5 s.
    EXPECT_DOUBLE_EQ(speed.bytesPerSec(), 3000.0 / 5.0);
}

// Uses a real database and store, with the download's files in a temporary folder of their own so
// that a test can list exactly what is left.
class OfflineItemRemoverTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db = AppDatabase::open(folders);
        store = OfflineStore::create(db);
    }
    void TearDown() override {
        // The store works on the database, so it goes first, while the database is still open.
        store->dispose();
        db->close();
    }

    // Stores a record that names a video and its three subtitles. No file is created; each test
    // puts on disk what it needs under these names.
    OfflineItem storedRecord() {
        OfflineItem item;
        item.episodeId = QStringLiteral("e1");
        item.sourceId = QStringLiteral("s1");
        item.dirPath = files.path();
        item.fileName = QStringLiteral("Tap-1.k3.mkv");
        item.subtitleFileName = QStringLiteral("Tap-1.k3.sub.ass");
        item.dialogSubtitleFileName = QStringLiteral("Tap-1.k3.thoai.ass");
        item.infoSubtitleFileName = QStringLiteral("Tap-1.k3.thong-tin.ass");
        await(store->put(item));
        return item;
    }

    // Folders are listed too, because the test of the failed removal leaves one behind.
    QStringList leftFiles() const { return QDir(files.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    QTemporaryDir files;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineStore> store;
};

// The record holds four names, yet eight files have to go: the ".part" file and the three ".moi"
// files are found by adding the suffix to a stored name.
TEST_F(OfflineItemRemoverTest, DeletesTheVideoItsPartialFileEverySubtitleAndRefreshLeftovers) {
    const OfflineItem item = storedRecord();
    for (const QString& name : {QStringLiteral("Tap-1.k3.mkv"), QStringLiteral("Tap-1.k3.mkv.part"),
                                QStringLiteral("Tap-1.k3.sub.ass"), QStringLiteral("Tap-1.k3.thoai.ass"),
                                QStringLiteral("Tap-1.k3.thong-tin.ass"), QStringLiteral("Tap-1.k3.sub.ass.moi"),
                                QStringLiteral("Tap-1.k3.thoai.ass.moi"), QStringLiteral("Tap-1.k3.thong-tin.ass.moi")})
        kxtest::writeFile(files.filePath(name), "x");
    // Shares the folder but is not named by the record. It must stay, so the remover may not clear
    // the folder as a whole.
    kxtest::writeFile(files.filePath(QStringLiteral("other.mkv")), "keep");

    OfflineItemRemover remover(store);
    await(remover.deleteItem(item.id()));
    EXPECT_EQ(leftFiles(), QStringList{QStringLiteral("other.mkv")});
    EXPECT_EQ(await(store->get(item.id())), std::nullopt);
    await(remover.deleteItem(QStringLiteral("unknown_id")));  // nothing to do
}

// A record kept because of one stubborn file could never be removed by the user, so the record
// goes even when a file stays.
TEST_F(OfflineItemRemoverTest, AFileThatCannotBeDeletedStillLetsTheRecordGo) {
    const OfflineItem item = storedRecord();
    // A folder where the video should be: its removal fails whoever runs the test.
    kxtest::writeFile(files.filePath(QStringLiteral("Tap-1.k3.mkv/inside")), "x");
    // Must disappear although the video's removal fails: one failure does not end the work on the
    // other files.
    kxtest::writeFile(files.filePath(QStringLiteral("Tap-1.k3.mkv.part")), "x");

    OfflineItemRemover remover(store);
    await(remover.deleteItem(item.id()));
    EXPECT_EQ(await(store->get(item.id())), std::nullopt);
    EXPECT_EQ(leftFiles(), QStringList{QStringLiteral("Tap-1.k3.mkv")});
}

// Downloads use a client of their own, which identifies the app but sends no token to the file's
// host. The container owns it, so disposing of the container has to end a transfer still under
// way.
TEST(OfflineDownloadClient, SendsOnlyTheUserAgentWithItsLimitsAndEndsItsRequestsWhenDisposed) {
    using namespace std::chrono_literals;
    kxtest::HttpFaultServer server;
    // Announces 4000 bytes, sends 1000 and keeps the connection open, so the reader is left
    // waiting for the rest.
    kxtest::FaultAnswer stalled = kxtest::FaultAnswer::announcing(200, 4000, QByteArray(1000, 'v'));
    stalled.closeAfter = false;
    server.script({stalled});
    const DeviceIdentity device(QStringLiteral("device-1"), DeviceKind::desktop, QStringLiteral("macOS"),
                                QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
    // Declared outside the block so that the stream outlives the container and its end can be
    // observed.
    std::unique_ptr<http::ResponseStream> stream;
    {
        ProviderContainer container({deviceIdentityProvider.overrideWithValue(device)});
        std::shared_ptr<http::HttpClient> client = container.read(offlineDownloadClientProvider);
        const http::BaseOptions& options = client->options();
        // Empty because download links are absolute and are not joined to the service's address.
        EXPECT_EQ(options.baseUrl, QString());
        // The whole header set is compared, so any additional default header fails here.
        EXPECT_EQ(options.headers, (http::HttpHeaders{{QStringLiteral("User-Agent"), device.userAgent()}}));
        EXPECT_EQ(options.timeouts.connect, 20s);
        EXPECT_EQ(options.timeouts.receive, 60s);
        EXPECT_TRUE(options.redirects.follow);

        stream = await(http::openStream(*client, client->prepare("GET", server.url()), offlineDownloadStreamOptions()));
        // The same rule checked on what the server received, which would also show a header added
        // at sending time.
        EXPECT_EQ(server.requestHeader(0, "user-agent"), device.userAgent().toUtf8());
        EXPECT_EQ(server.requestHeader(0, "authorization"), QByteArray());
        // Taking the 1000 bytes first makes the next read one that has nothing to deliver and must
        // wait.
        EXPECT_EQ(await(stream->next())->size(), 1000);
    }
    // The container went, and the client was closed with it: the stalled body ends now.
    try {
        await(stream->next(), 5000);
        FAIL() << "the body outlived the client";
    } catch (const http::HttpFailure& failure) {
        // The kind matters: it sets a closed client apart from a timeout or a lost connection.
        EXPECT_EQ(failure.kind(), http::HttpFailureKind::cancel);
    }
}
