// Plain Matroska downloads: the helpers' tables, the direct download against a server
// that answers exactly what each case needs, and the wait for the service's remux.
#include "core/external_player/plain_download_text.h"
#include "core/external_player/remux_status.h"
#include "core/netquality/download_data_meter.h"
#include "core/netquality/monthly_data_usage.h"
#include "core/network/api_exception.h"
#include "core/offline/file_system_error.h"
#include "platform/channel/channel_errors.h"
#include "platform/http/http_failure.h"

#include "http_fault_server.h"
#include "plain_download_fixture.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <variant>

using namespace kx;
using kxtest::await;
using kxtest::FaultAnswer;

namespace {

// Tests plain downloads at three depths, from pure text and number rules up to a controller
// talking to a scripted server. PlainDirectTest links straight to an HttpFaultServer: a test
// scripts the answers and prepares a partial file, runs one start, then compares the state, the
// request heads and the files on disk. PlainRemoteWaitTest puts a fake status fetch before that
// server; it hands out `answers` one per poll, and the file is requested only after a ready
// answer. Answers and parts must be in place before the controller is made, and states in between
// are read from the fixture's `history`.
http::HttpFailure plainBadResponse(int status) {
    http::HttpResponse response;
    response.statusCode = status;
    return http::HttpFailure(http::HttpFailureKind::badResponse, {}, {}, response);
}

}  // namespace

// Forbidden and control characters become spaces, runs of spaces shrink to one, and dots and
// spaces at the ends are dropped; if nothing is left the name is "KORVANTA". Windows device names
// get an underscore in either case, but only as the whole name: "lpt9" is changed, while "com0"
// and "con.txt" are not.
TEST(PlainDownloadHelpers, SafeMediaFileName) {
    // The name is cut to 120 characters before its end is trimmed: 119 x's followed by " yyy" are
    // cut just after the space, which then goes too, leaving 119. The literal is split after \x01
    // because the c that follows is a hex digit and would be read as part of the escape.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Kiếm: Ảnh/Sương? Mai"), QStringLiteral("Kiếm Ảnh Sương Mai.mkv")},
        {QStringLiteral(" . .. . "), QStringLiteral("KORVANTA.mkv")},
        {QString(), QStringLiteral("KORVANTA.mkv")},
        {QStringLiteral("CON"), QStringLiteral("_CON.mkv")},
        {QStringLiteral("lpt9"), QStringLiteral("_lpt9.mkv")},
        {QStringLiteral("com0"), QStringLiteral("com0.mkv")},
        {QStringLiteral("con.txt"), QStringLiteral("con.txt.mkv")},
        {QStringLiteral("a\tb\x01" "c\x7f" "|d*e\"f<g>h\\i"), QStringLiteral("a b c d e f g h i.mkv")},
        {QString(200, QLatin1Char('x')), QString(120, QLatin1Char('x')) + QStringLiteral(".mkv")},
        {QString(119, QLatin1Char('x')) + QStringLiteral(" yyy"), QString(119, QLatin1Char('x')) + QStringLiteral(".mkv")},
        {QStringLiteral("Phim - Tập 1..."), QStringLiteral("Phim - Tập 1.mkv")},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(safeMediaFileName(name), expected) << name.toStdString();
}

// Direction marks, embeddings, overrides and isolates are taken out, so a name reads as
// it is stored; the rest of the rule then applies to what is left.
TEST(PlainDownloadHelpers, SafeMediaFileNameDropsDirectionControls) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Phim \u202Eexe.vkm"), QStringLiteral("Phim exe.vkm.mkv")},
        {QStringLiteral("a\u202Ab\u202Bc\u202Cd\u202De"), QStringLiteral("abcde.mkv")},
        {QStringLiteral("\u2066Tập\u2067 1\u2068\u2069"), QStringLiteral("Tập 1.mkv")},
        {QStringLiteral("\u200ETên\u200F\u061C"), QStringLiteral("Tên.mkv")},
        {QStringLiteral("\u202E\u2066 . \u200F"), QStringLiteral("KORVANTA.mkv")},
        {QStringLiteral("C\u200EON"), QStringLiteral("_CON.mkv")},
        // Other format characters (a zero-width joiner in an emoji) are no direction control.
        {QStringLiteral("A\u200DB"), QStringLiteral("A\u200DB.mkv")},
    };
    for (const auto& [name, expected] : cases) {
        const QString safe = safeMediaFileName(name);
        EXPECT_EQ(safe, expected) << name.toStdString();
    }
}

TEST(PlainDownloadHelpers, BytesText) {
    // Units are powers of 1024 and the unit is chosen before rounding: one byte below 1 GiB still
    // prints as "1024 MB". From 1 GiB on there are two decimals after a comma, so 1610612736 /
    // 1073741824 = 1.5 gives "1,50 GB".
    const std::pair<qint64, QString> cases[] = {
        {0, QStringLiteral("0 MB")},
        {524288, QStringLiteral("1 MB")},  // half a MiB rounds away from zero
        {5242880, QStringLiteral("5 MB")},
        {1073741823, QStringLiteral("1024 MB")},
        {1073741824, QStringLiteral("1,00 GB")},
        {1610612736, QStringLiteral("1,50 GB")},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(plainBytesText(bytes), expected) << bytes;
}

TEST(PlainDownloadHelpers, Fraction) {
    // A known fraction wins over the one worked out: 25 of 100 with 0.5 known gives 0.5. Without
    // it the result is offset / total, held at 1.0 when the offset passes the total (150 of 100),
    // and there is none when the total is missing or zero.
    const auto state = [](qint64 offset, std::optional<qint64> total, std::optional<double> known) {
        PlainDownloadState s;
        s.offset = offset;
        s.total = total;
        s.knownFraction = known;
        return s.fraction();
    };
    EXPECT_EQ(state(10, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(state(10, 0, std::nullopt), std::nullopt);
    EXPECT_EQ(state(25, 100, std::nullopt), 0.25);
    EXPECT_EQ(state(150, 100, std::nullopt), 1.0);
    EXPECT_EQ(state(25, 100, 0.5), 0.5);
    EXPECT_EQ(state(0, std::nullopt, 1.0), 1.0);
}

TEST(PlainDownloadHelpers, RemuxStatusFromJson) {
    struct Case {
        const char* json;
        QString state;
        std::optional<int> percent;
        std::optional<QString> message;
        std::optional<qint64> size;
    };
    // Fields of the wrong type count as missing, and a missing state reads as "loi", so an answer
    // that makes no sense ends the wait as a failure. Percentages lose their fraction and are held
    // to 0..100 (42.9 gives 42, 250.7 gives 100, -5 gives 0). Only a positive size is kept, and an
    // empty message becomes none.
    const Case cases[] = {
        {R"({"state":"xong","percent":100,"message":"ok","size":12345})", "xong", 100, QStringLiteral("ok"), 12345},
        {R"({})", "loi", {}, {}, {}},
        {R"({"state":5,"percent":"40","message":"","size":0})", "loi", {}, {}, {}},
        {R"({"state":"dang-ghep","percent":250.7,"size":-3})", "dang-ghep", 100, {}, {}},
        {R"({"state":"cho","percent":-5,"size":99.9})", "cho", 0, {}, 99},
        {R"({"state":"dang-ghep","percent":42.9})", "dang-ghep", 42, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const RemuxStatus status = RemuxStatus::fromJson(QJsonDocument::fromJson(c.json).object());
        EXPECT_EQ(status.state, c.state);
        EXPECT_EQ(status.percent, c.percent);
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(status.size, c.size);
    }
}

TEST(PlainDownloadHelpers, ErrorText) {
    // The generic parameter keeps the error's own type; taking it as std::exception would slice
    // it, and the text could no longer depend on the kind.
    const auto text = [](auto error) { return plainDownloadErrorText(std::make_exception_ptr(error)); };
    const auto failure = [](http::HttpFailureKind kind) { return http::HttpFailure(kind, {}); };
    // Only lost connections and the connect and receive timeouts promise to go on from the bytes
    // already there; the kinds in the loop below get a more general text.
    const QString lost = QStringLiteral("Mất kết nối khi tải. Bấm tải lại để tiếp tục từ chỗ đã tải.");
    EXPECT_EQ(text(failure(http::HttpFailureKind::connectionError)), lost);
    EXPECT_EQ(text(failure(http::HttpFailureKind::connectionTimeout)), lost);
    EXPECT_EQ(text(failure(http::HttpFailureKind::receiveTimeout)), lost);
    const QString resume = QStringLiteral("Không tải được. Bấm tải lại để tiếp tục.");
    for (const auto kind : {http::HttpFailureKind::sendTimeout, http::HttpFailureKind::badCertificate,
                            http::HttpFailureKind::cancel, http::HttpFailureKind::unknown})
        EXPECT_EQ(text(failure(kind)), resume);
    EXPECT_EQ(text(plainBadResponse(403)), QStringLiteral("Link tải đã hết hạn. Bấm tải lại để lấy link mới."));
    EXPECT_EQ(text(plainBadResponse(410)), QStringLiteral("Link tải đã hết hạn. Bấm tải lại để lấy link mới."));
    EXPECT_EQ(text(plainBadResponse(500)), QStringLiteral("Máy chủ trả lỗi 500. Thử lại sau."));
    // A bad response that carries no response has no status to print, so the place of the number
    // stays empty.
    EXPECT_EQ(text(failure(http::HttpFailureKind::badResponse)), QStringLiteral("Máy chủ trả lỗi . Thử lại sau."));
    EXPECT_EQ(text(PlainIncompleteFileError(900, 1000)), QStringLiteral("File tải về bị thiếu dữ liệu. Bấm tải lại."));
    EXPECT_EQ(text(FileSystemError(QStringLiteral("write"), QStringLiteral("/x"), 28)),
              QStringLiteral("Không ghi được file (hết chỗ trống hoặc không có quyền). Kiểm tra bộ nhớ."));
    // The channel's error code is put into the text, unlike the file system error above, whose
    // number is left out.
    EXPECT_EQ(text(PlatformChannelError(QStringLiteral("E_SPACE"))),
              QStringLiteral("Không ghi được file vào thư mục tải về (E_SPACE)."));
    // The message inside an ApiException is not shown to the user; like an unknown error it gets
    // the general text.
    EXPECT_EQ(text(ApiException(QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy bản phát."), 404)),
              QStringLiteral("Không tải được. Thử lại sau."));
    EXPECT_EQ(text(std::runtime_error("x")), QStringLiteral("Không tải được. Thử lại sau."));
}

namespace {

class PlainDirectTest : public kxtest::PlainDownloadFixture {
protected:
    void SetUp() override {
        PlainDownloadFixture::SetUp();
        linkTo(server.url());
    }

    // Needs a controller made after the last change to `parts` or the link. A failed download does
    // not throw here; the failure is read from the returned state.
    PlainDownloadState run(const std::shared_ptr<PlainDownloadController>& controller) {
        await(controller->start(QStringLiteral("Phim"), QStringLiteral("e1")));
        return *controller->stateOf(QStringLiteral("e1"));
    }

    // The suffix follows the extension: "Phim.mkv" is written as "Phim.mkv.part" until it is
    // complete.
    QString part() const { return partPath(QStringLiteral("Phim.mkv")); }
    QString finished() const { return folder + QStringLiteral("/Phim.mkv"); }

    kxtest::HttpFaultServer server;
};

}  // namespace

TEST_F(PlainDirectTest, APartialFileResumesWithAnOpenRange) {
    const QByteArray file = pattern(1500);
    // The first 1000 of 1500 bytes are on disk, so the request must ask for "bytes=1000-" and the
    // server sends just the last 500. Offset and total still count the whole file.
    writeFile(part(), file.left(1000));
    server.script({FaultAnswer::partial("bytes 1000-1499/1500", file.mid(1000))});
    const PlainDownloadState state = run(makeController());
    ASSERT_EQ(state.status, PlainDownloadStatus::done) << state.message.value_or(QString()).toStdString();
    EXPECT_EQ(server.requestHeader(0, "range"), QByteArray("bytes=1000-"));
    EXPECT_EQ(state.path, finished());
    EXPECT_EQ(state.offset, 1500);
    EXPECT_EQ(state.total, 1500);
    EXPECT_EQ(readFile(finished()), file);
    EXPECT_FALSE(QFile::exists(part()));
}

// A month store that keeps nothing: the meter never waits for storage.
class PlainTestMonthStore : public kx::MonthlyDataUsage {
public:
    PlainTestMonthStore() : MonthlyDataUsage(nullptr) {}
    QCoro::Task<qint64> add(qint64 bytes) override { co_return bytes; }
};

TEST_F(PlainDirectTest, TheMonthsDataUseGetsEveryByteOfTheRunAndNoneOfTheResumedPart) {
    const QByteArray file = pattern(1500);
    writeFile(part(), file.left(1000));
    server.script({FaultAnswer::partial("bytes 1000-1499/1500", file.mid(1000))});
    kx::DownloadDataMeter meter(std::make_shared<PlainTestMonthStore>());
    meter.setNetwork(kx::NetworkInfo{kx::NetKind::cellular, true});
    QList<qint64> reported;
    // The offsets reported are positions in the file, not bytes received. The meter thus needs the
    // resume point as its first report: 1500 - 1000 leaves 500 bytes for this run, while a first
    // report after some data would lose that data from the count.
    parts.onBytes = [&](const QString& episodeId, qint64 offset, std::optional<qint64> total) {
        reported.append(offset);
        meter.onProgress({QStringLiteral("plain:") + episodeId, offset, total.value_or(0), 0});
    };
    ASSERT_EQ(run(makeController()).status, PlainDownloadStatus::done);
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.first(), 1000) << "the resume point, before the first byte";
    EXPECT_EQ(reported.last(), 1500);
    EXPECT_EQ(meter.pendingBytes(), 500);
}

TEST_F(PlainDirectTest, AWholeAnswerToARangeStartsTheFileOver) {
    const QByteArray file = pattern(1200, 3);
    // The old part uses another seed, so any of its bytes left in the result would show. A 200
    // answer carries the file from byte 0; appending it would give 2200 bytes instead of 1200.
    writeFile(part(), pattern(1000, 9));
    server.script({FaultAnswer::plain(200, file)});
    const PlainDownloadState state = run(makeController());
    ASSERT_EQ(state.status, PlainDownloadStatus::done);
    EXPECT_EQ(server.requestHeader(0, "range"), QByteArray("bytes=1000-"));
    EXPECT_EQ(readFile(finished()), file);
    EXPECT_EQ(state.offset, 1200);
}

TEST_F(PlainDirectTest, RangeNotSatisfiable) {
    // Complete already: no body is read and the partial file becomes the file.
    writeFile(part(), pattern(1000));
    server.script({FaultAnswer{416, {{"Content-Range", "bytes */1000"}, {"Content-Length", "0"}}, {}}});
    PlainDownloadState state = run(makeController());
    ASSERT_EQ(state.status, PlainDownloadStatus::done);
    EXPECT_EQ(server.requestHeads().size(), 1);
    EXPECT_EQ(readFile(finished()), pattern(1000));
    EXPECT_EQ(state.total, 1000);
    // The name must be free again, or the second half would save under a numbered name.
    ASSERT_TRUE(QFile::remove(finished()));

    // The file on the server is smaller: start over without a range.
    kxtest::HttpFaultServer shorter;
    // A fresh server starts its list of requests at zero, so the indices below belong to this half
    // alone.
    linkTo(shorter.url());
    writeFile(part(), pattern(1000));
    // Here 1000 bytes on disk are more than the 900 on the server, so the part cannot belong to
    // this file. The refusal is followed by a second request without a range, which gets the whole
    // file.
    shorter.script({FaultAnswer{416, {{"Content-Range", "bytes */900"}, {"Content-Length", "0"}}, {}},
                    FaultAnswer::plain(200, pattern(900, 5))});
    state = run(makeController());
    ASSERT_EQ(state.status, PlainDownloadStatus::done);
    ASSERT_EQ(shorter.requestHeads().size(), 2);
    EXPECT_EQ(shorter.requestHeader(0, "range"), QByteArray("bytes=1000-"));
    EXPECT_TRUE(shorter.requestHeader(1, "range").isEmpty());
    EXPECT_EQ(readFile(finished()), pattern(900, 5));
}

TEST_F(PlainDirectTest, RangeNotSatisfiableWithoutARangeFailsInsteadOfAskingForEver) {
    // There is no partial file, so the first request already has no range. Starting over would
    // send the same request again and get the same answer, so this 416 has to count as an error.
    server.script({FaultAnswer{416, {{"Content-Range", "bytes */1000"}, {"Content-Length", "0"}}, {}}});
    const PlainDownloadState state = run(makeController());
    EXPECT_EQ(state.status, PlainDownloadStatus::failed);
    EXPECT_EQ(state.message, QStringLiteral("Máy chủ trả lỗi 416. Thử lại sau."));
    EXPECT_EQ(server.requestHeads().size(), 1);

    kxtest::HttpFaultServer noTotal;
    linkTo(noTotal.url());
    // Without a Content-Range there is no size to compare with either, and the outcome is the
    // same.
    noTotal.script({FaultAnswer{416, {{"Content-Length", "0"}}, {}}});
    EXPECT_EQ(run(makeController()).message, QStringLiteral("Máy chủ trả lỗi 416. Thử lại sau."));
    EXPECT_EQ(noTotal.requestHeads().size(), 1);
}

TEST_F(PlainDirectTest, AShortBodyFailsAndKeepsThePartialFile) {
    // The answer announces 1000 bytes but brings 900. The part is kept, so a later start can ask
    // for the rest, and nothing appears under the final name.
    server.script({FaultAnswer::partial("bytes 0-899/1000", pattern(900))});
    const PlainDownloadState state = run(makeController());
    EXPECT_EQ(state.status, PlainDownloadStatus::failed);
    EXPECT_EQ(state.message, QStringLiteral("File tải về bị thiếu dữ liệu. Bấm tải lại."));
    EXPECT_EQ(readFile(part()), pattern(900));
    EXPECT_FALSE(QFile::exists(finished()));

    // Without an announced total whatever arrived is the file.
    QFile::remove(part());
    // No headers means no length to check against. The part was removed first because it would
    // have turned this into a resume.
    server.script({FaultAnswer{200, {}, pattern(700)}});
    const PlainDownloadState whole = run(makeController());
    EXPECT_EQ(whole.status, PlainDownloadStatus::done);
    EXPECT_EQ(readFile(finished()), pattern(700));
}

TEST_F(PlainDirectTest, ErrorStatusesFailWithTheirTexts) {
    const std::pair<int, QString> cases[] = {
        {403, QStringLiteral("Link tải đã hết hạn. Bấm tải lại để lấy link mới.")},
        {410, QStringLiteral("Link tải đã hết hạn. Bấm tải lại để lấy link mới.")},
        {500, QStringLiteral("Máy chủ trả lỗi 500. Thử lại sau.")},
    };
    for (const auto& [status, text] : cases) {
        server.script({FaultAnswer::plain(status, "nope")});
        const PlainDownloadState state = run(makeController());
        EXPECT_EQ(state.status, PlainDownloadStatus::failed) << status;
        EXPECT_EQ(state.message, text) << status;
    }
}

TEST_F(PlainDirectTest, CancelKeepsTheOffsetTotalAndPartialFileAndAStartAgainResumes) {
    constexpr qint64 size = 3 * 1024 * 1024;
    const QByteArray file = pattern(size, 1);
    // Half of the announced 3,145,728 bytes, so the download cannot be complete when the cancel
    // arrives.
    const qint64 sent = 1536 * 1024;
    server.script({FaultAnswer{200, {{"Content-Length", QByteArray::number(size)}}, file.left(sent), false}});
    const auto controller = makeController();
    bool ended = false;
    QCoro::Task<> running = startDetached(controller, QStringLiteral("Phim"), QStringLiteral("e1"), ended);
    // Waits for the first full MiB to be counted, so the cancel finds both a partial file and a
    // known offset.
    ASSERT_TRUE(kxtest::runUntil([&] { return controller->stateOf(QStringLiteral("e1"))->offset >= 1048576; }));
    // A second start of a running download is ignored.
    await(controller->start(QStringLiteral("Phim"), QStringLiteral("e1")));
    EXPECT_EQ(server.requestHeads().size(), 1);
    controller->cancel(QStringLiteral("e1"));
    // cancel only asks for the stop; the state is read after start has completed.
    ASSERT_TRUE(kxtest::runUntil([&] { return ended; }));
    const PlainDownloadState cancelled = *controller->stateOf(QStringLiteral("e1"));
    EXPECT_EQ(cancelled.status, PlainDownloadStatus::cancelled);
    // Network pieces can join into a larger first block on a busy machine: what counts
    // is that the kept offset is what the partial file holds.
    const qint64 kept = cancelled.offset;
    EXPECT_GE(kept, 1048576);
    EXPECT_LE(kept, sent);
    EXPECT_EQ(cancelled.total, size);
    // The rule a resume depends on: the offset in the state equals the size of the partial file.
    ASSERT_EQ(QFileInfo(part()).size(), kept);

    // The last byte's index is size - 1. With 1048576 bytes kept the header reads "bytes
    // 1048576-3145727/3145728"; the two fixed numbers must follow `size` if it changes.
    server.script({FaultAnswer::partial("bytes " + QByteArray::number(kept) + "-3145727/3145728", file.mid(kept))});
    await(controller->start(QStringLiteral("Phim"), QStringLiteral("e1")));
    const PlainDownloadState done = *controller->stateOf(QStringLiteral("e1"));
    ASSERT_EQ(done.status, PlainDownloadStatus::done);
    // Index 1, because the same server already recorded the request that was cancelled.
    EXPECT_EQ(server.requestHeader(1, "range"), "bytes=" + QByteArray::number(kept) + "-");
    EXPECT_EQ(readFile(finished()), file);
}

TEST_F(PlainDirectTest, EveryChangePublishesANewMapAndBlocksAreAtLeastOneChunk) {
    // The 17 bytes beyond 5 MiB make sure that the last block is a short one.
    constexpr qint64 size = 5 * 1024 * 1024 + 17;
    server.script({FaultAnswer::plain(200, pattern(size))});
    const auto controller = makeController();
    // Each signal stores the whole map as it was then, so the first and last entries can be
    // checked after the download has ended.
    QList<PlainDownloadStates> maps;
    QObject::connect(controller.get(), &PlainDownloadController::statesChanged, controller.get(),
                     [&] { maps.append(controller->states()); });
    await(controller->start(QStringLiteral("Phim"), QStringLiteral("e1")));
    ASSERT_GE(maps.size(), 3);
    EXPECT_EQ(maps.first().value(QStringLiteral("e1")).status, PlainDownloadStatus::preparing);
    // Progress once per MiB or more, not once per network piece.
    QList<qint64> offsets;
    // Several states can carry the same offset, so each is kept once; the state before the first
    // byte is left out.
    for (const PlainDownloadState& state : history)
        if (state.status == PlainDownloadStatus::downloading && state.offset > 0 && !offsets.contains(state.offset))
            offsets.append(state.offset);
    ASSERT_FALSE(offsets.isEmpty());
    EXPECT_EQ(offsets.last(), size);
    // Five blocks of 1 MiB and the 17-byte rest give at most six different offsets; larger blocks
    // give fewer.
    EXPECT_LE(offsets.size(), 6);
    // Each step is measured from the offset before it, the first from 0. The loop stops before the
    // last offset, because the final block may be as small as 17 bytes.
    for (qsizetype i = 0; i + 1 < offsets.size(); ++i)
        EXPECT_GE(offsets[i] - (i > 0 ? offsets[i - 1] : 0), 1024 * 1024) << i;
    EXPECT_EQ(maps.last().value(QStringLiteral("e1")).status, PlainDownloadStatus::done);
    EXPECT_EQ(readFile(finished()), pattern(size));
}

namespace {

// The service's remux answers, one per poll; an error text throws that failure.
class PlainRemoteWaitTest : public kxtest::PlainDownloadFixture {
protected:
    using Answer = std::variant<RemuxStatus, http::HttpFailure>;

    void SetUp() override {
        PlainDownloadFixture::SetUp();
        server.script({FaultAnswer::plain(200, pattern(2000))});
        // The .invalid domain never resolves, so the playlist cannot be fetched by accident; the
        // remux address is the one that leads to the server.
        linkTo(QStringLiteral("https://media.invalid/master.m3u8"), QStringLiteral("hls"), server.url());
        parts.remuxStatus = [this](QString url, bool start) -> QCoro::Task<RemuxStatus> {
            EXPECT_EQ(url, server.url());
            EXPECT_TRUE(start);
            // The last answer repeats once the list is used up: with one answer, every poll reads
            // index 0. An empty list gives index -1, for which value() returns the default "cho".
            const Answer answer = answers.value(std::min<qsizetype>(polls, answers.size() - 1),
                                                RemuxStatus{QStringLiteral("cho")});
            // Counted before the answer is looked at, so failed polls are included.
            ++polls;
            // Suspends through the event loop even at 0 ms, so the controller meets a fetch that
            // does not finish at once.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (const auto* failure = std::get_if<http::HttpFailure>(&answer))
                throw *failure;
            co_return std::get<RemuxStatus>(answer);
        };
    }

    static RemuxStatus status(const char* state, std::optional<int> percent = {}) {
        RemuxStatus s;
        s.state = QString::fromLatin1(state);
        s.percent = percent;
        return s;
    }

    // The last entry of `history` is the final state, as long as `watched` keeps its default "e1".
    // A second run in the same test adds to the same list.
    PlainDownloadState run() {
        await(makeController()->start(QStringLiteral("Phim"), QStringLiteral("e1")));
        return history.last();
    }

    kxtest::HttpFaultServer server;
    QList<Answer> answers;
    int polls = 0;
};

}  // namespace

TEST_F(PlainRemoteWaitTest, FailedPollsCountOnlyInARow) {
    // Four failures, one good answer that resets the count, four more failures and the ready
    // answer make 10 polls. If failures were added up over the whole wait, the fifth would end it
    // early.
    for (int i = 0; i < 4; ++i)
        answers.append(plainBadResponse(502));
    answers.append(status("cho"));
    for (int i = 0; i < 4; ++i)
        answers.append(plainBadResponse(502));
    RemuxStatus ready = status("xong");
    ready.size = 2000;
    answers.append(ready);
    const PlainDownloadState state = run();
    ASSERT_EQ(state.status, PlainDownloadStatus::done) << state.message.value_or(QString()).toStdString();
    EXPECT_EQ(polls, 10);
    EXPECT_EQ(state.total, 2000);
    EXPECT_EQ(readFile(folder + QStringLiteral("/Phim.mkv")), pattern(2000));
    // The ready file is asked for as it is, without the status query.
    EXPECT_TRUE(server.requestHeads().first().startsWith("GET /file HTTP"));
}

TEST_F(PlainRemoteWaitTest, FiveFailedPollsFailWithTheFifthError) {
    // The fifth failure has a different status from the others, so the text shows which error is
    // reported.
    answers = {plainBadResponse(500), plainBadResponse(500), plainBadResponse(500), plainBadResponse(500),
               plainBadResponse(503)};
    const PlainDownloadState state = run();
    EXPECT_EQ(state.status, PlainDownloadStatus::failed);
    EXPECT_EQ(state.message, QStringLiteral("Máy chủ trả lỗi 503. Thử lại sau."));
    EXPECT_EQ(polls, 5);
    // After a failed wait the file itself must not be requested.
    EXPECT_TRUE(server.requestHeads().isEmpty());
}

TEST_F(PlainRemoteWaitTest, StatesOfTheWait) {
    // One answer for each branch: waiting, remuxing with a percentage above 100 and with none,
    // storing, a state nobody knows, and a failure whose message ends in spaces. The unknown state
    // is treated as waiting, so it does not end the download.
    answers = {status("cho"), status("dang-ghep", 250), status("dang-ghep"), status("dang-tai-len", 99),
               status("la-lung", 10), RemuxStatus{QStringLiteral("loi"), {}, QStringLiteral("Hỏng nguồn.  ")}};
    const PlainDownloadState last = run();
    EXPECT_EQ(last.status, PlainDownloadStatus::failed);
    EXPECT_EQ(last.message, QStringLiteral("Máy chủ chuẩn bị file không thành công. Hỏng nguồn."));
    QList<PlainDownloadState> notes;
    // States before the first answer carry no message and are left out, and the failure has
    // another status, so six answers give five notes.
    for (const PlainDownloadState& state : history)
        if (state.message && state.status == PlainDownloadStatus::preparing)
            notes.append(state);
    ASSERT_EQ(notes.size(), 5);
    EXPECT_EQ(notes[0].message, QStringLiteral("Đang xếp hàng chuẩn bị file…"));
    EXPECT_EQ(notes[0].fraction(), std::nullopt);
    EXPECT_EQ(notes[1].message, QStringLiteral("Máy chủ đang chuẩn bị file…"));
    // 250 percent is held at 1.0; the next note has no percentage and must not inherit this one.
    EXPECT_EQ(notes[1].fraction(), 1.0);
    EXPECT_EQ(notes[2].fraction(), std::nullopt);
    EXPECT_EQ(notes[3].message, QStringLiteral("Máy chủ đang lưu file vào kho…"));
    EXPECT_DOUBLE_EQ(notes[3].fraction().value_or(-1), 0.99);
    EXPECT_EQ(notes[4].message, QStringLiteral("Đang xếp hàng chuẩn bị file…"));

    answers = {RemuxStatus{QStringLiteral("loi")}};
    // Back to 0 so that the new list is read from its start. Without a message from the service
    // the text ends after its first sentence.
    polls = 0;
    EXPECT_EQ(run().message, QStringLiteral("Máy chủ chuẩn bị file không thành công."));
}

TEST_F(PlainRemoteWaitTest, SwitchedOffRemuxesLocally) {
    // "tat" is not a failure: the polling ends there and the controller goes on to the local
    // remux.
    answers = {status("cho"), status("tat")};
    const PlainDownloadState state = run();
    EXPECT_EQ(state.status, PlainDownloadStatus::failed);
    // The local remux's own first step: this machine has no ffmpeg here.
    EXPECT_EQ(state.message, QStringLiteral("Chưa có ffmpeg để ghép tập này thành MKV. Cài ffmpeg rồi thử lại, hoặc "
                                            "dùng \"Mở bằng VLC/PotPlayer\"."));
    EXPECT_EQ(polls, 2);
}

TEST_F(PlainRemoteWaitTest, TheServiceTakingTooLongFails) {
    qint64 now = 0;
    // Returns the time before moving it on, so the start is at 0 and the good polls see 1,000,000,
    // 2,000,000 and 3,000,000 ms. The count of polls below depends on the clock being read once
    // for each.
    parts.clock = [&now] {
        const qint64 at = now;
        now += 1000 * 1000;  // each look at the clock is 1,000 s later
        return at;
    };
    answers = {status("cho")};
    const PlainDownloadState state = run();
    EXPECT_EQ(state.status, PlainDownloadStatus::failed);
    EXPECT_EQ(state.message, QStringLiteral("Máy chủ ghép quá lâu. Thử lại sau."));
    EXPECT_EQ(polls, 3);  // 1,000 s and 2,000 s are within the limit, 3,000 s is not

    // Failed polls alone never reach the deadline: the count ends them.
    now = 0;
    polls = 0;
    // The single answer repeats, so every poll fails. The clock still jumps 1,000 s a look, and
    // the text shows that the fifth failure, not the deadline, ended the wait.
    answers = {plainBadResponse(500)};
    EXPECT_EQ(run().message, QStringLiteral("Máy chủ trả lỗi 500. Thử lại sau."));
    EXPECT_EQ(polls, 5);
}

TEST_F(PlainRemoteWaitTest, CancelWhileWaitingEndsWithinOnePoll) {
    // Much longer than the fixture's 1 ms, so the cancel falls into the pause between the first
    // poll and the second.
    parts.pollInterval = std::chrono::milliseconds(400);
    answers = {status("dang-ghep", 30)};
    const auto controller = makeController();
    bool ended = false;
    QCoro::Task<> running = startDetached(controller, QStringLiteral("Phim"), QStringLiteral("e1"), ended);
    // Waiting for the message as well as the poll makes sure that the first answer has been
    // handled, not just asked for.
    ASSERT_TRUE(kxtest::runUntil([&] { return polls >= 1 && !history.isEmpty() && history.last().message; }));
    QElapsedTimer timer;
    timer.start();
    controller->cancel(QStringLiteral("e1"));
    ASSERT_TRUE(kxtest::runUntil([&] { return ended; }));
    EXPECT_LT(timer.elapsed(), 1000);
    // The cancel is noticed before another status request goes out.
    EXPECT_EQ(polls, 1);
    const PlainDownloadState state = *controller->stateOf(QStringLiteral("e1"));
    EXPECT_EQ(state.status, PlainDownloadStatus::cancelled);
    EXPECT_EQ(state.offset, 0);
}
