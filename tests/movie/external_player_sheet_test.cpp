// The external player sheet's logic against the stand-in service: the link and its
// errors, the check and the preparation loop with its ends, copying and opening in VLC,
// and the Matroska download block following the controller.
#include "core/external_player/plain_download_text.h"

#include "external_sheet_fixture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpression>

using namespace kx;
using kxtest::await;
using kxtest::runFor;
using kxtest::runUntil;

namespace {

class ExternalSheetTest : public kxtest::ExternalSheetFixture {
protected:
    // Loading ends on success and on failure alike, so callers still have to look at loadError or
    // hasLink.
    static bool settled(const ExternalPlayerSheetState& sheet) { return !sheet.loading(); }

    // Moves the service's remux of `url` on until it is ready.
    void walkRemuxToReady(const QString& url) {
        // The file becomes ready after a number of polls, not after a time, so the count is taken
        // from the service's own constant and the calls are awaited one by one.
        for (int i = 0; i < devservice::DevMedia::remuxPollsUntilReady; ++i)
            await(parts.remuxStatus(url, true));
    }

    // This fetches a link of its own, apart from the one the sheet gets, so compare the two by
    // path and not as whole addresses. It is empty when the episode has no such file.
    QString remuxUrlOf(const QString& episodeId) {
        return await(stand.links->fetch(episodeId)).remuxUrl.value_or(QString());
    }
};

TEST_F(ExternalSheetTest, LoadFailuresShowTheirTextAndRetryLoadsAgain) {
    struct Case {
        const char* episode;
        // Runs just before the case's sheet is opened, to put the service into the state that the
        // case needs.
        std::function<void()> arrange;
        QString text;
    };
    const QList<Case> cases{
        {"m37-e1", [] {}, QStringLiteral("Cần gói VIP để xem bằng player ngoài.")},
        {"m30-e1", [] {}, QStringLiteral("Tập này chưa có file MKV để mở bằng player ngoài.")},
        {"m03-e1",
         [this] {
             stand.play->otherDevice = QJsonObject{{QStringLiteral("id"), QStringLiteral("row-9")},
                                                   {QStringLiteral("name"), QStringLiteral("TV phòng khách")}};
         },
         QStringLiteral("Tài khoản đang xem trên thiết bị khác.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.episode);
        c.arrange();
        auto sheet = openSheet(QString::fromLatin1(c.episode));
        // Opening the sheet starts the load at once, so this holds before the event loop has run.
        EXPECT_TRUE(sheet->loading());
        ASSERT_TRUE(runUntil([&] { return settled(*sheet); }));
        EXPECT_EQ(sheet->loadError(), c.text);
        EXPECT_FALSE(sheet->hasLink());
        // Undone after each case, or the other device would also block the sheets opened further
        // down.
        stand.play->otherDevice.reset();
    }

    // Opened to download it, an episode without a file has nothing to download; the
    // home page's leading title has one.
    auto toSave = openSheet(QStringLiteral("m30-e1"), ExternalSheetPurpose::download);
    ASSERT_TRUE(runUntil([&] { return settled(*toSave); }));
    // The table above has the same episode with another text: the purpose the sheet was opened for
    // chooses the wording.
    EXPECT_EQ(toSave->loadError(), QStringLiteral("Tập này chưa có bản tải về được"));
    auto hero = openSheet(QStringLiteral("m05-e1"), ExternalSheetPurpose::download);
    ASSERT_TRUE(runUntil([&] { return settled(*hero); }));
    EXPECT_TRUE(hero->loadError().isEmpty());
    ASSERT_TRUE(hero->hasLink());
    EXPECT_EQ(hero->link()->kind, QStringLiteral("mkv"));

    // With VIP the retry loads the link.
    auto sheet = openSheet(QStringLiteral("m37-e1"));
    ASSERT_TRUE(runUntil([&] { return settled(*sheet); }));
    ASSERT_FALSE(sheet->loadError().isEmpty());
    stand.play->userHasVip = true;
    // The requests so far are counted first, so the check below shows that a retry asks exactly
    // once more.
    const qsizetype asked = stand.service->requestsTo(QStringLiteral("/api/v1/play")).size();
    sheet->retry();
    EXPECT_TRUE(sheet->loading());
    // The old error goes as soon as the retry starts, before there is an answer.
    EXPECT_TRUE(sheet->loadError().isEmpty());
    ASSERT_TRUE(runUntil([&] { return settled(*sheet); }));
    EXPECT_EQ(stand.service->requestsTo(QStringLiteral("/api/v1/play")).size(), asked + 1);
    EXPECT_TRUE(sheet->loadError().isEmpty());
    ASSERT_TRUE(sheet->hasLink());
    EXPECT_EQ(sheet->link()->kind, QStringLiteral("mkv"));

    // A service that is gone: no answer at all.
    stand.service.reset();
    auto unreachable = openSheet(QStringLiteral("m03-e1"));
    ASSERT_TRUE(runUntil([&] { return settled(*unreachable); }));
    EXPECT_EQ(unreachable->loadError(), QStringLiteral("Không lấy được link. Thử lại sau."));
}

TEST_F(ExternalSheetTest, AReadyServerFileIsCopiedAndOpenedInsteadOfTheStream) {
    const QString remux = remuxUrlOf(QStringLiteral("m01-e1"));
    ASSERT_FALSE(remux.isEmpty());
    // The file is made ready before the sheet opens, so the sheet's first check already finds it
    // and no preparation is offered.
    walkRemuxToReady(remux);
    const QString record = installVlcStub();
    ASSERT_FALSE(record.isEmpty());

    auto sheet = openSheet(QStringLiteral("m01-e1"));
    ASSERT_TRUE(runUntil([&] { return sheet->prepared(); }));
    EXPECT_FALSE(sheet->showPrepare());
    EXPECT_TRUE(sheet->showPrepared());
    EXPECT_FALSE(sheet->prepareRunning());
    const QList<devservice::DevRequest> asked = statusRequests();
    ASSERT_FALSE(asked.isEmpty());
    // The sheet's first look carries kiemtra=1, while the polls of a running preparation carry
    // trangthai=1. The last request being a check shows that no polling followed.
    EXPECT_EQ(asked.last().queryValue(QStringLiteral("kiemtra")), QStringLiteral("1"));

    // The address of the file, not the stream (signed anew with each link).
    const QString fileLink = sheet->link()->remuxUrl.value_or(QString());
    EXPECT_EQ(pathOf(fileLink), pathOf(remux));
    // The two addresses must differ, or the clipboard check below could not tell which of them was
    // copied.
    EXPECT_NE(fileLink, sheet->link()->url);
    sheet->copyLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fileLink);
    EXPECT_EQ(sheet->note(), QStringLiteral("Đã sao chép link (dùng được trong 6 giờ)"));

    sheet->openPlayer(QStringLiteral("vlc"));
    ASSERT_TRUE(runUntil([&] { return sheet->note() == QStringLiteral("Đã mở bằng VLC"); }));
    // The note can appear before the started program has written anything, so the record file is
    // waited for separately. It is opened anew on each turn to read its current size.
    ASSERT_TRUE(runUntil([&] { return QFile(record).size() > 0; }));
    QFile args(record);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The stub records the number of arguments and then the arguments, one to a line. The leading
    // 1 shows that the link arrived whole, as a single argument.
    EXPECT_EQ(QString::fromUtf8(args.readAll()), QStringLiteral("1\n") + fileLink + QLatin1Char('\n'));
}

TEST_F(ExternalSheetTest, TheStreamIsUsedWhileNotPreparedAndPotPlayerIsNotOffered) {
    auto sheet = openSheet(QStringLiteral("m03-e1"));
    ASSERT_TRUE(runUntil([&] { return settled(*sheet); }));
    ASSERT_TRUE(sheet->hasLink());
    EXPECT_FALSE(sheet->showPrepare());
    EXPECT_FALSE(sheet->showPrepared());
    // This episode has no server file to prepare, so the sheet does not even ask for a status.
    EXPECT_TRUE(statusRequests().isEmpty());
    sheet->copyLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), sheet->link()->url);

    const QVariantList players = sheet->players();
    ASSERT_EQ(players.size(), 2);
    const QVariantMap vlc = players[0].toMap();
    const QVariantMap pot = players[1].toMap();
    EXPECT_EQ(vlc.value("title").toString(), QStringLiteral("Mở bằng VLC"));
    // A player this platform cannot run stays in the list but is disabled, and its accessible text
    // gives the reason.
    EXPECT_TRUE(vlc.value("enabled").toBool());
    EXPECT_EQ(pot.value("key").toString(), QStringLiteral("potPlayer"));
    EXPECT_FALSE(pot.value("enabled").toBool());
    EXPECT_EQ(pot.value("accessible").toString(), QStringLiteral("Mở bằng PotPlayer. Không hỗ trợ trên thiết bị này"));

    // No VLC on the search path.
    sheet->openPlayer(QStringLiteral("vlc"));
    // The note still holds the text from copyLink, so waiting for any note at all would end at
    // once; this waits until that text has been replaced.
    ASSERT_TRUE(runUntil([&] { return !sheet->note().startsWith(QStringLiteral("Đã sao chép")); }));
    EXPECT_EQ(sheet->note(), QStringLiteral("Máy chưa cài VLC. Cài VLC rồi thử lại, hoặc sao chép link."));
}

TEST_F(ExternalSheetTest, ACheckFindingWorkUnderWayPollsAtOnceAndClosingStopsIt) {
    auto sheet = openSheet(QStringLiteral("m07-e1"));
    ASSERT_TRUE(runUntil([&] { return sheet->prepareRunning(); }));
    ASSERT_TRUE(runUntil([&] { return sheet->prepareProgressText() == QStringLiteral("Máy chủ đang chuẩn bị file… 40%"); }));
    EXPECT_DOUBLE_EQ(sheet->prepareFraction(), 0.4);
    // Three requests are the check and two polls, which proves that the loop repeats.
    ASSERT_TRUE(runUntil([&] { return statusRequests().size() >= 3; }));
    const QList<devservice::DevRequest> seen = statusRequests();
    EXPECT_EQ(seen[0].queryValue(QStringLiteral("kiemtra")), QStringLiteral("1"));
    EXPECT_EQ(seen[1].queryValue(QStringLiteral("trangthai")), QStringLiteral("1"));

    // A second start while the loop runs is refused: the shown status stays as it is.
    sheet->startPreparation();
    EXPECT_EQ(sheet->prepareProgressText(), QStringLiteral("Máy chủ đang chuẩn bị file… 40%"));

    sheet->close();
    // The short run lets a request that was already on its way reach the log before the count is
    // taken; after that the number must not grow.
    runFor(20);
    const qsizetype atClose = statusRequests().size();
    runFor(100);
    EXPECT_EQ(statusRequests().size(), atClose);
    EXPECT_TRUE(sheet->prepareRunning());  // nothing changed after closing

    // Opened again, the sheet resumes through the check.
    stand.service->clearLog();
    auto again = openSheet(QStringLiteral("m07-e1"));
    ASSERT_TRUE(runUntil([&] { return statusRequests().size() >= 2; }));
    EXPECT_EQ(statusRequests()[0].queryValue(QStringLiteral("kiemtra")), QStringLiteral("1"));
    // The new sheet picks the work up without startPreparation being called, because its check
    // finds it still running on the server.
    EXPECT_TRUE(again->prepareRunning());
}

TEST_F(ExternalSheetTest, FailedPollsInARowEndTheLoopAtFive) {
    // Each round has its own episode, because the first ends with the file of m01-e1 ready, and a
    // new sheet for it would have nothing left to prepare.
    for (const auto& [failing, episode] : {std::pair{4, "m01-e1"}, std::pair{5, "m01-e2"}}) {
        SCOPED_TRACE(failing);
        stand.service->clearLog();
        const QString remux = remuxUrlOf(QString::fromLatin1(episode));
        // The check fails, so nothing runs until the start row is pressed.
        stand.service->script("GET", pathOf(remux), devservice::DevReply::raw(503, "text/plain", "busy"), 1);
        auto sheet = openSheet(QString::fromLatin1(episode));
        ASSERT_TRUE(runUntil([&] { return statusRequests().size() == 1; }));
        // One request has been seen; running on a little shows that a failed check is not followed
        // by polls.
        runFor(20);
        EXPECT_FALSE(sheet->prepareRunning());
        EXPECT_EQ(sheet->prepareStartTitle(), QStringLiteral("Chuẩn bị file tải về"));

        // With 4 failures the fifth poll gets the service's normal answer, so the loop goes on
        // until the file is ready. With 5 in a row the loop ends before any normal answer arrives.
        stand.service->script("GET", pathOf(remux), devservice::DevReply::raw(503, "text/plain", "busy"), failing);
        sheet->startPreparation();
        // The queue text is set by the call itself, before the first poll has been answered.
        EXPECT_EQ(sheet->prepareProgressText(), QStringLiteral("Đang xếp hàng chuẩn bị file…"));
        ASSERT_TRUE(runUntil([&] { return !sheet->prepareRunning(); }));
        if (failing == 4) {
            EXPECT_TRUE(sheet->prepared());
            EXPECT_TRUE(sheet->prepareError().isEmpty());
        } else {
            EXPECT_FALSE(sheet->prepared());
            EXPECT_EQ(sheet->prepareError(), QStringLiteral("Mất kết nối khi chuẩn bị file. Thử lại."));
            EXPECT_EQ(sheet->prepareStartTitle(), QStringLiteral("Thử lại chuẩn bị file"));
        }
    }
}

TEST_F(ExternalSheetTest, AnswersThatEndTheLoopShowTheirMessage) {
    struct Case {
        const char* name;
        QJsonObject answer;
        QString error;
    };
    // A message sent with "loi" is shown as it came; without one the sheet uses its own text.
    // "tat" has a separate text, and all three leave the start row offering another try.
    const QList<Case> cases{
        {"tat", {{"state", "tat"}}, QStringLiteral("Máy chủ chưa sẵn sàng chuẩn bị file. Thử lại sau.")},
        {"loi with a message", {{"state", "loi"}, {"message", "Nguồn phát bị hỏng."}}, QStringLiteral("Nguồn phát bị hỏng.")},
        {"loi", {{"state", "loi"}}, QStringLiteral("Không chuẩn bị được file. Thử lại sau.")},
    };
    const QString remux = remuxUrlOf(QStringLiteral("m01-e1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted answer of the previous case is removed first, so that it cannot be served
        // in place of this one.
        stand.service->clearScripts();
        stand.service->script("GET", pathOf(remux), devservice::DevReply::json(c.answer));
        auto sheet = openSheet(QStringLiteral("m01-e1"));
        // Preparation works on the address in the link, so the link has to be there before it is
        // started.
        ASSERT_TRUE(runUntil([&] { return sheet->hasLink(); }));
        sheet->startPreparation();
        ASSERT_TRUE(runUntil([&] { return !sheet->prepareRunning(); }));
        EXPECT_EQ(sheet->prepareError(), c.error);
        EXPECT_FALSE(sheet->prepared());
        EXPECT_EQ(sheet->prepareStartTitle(), QStringLiteral("Thử lại chuẩn bị file"));
    }
}

TEST_F(ExternalSheetTest, PreparationGivesUpAfterTheDeadlineQuickly) {
    clockStep = 100 * 1000;  // every reading of the clock is 100 s later
    QElapsedTimer took;
    took.start();
    auto sheet = openSheet(QStringLiteral("m09-e1"));
    // No start is requested here: the check finds the work already under way, and the sheet begins
    // polling by itself.
    ASSERT_TRUE(runUntil([&] { return sheet->prepareRunning(); }));
    EXPECT_EQ(sheet->prepareProgressText(), QStringLiteral("Đang xếp hàng chuẩn bị file…"));
    // A negative fraction means that no percentage is known, as while the work is still queued; 0
    // would be a real value.
    EXPECT_LT(sheet->prepareFraction(), 0);
    ASSERT_TRUE(runUntil([&] { return !sheet->prepareRunning(); }));
    EXPECT_EQ(sheet->prepareError(), QStringLiteral("Chuẩn bị file quá lâu. Thử lại sau."));
    // The deadline is read from the clock, not waited out: well under the time a loop
    // counting real seconds would take, with room for a busy machine.
    EXPECT_LT(took.elapsed(), 10000);
    // 2 700 s at 100 s a reading: the polls stop near the 27th.
    const qsizetype polls = statusRequests().size() - 1;
    // The count leaves out the first check. The range is loose because a round may read the clock
    // more than once, and each reading uses up 100 s of the deadline, so the polls can be fewer
    // than 27.
    EXPECT_GE(polls, 20);
    EXPECT_LE(polls, 28);
}

TEST_F(ExternalSheetTest, TheMatroskaBlockFollowsTheControllerForTheEpisode) {
    // The texts below depend on the platform, so this makes sure the fixture's container answers
    // as macOS whatever machine runs the test.
    EXPECT_EQ(makeContainer()->read(plainDownloadPlatformProvider), HostOs::macos);
    // The download is slowed to 512 KiB a second so that it is still running when the sheet opens
    // and looks at it.
    stand.media->setFault(devservice::DevMediaFault{.bytesPerSec = 512 * 1024});
    // Started elsewhere (the title page's several-episode download), shown when the sheet opens.
    bool ended = false;
    QCoro::Task<> running = startDetached(controller, QStringLiteral("Phim - Tập 1"), QStringLiteral("m03-e1"), ended);
    // Waiting for the first bytes makes sure the sheet meets a download in progress and not one
    // that is only about to begin.
    ASSERT_TRUE(runUntil([&] { return controller->stateOf(QStringLiteral("m03-e1"))->offset > 0; }));

    auto sheet = openSheet(QStringLiteral("m03-e1"));
    ASSERT_TRUE(runUntil([&] { return settled(*sheet); }));
    EXPECT_EQ(sheet->downloadMode(), QStringLiteral("progress"));
    // The amounts depend on timing, so only the form is checked. One or two digits allow at most
    // 99%: a running download must not claim 100.
    static const QRegularExpression runningText(QStringLiteral("^Đang tải… [0-9]{1,2}% · [0-9]+ MB / [0-9]+ MB$"));
    EXPECT_TRUE(runningText.match(sheet->downloadProgressText()).hasMatch()) << sheet->downloadProgressText().toStdString();
    EXPECT_GE(sheet->downloadFraction(), 0);

    sheet->cancelDownload();
    // The cancel comes from the sheet but must end the download that was started outside it, and
    // that download's own flag is what shows it.
    ASSERT_TRUE(runUntil([&] { return ended; }));
    EXPECT_EQ(sheet->downloadMode(), QStringLiteral("start"));
    EXPECT_EQ(sheet->downloadStartTitle(), QStringLiteral("Tải lại file MKV"));
    EXPECT_EQ(sheet->downloadStoppedText(), QStringLiteral("Đã dừng. Bấm tải lại để tiếp tục."));
    EXPECT_EQ(sheet->downloadStartSecond(), QStringLiteral("Lưu vào thư mục Downloads/KORVANTA."));

    // The limit is lifted so that the rest of the file arrives quickly; the long timeout below is
    // only for slow machines.
    stand.media->setFault({});
    sheet->startDownload();
    ASSERT_TRUE(runUntil([&] { return sheet->downloadMode() == QStringLiteral("done"); }, 60000));
    EXPECT_EQ(sheet->downloadPath(), folder + QStringLiteral("/Phim - Tập 1.mkv"));
    EXPECT_TRUE(sheet->showReveal());
    // The stopped text belongs to the earlier cancel and must not outlast a finished download.
    EXPECT_TRUE(sheet->downloadStoppedText().isEmpty());
}

// "Mở thư mục" with nothing to show the file: the folder's path is said and put on the
// clipboard; a file manager that took it leaves the sheet as it was.
TEST_F(ExternalSheetTest, ARevealNothingAnswersShowsAndCopiesTheFolder) {
    container = makeContainer();
    // The accepting round comes first. The file it downloads may be found by the second sheet,
    // which is why a download is started below only when the mode is not yet "done".
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "taken" : "refused");
        ExternalSheetServices services = externalSheetServices(*container);
        auto asked = std::make_shared<QStringList>();
        // The path is taken by value because a coroutine can outlive a reference its caller passed
        // in. The list is shared, so the test sees what each call added.
        services.reveal = [asked, takes](QString path) -> QCoro::Task<bool> {
            asked->append(path);
            co_return takes;
        };
        // The sheet is built by hand because its services were altered, so load has to be called
        // here as well.
        ExternalPlayerSheetState sheet({QStringLiteral("m03-e1"), QStringLiteral("Phim - Tập 1"), QString()}, services);
        sheet.load();
        ASSERT_TRUE(runUntil([&] { return settled(sheet); }));
        if (sheet.downloadMode() != QStringLiteral("done"))
            sheet.startDownload();
        ASSERT_TRUE(runUntil([&] { return sheet.downloadMode() == QStringLiteral("done"); }, 60000));
        // A known text goes on the clipboard first, so that an untouched clipboard can be told
        // from one that was written to.
        QGuiApplication::clipboard()->setText(QStringLiteral("trước"));

        sheet.reveal();
        ASSERT_TRUE(runUntil([&] { return asked->size() == 1; }));
        // The file manager is asked for the file itself, while the refusal below puts only its
        // folder in the note and on the clipboard.
        EXPECT_EQ(asked->value(0), folder + QStringLiteral("/Phim - Tập 1.mkv"));
        if (takes) {
            EXPECT_TRUE(sheet.note().isEmpty());
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("trước"));
            continue;
        }
        ASSERT_TRUE(runUntil([&] { return !sheet.note().isEmpty(); }));
        EXPECT_EQ(sheet.note(), QStringLiteral("Không mở được thư mục. Đã chép đường dẫn: ") + folder);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), folder);
    }
}

TEST_F(ExternalSheetTest, TheMatroskaRowSaysHowEachKindOfLinkIsSaved) {
    struct Case {
        const char* episode;
        QString second;
    };
    // Each episode stands for one way to the file: prepared on the server first, put together from
    // HLS by ffmpeg, or fetched directly. Only the text tells them apart, since mode, title and
    // enabled state are the same for all three.
    const QList<Case> cases{
        {"m01-e1", QStringLiteral("Tập này cần chuẩn bị file trên máy chủ (vài phút, một lần), rồi tải về. Lưu vào thư "
                                  "mục Downloads/KORVANTA.")},
        {"m02-e1", QStringLiteral("Tập chỉ có bản HLS: ghép thành MKV bằng ffmpeg (một bản hình cao nhất)")},
        {"m03-e1", QStringLiteral("Lưu vào thư mục Downloads/KORVANTA.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.episode);
        auto sheet = openSheet(QString::fromLatin1(c.episode));
        ASSERT_TRUE(runUntil([&] { return settled(*sheet); }));
        EXPECT_EQ(sheet->downloadMode(), QStringLiteral("start"));
        EXPECT_EQ(sheet->downloadStartTitle(), QStringLiteral("Tải file MKV về máy"));
        EXPECT_EQ(sheet->downloadStartSecond(), c.second);
        EXPECT_TRUE(sheet->downloadStartEnabled());
    }
}

TEST_F(ExternalSheetTest, OtherPlatformsChangeTheMatroskaBlock) {
    struct Case {
        HostOs platform;
        const char* episode;
        QString mode;
        QString second;
        bool enabled;
    };
    // On Android the HLS-only episode keeps its row but disabled, though the desktop allows it in
    // the test above. The other Android case and the iOS one differ only in where the file is
    // saved. On Linux the mode is empty, so there is no block and the last two values of that case
    // are not compared.
    const QList<Case> cases{
        {HostOs::android, "m02-e1", QStringLiteral("start"),
         QStringLiteral("Tập này chỉ có bản HLS, điện thoại chưa tải về thành file được"), false},
        {HostOs::android, "m03-e1", QStringLiteral("start"),
         QStringLiteral("Lưu vào thư mục Download/KORVANTA trong bộ nhớ máy."), true},
        {HostOs::ios, "m03-e1", QStringLiteral("start"), QStringLiteral("Lưu trong ứng dụng Tệp, mục KORVANTA."), true},
        {HostOs::linux, "m03-e1", QString(), QString(), true},
    };
    container = makeContainer();
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.platform).toStdString() + " " + c.episode);
        ExternalSheetServices services = externalSheetServices(*container);
        // Only the platform is replaced in the real set of services, so the texts of every system
        // can be checked on one machine.
        services.platform = c.platform;
        ExternalPlayerSheetState sheet({QString::fromLatin1(c.episode), QStringLiteral("Phim"), QString()}, services);
        sheet.load();
        ASSERT_TRUE(runUntil([&] { return settled(sheet); }));
        EXPECT_EQ(sheet.downloadMode(), c.mode);
        if (c.mode.isEmpty())
            continue;
        EXPECT_EQ(sheet.downloadStartSecond(), c.second);
        EXPECT_EQ(sheet.downloadStartEnabled(), c.enabled);
    }
}

}  // namespace
