// The download controller against the stand-in service's sample release, with a fake
// installer and fake openers: the whole flow to the installer, each outcome's message and
// colour, cancelling and resuming, one download at a time, and the download page.
#include "core/update/app_installer.h"
#include "core/update/deb_package_installer.h"
#include "core/update/installer_file_check.h"
#include "core/update/update_downloader.h"
#include "data/repositories/release_repository.h"
#include "features/update/update_download_controller.h"
#include "features/update/update_providers.h"
#include "core/first_page_shown.h"
#include "core/update/update_checker.h"
#include "platform/async/completion.h"

#include "../catalog/catalog_service_fixture.h"
#include "../storage/storage_fixture.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace kx;
using kxtest::await;

namespace {

// Either a download page installer or the build's own, whose system installers answer
// `handover`.
struct FakeOpeners {
    // The tests hold this struct through a shared pointer and the fakes read it on each call, so
    // changing an answer between two steps takes effect in a container that is already built.
    DebHandover handover = DebHandover::opened;
    bool pageOpens = true;
    QStringList openedFiles;
    QStringList openedPages;
    QStringList openedFolders;
};

// Names the download page as the method for whatever release it is given, and its install does
// nothing. A test using it therefore shows that the controller asks methodFor before it fetches
// anything.
class PageInstaller final : public AppInstaller {
public:
    InstallMethod methodFor(const ReleaseInfo&) const override { return InstallMethod::openDownloadPage; }
    QCoro::Task<> install(QString, ReleaseInfo) const override { co_return; }
};

// Phases are compared as text so that a failed expectation prints a readable name. The switch has
// no default, which lets the compiler warn about a new enumerator; the empty string after it is
// reached only by a value outside the enum.
QString phaseName(UpdatePhase phase) {
    switch (phase) {
    case UpdatePhase::idle:
        return "idle";
    case UpdatePhase::downloading:
        return "downloading";
    case UpdatePhase::installing:
        return "installing";
    case UpdatePhase::ready:
        return "ready";
    case UpdatePhase::error:
        return "error";
    }
    return {};
}

class UpdateDownloadControllerTest : public kxtest::CatalogServiceTest {
protected:
    // The base set-up has to run first, since client, tmp and service are used right after it. The
    // log is cleared last, so a test starts without the request that looked up the release.
    void SetUp() override {
        CatalogServiceTest::SetUp();
        release = await(ReleaseRepository(client).latest(ReleasePlatform::macos, 1));
        folder = tmp.filePath("Downloads");
        service->clearLog();
    }
    // The container goes first, and the providers and controller it holds with it, so that nothing
    // in it outlives the open database.
    void TearDown() override {
        container.reset();
        db->close();
    }

    // Builds the container a test works on. Without an argument the real DebPackageInstaller is
    // used with a fake system handover, so its messages and commands are the ones under test. The
    // lambdas capture the shared pointer by value, which keeps the fakes alive for as long as any
    // provider may call them.
    void makeContainer(std::shared_ptr<const AppInstaller> installer = nullptr) {
        auto fakes = openers;
        if (!installer)
            installer = std::make_shared<const DebPackageInstaller>([fakes](QString file) -> QCoro::Task<DebHandover> {
                fakes->openedFiles << file;
                co_return fakes->handover;
            });
        // A copy of the folder, so that the lambda below depends neither on the fixture nor on
        // later changes to its field.
        const QString target = folder;
        // The records file lies in the test's own temporary directory, so what one test downloads
        // is not known to another.
        auto downloader = std::make_shared<UpdateDownloader>(kxtest::testTransport(), tmp.filePath("records.json"));
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            appInstallerProvider.overrideWithValue(installer),
            updateDownloaderProvider.overrideWithValue(downloader),
            updateTargetDirProvider.overrideWithValue([target]() -> QCoro::Task<QString> { co_return target; }),
            updateFolderOpenerProvider.overrideWithValue([fakes](QString path) -> QCoro::Task<bool> {
                fakes->openedFolders << path;
                co_return true;
            }),
            updatePageOpenerProvider.overrideWithValue([fakes](QString url) -> QCoro::Task<bool> {
                fakes->openedPages << url;
                co_return fakes->pageOpens;
            }),
            updateDownloadPageProvider.overrideWithValue(QStringLiteral("https://korvanta.vn/tai-app?thiet-bi=linux")),
        });
    }
    // The reference belongs to the container and must not be kept past the container's reset or a
    // second makeContainer.
    UpdateDownloadController& controller() { return container->notifier(updateDownloadProvider); }
    // Returned by value: a state saved in a local variable stays as it was while the controller
    // moves on, which the comparisons of before and after rely on.
    UpdateDownloadState state() { return container->read(updateDownloadProvider); }
    // The file name has to match the last segment of the sample release's link, since that is
    // where the controller takes it from.
    QString target() const { return folder + "/korvanta-1.4.0.deb"; }
    // Counts the requests for the package since the last clearLog, including those that were
    // cancelled midway.
    int packageGets() const { return service->requestsTo("/releases/korvanta-1.4.0.deb").size(); }

    ReleaseInfo release;
    QString folder;
    std::shared_ptr<FakeOpeners> openers = std::make_shared<FakeOpeners>();
    std::unique_ptr<ProviderContainer> container;
};

TEST_F(UpdateDownloadControllerTest, AFinishedDownloadGoesToTheInstallerAndKeepsItsFile) {
    makeContainer();
    QStringList phases;
    // Only changes of phase are recorded, so the many progress updates of one download collapse
    // into a single "downloading". The subscription is declared after the list it writes to, and
    // so ends before the list is destroyed.
    ProviderSubscription watching = container->listen(updateDownloadProvider, [&](const UpdateDownloadState& s) {
        if (phases.isEmpty() || phases.last() != phaseName(s.phase))
            phases << phaseName(s.phase);
    });
    await(controller().start(release), 120000);
    EXPECT_EQ(phases, (QStringList{"downloading", "installing", "ready"}));
    const UpdateDownloadState done = state();
    EXPECT_EQ(done.file, target());
    EXPECT_TRUE(QFile::exists(target()));
    EXPECT_TRUE(done.message->startsWith("Đã mở file cài trong trình cài gói.")) << done.message->toStdString();
    EXPECT_FALSE(done.messageIsFailure);
    // The command is offered even when the package installer opened, so a person still has a way
    // on if that program does not finish the job.
    EXPECT_EQ(done.installCommand, "sudo apt install " + target());
    EXPECT_EQ(openers->openedFiles, QStringList{target()});

    // The opener receives the folder that holds the file, not the path of the file itself.
    await(controller().openFolder());
    EXPECT_EQ(openers->openedFolders, QStringList{folder});
}

// Walks one controller through several installer answers in a row. The steps depend on each other:
// each install call works on the file that the state before it still names.
TEST_F(UpdateDownloadControllerTest, InstallerOutcomesSetTheirPhaseFileAndColour) {
    makeContainer();
    openers->handover = DebHandover::unavailable;
    await(controller().start(release), 120000);
    UpdateDownloadState s = state();
    EXPECT_EQ(phaseName(s.phase), "ready");
    EXPECT_EQ(s.file, target());
    EXPECT_EQ(s.message, "Không mở được file cài: máy chưa có trình cài gói nào nhận file .deb.\nFile cài: " + target() +
                             "\nCài bằng lệnh này trong Terminal, rồi thoát và mở lại app:\nsudo apt install " + target());
    EXPECT_TRUE(s.messageIsFailure);
    EXPECT_EQ(s.installCommand, "sudo apt install " + target());

    // Installed by apt-get: nothing left to run by hand.
    openers->handover = DebHandover::installed;
    // Installs again from the file kept in the state, with no new download. This works because the
    // failed handover above left the phase at ready and the file in place.
    await(controller().install(release));
    s = state();
    EXPECT_EQ(phaseName(s.phase), "ready");
    EXPECT_EQ(s.message, "Đã cài xong bản 1.4.0. Thoát rồi mở lại app để dùng bản mới.");
    EXPECT_FALSE(s.messageIsFailure);
    // The optional is empty, not an empty string, and the command left by the step before must be
    // gone.
    EXPECT_FALSE(s.installCommand);

    // The file went missing before "Cài đặt".
    ASSERT_TRUE(QFile::remove(target()));
    openers->handover = DebHandover::opened;
    await(controller().install(release));
    s = state();
    EXPECT_EQ(phaseName(s.phase), "error");
    EXPECT_FALSE(s.file);
    EXPECT_TRUE(s.message->startsWith("Không thấy file cài")) << s.message->toStdString();
    EXPECT_TRUE(s.messageIsFailure);
    EXPECT_FALSE(s.installCommand);
    // One call came from start and one from the second install. The third found no file on disk
    // and stopped before the system installer, or the count would be 3.
    EXPECT_EQ(openers->openedFiles.size(), 2);

    // Without a file at hand nothing happens.
    await(controller().install(release));
    // The whole state is compared, so even a changed message or colour would show. The step before
    // cleared the file, which is what makes this call do nothing.
    EXPECT_EQ(state(), s);
}

TEST_F(UpdateDownloadControllerTest, FailuresOfTheDownloadAreErrorsWithTheirMessage) {
    makeContainer();
    ReleaseInfo wrongSum = release;
    // The digest has the right length and only hexadecimal digits, so it passes the check on the
    // release's form and the mismatch comes to light only after the whole file has arrived.
    wrongSum.sha256 = QString(64, u'0');
    await(controller().start(wrongSum), 120000);
    EXPECT_EQ(phaseName(state().phase), "error");
    EXPECT_EQ(state().message, "File tải về không khớp mã kiểm tra nên đã bị xóa. Thử tải lại.");
    // Neither a finished file may remain after a mismatch, nor may the next case find one that
    // would spare it the request.
    EXPECT_FALSE(QFile::exists(target()));

    ReleaseInfo missing = release;
    missing.url = base + "/releases/korvanta-0.0.0.deb";
    await(controller().start(missing), 120000);
    EXPECT_EQ(phaseName(state().phase), "error");
    // Only the start and the end are fixed here: the controller wraps the downloader's own reason
    // between the two sentences.
    EXPECT_TRUE(state().message->startsWith("Tải chưa xong: ")) << state().message->toStdString();
    EXPECT_TRUE(state().message->endsWith(". Thử tải lại."));

    // A server out of reach reads as the app's own network text, not the transport's.
    ReleaseInfo unreachable = release;
    // The link stays https so that it passes the address check, and the failure then comes from
    // the connection to a port where nothing listens.
    unreachable.url = QStringLiteral("https://127.0.0.1:%1/korvanta-1.4.0.deb").arg(kxtest::closedPort());
    await(controller().start(unreachable), 120000);
    EXPECT_EQ(phaseName(state().phase), "error");
    EXPECT_EQ(state().message, "Tải chưa xong: Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại. Thử tải lại.");
}

TEST_F(UpdateDownloadControllerTest, CancelGoesIdleAndTheNextStartResumes) {
    makeContainer();
    // Slow pieces, so that the cancel lands in the middle of the body.
    UpdateDownloader reference(kxtest::testTransport(), tmp.filePath("reference-records.json"));
    const QByteArray bytes = kxtest::readFile(await(reference.download(release, tmp.filePath("ref/k.deb"), {})));
    devservice::DevReply paced = devservice::DevReply::raw(200, "application/octet-stream", bytes);
    // At 2 MiB per second the 300 KiB threshold below is passed after about 0.15 seconds, while a
    // body of more than 3 MiB takes over 1.5 seconds. That leaves ample room for the cancel to
    // land before the end.
    paced.bytesPerSec = 2 * 1024 * 1024;
    // The final 1 limits this answer to one request. The resumed download then meets the service's
    // normal answer, which honours ranges.
    service->script("GET", "/releases/korvanta-1.4.0.deb", paced, 1);
    // Drops the reference download's request, which went to the same path and would otherwise be
    // counted in packageGets.
    service->clearLog();
    bool cancelled = false;
    ProviderSubscription watching = container->listen(updateDownloadProvider, [&](const UpdateDownloadState& s) {
        // The flag is set before cancel() is called, because a state change published from inside
        // that call would run this listener again.
        if (!cancelled && s.progress && s.progress->received > 300 * 1024) {
            cancelled = true;
            controller().cancel();
        }
    });
    // A QCoro task starts running at the call and not at the await, so the first download is
    // already under way when the second start is made.
    QCoro::Task<> first = controller().start(release);
    // A second start while the first runs asks for nothing.
    await(controller().start(release));
    await(std::move(first), 120000);
    // A cancel is no error: the state equals a freshly made one, without message, file or
    // progress.
    EXPECT_EQ(state(), UpdateDownloadState{});
    EXPECT_EQ(packageGets(), 1);
    // The rest of the test needs this part file, since without it the next start would have
    // nothing to resume.
    ASSERT_TRUE(QFile::exists(target() + ".part"));

    await(controller().start(release), 120000);
    EXPECT_EQ(phaseName(state().phase), "ready");
    // The log was not cleared after the cancel, so index 0 is the cancelled request and index 1
    // the resumed one, which must ask for a range.
    const auto sent = service->requestsTo("/releases/korvanta-1.4.0.deb");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[1].header("range").startsWith("bytes=")) << sent[1].header("range").toStdString();
}

TEST_F(UpdateDownloadControllerTest, ADownloadPageInstallerOpensThePageInsteadOfDownloading) {
    makeContainer(std::make_shared<const PageInstaller>());
    await(controller().start(release));
    EXPECT_EQ(openers->openedPages, QStringList{"https://korvanta.vn/tai-app?thiet-bi=linux"});
    EXPECT_EQ(phaseName(state().phase), "ready");
    EXPECT_FALSE(state().file);
    // The expected text is built for the host the test runs on, so the check holds on each of
    // them. The page can be left empty because a message about a page that did open does not name
    // its address.
    EXPECT_EQ(state().message, downloadPageMessage("1.4.0", true, {}, hostOsOf()));
    EXPECT_EQ(packageGets(), 0);

    // When the browser does not open, the message has to carry the address itself, as the person
    // has no other way to reach the page.
    openers->pageOpens = false;
    await(controller().start(release));
    EXPECT_EQ(state().message, "Không mở được trình duyệt. Tải bản 1.4.0 tại https://korvanta.vn/tai-app?thiet-bi=linux.");
    EXPECT_TRUE(state().messageIsFailure);
}

TEST(UpdateDownloadPage, MessagesByHostAndOpening) {
    EXPECT_EQ(downloadPageMessage("2.0", true, QStringLiteral("https://a.vn/p"), HostOs::linux),
              "Bản 2.0 cho Linux chưa tự cài được. Đã mở trang tải app: tải gói .deb hoặc .tar.gz mới, đóng app rồi "
              "cài đè.");
    EXPECT_EQ(downloadPageMessage("2.0", true, QStringLiteral("https://a.vn/p"), HostOs::windows),
              "Bản 2.0 cho Windows là file zip nên không tự cài được. Đã mở trang tải app: tải về, đóng app rồi giải "
              "nén đè lên thư mục cũ.");
    // Without a page address the sentence falls back to general words instead of leaving a gap
    // after "tại".
    EXPECT_EQ(downloadPageMessage("2.0", false, std::nullopt, HostOs::linux),
              "Không mở được trình duyệt. Tải bản 2.0 tại trang tải app.");

    // The host comes out in lower case, and the slash at the end of the base address is not
    // doubled before "tai-app".
    EXPECT_EQ(downloadPageFor("https://Korvanta.vn/", HostOs::linux), "https://korvanta.vn/tai-app?thiet-bi=linux");
    EXPECT_EQ(downloadPageFor("https://korvanta.vn", HostOs::windows), "https://korvanta.vn/tai-app?thiet-bi=windows");
    // A base address that is not https yields no page at all, not an upgraded link.
    EXPECT_EQ(downloadPageFor("http://korvanta.vn", HostOs::linux), std::nullopt);
}

TEST(UpdateFileName, UsableSegmentsAndTheFallback) {
    struct Case {
        const char* url;
        const char* platform;
        const char* version;
        const char* name;
    };
    for (const Case& c : {
             // The first link gives a usable name: "%20" is decoded to a space, which becomes "_".
             // The others fall back to "korvanta-", the version and the platform's extension,
             // because the last segment has no extension, has nothing before it, or is absent. The
             // version is cleaned too: the slash in "2/0" becomes "_", so it cannot turn into a
             // directory.
             Case{"https://d.vn/r/korvanta%20new.deb", "macos", "1.4", "korvanta_new.deb"},
             Case{"https://d.vn/r/korvanta", "macos", "1.4 beta", "korvanta-1.4_beta.deb"},
             Case{"https://d.vn/r/.deb", "macos", "1.4", "korvanta-1.4.deb"},
             Case{"https://d.vn/", "windows", "2/0", "korvanta-2_0.exe"},
             Case{"", "android", "3", "korvanta-3.apk"},
         }) {
        ReleaseInfo release;
        release.url = c.url;
        release.releasePlatform = c.platform;
        release.version = c.version;
        EXPECT_EQ(updateFileName(release), c.name) << c.url;
    }
}

TEST(UpdateProvidersRules, PlatformTargetFolderAndVersionLabel) {
    // For a phone or a TV the kind of device decides and the host is ignored. For a desktop the
    // host decides, and one without a desktop release of its own, such as android here, gets the
    // Windows one.
    EXPECT_EQ(releasePlatformFor(DeviceKind::phone, HostOs::macos), ReleasePlatform::android);
    EXPECT_EQ(releasePlatformFor(DeviceKind::tv, HostOs::linux), ReleasePlatform::androidTv);
    EXPECT_EQ(releasePlatformFor(DeviceKind::desktop, HostOs::macos), ReleasePlatform::macos);
    EXPECT_EQ(releasePlatformFor(DeviceKind::desktop, HostOs::linux), ReleasePlatform::linux);
    EXPECT_EQ(releasePlatformFor(DeviceKind::desktop, HostOs::android), ReleasePlatform::windows);
    ProviderContainer desktop({deviceKindProvider.overrideWithValue(DeviceKind::desktop)});
    EXPECT_EQ(desktop.read(updatePlatformProvider), ReleasePlatform::macos);

    QTemporaryDir tmp;
    // The downloads folder is used only on a desktop and only if it exists, which is why a real
    // temporary directory is needed here. A missing or empty path leads to "korvanta-update" under
    // the cache folder.
    EXPECT_EQ(updateTargetDirFor(DeviceKind::desktop, tmp.path(), "/home/u/.cache/k"), tmp.path());
    EXPECT_EQ(updateTargetDirFor(DeviceKind::desktop, tmp.path() + "/none", "/home/u/.cache/k"),
              "/home/u/.cache/k/korvanta-update");
    EXPECT_EQ(updateTargetDirFor(DeviceKind::desktop, "", "/home/u/.cache/k"), "/home/u/.cache/k/korvanta-update");
    // The folder passed in does exist, so it is the kind of device alone that sends a phone to the
    // cache folder.
    EXPECT_EQ(updateTargetDirFor(DeviceKind::phone, tmp.path(), "/c"), "/c/korvanta-update");

    EXPECT_EQ(InstalledVersion::from("1.4.0", "140").label(), "1.4.0 (bản dựng 140)");
    // A build that is not a number is read as 0, and the label then leaves the build out instead
    // of showing a 0.
    EXPECT_EQ(InstalledVersion::from("1.4.0", "abc").label(), "1.4.0");
    EXPECT_EQ(InstalledVersion::from("1.4.0", "abc").build, 0);
}

}  // namespace

namespace {

class UpdateChecksTest : public kxtest::CatalogServiceTest {
protected:
    void TearDown() override { db->close(); }
    // Each call makes a new UpdateChecker over the same client and db. Two containers built from
    // it share no state in memory, so what one remembers can reach the other only through those
    // two.
    std::vector<Override> overrides(std::shared_ptr<Completion> shown) {
        return {deviceKindProvider.overrideWithValue(DeviceKind::desktop),
                firstPageShownProvider.overrideWithValue(shown),
                updateCheckerProvider.overrideWithValue(
                    std::make_shared<UpdateChecker>(std::make_shared<ReleaseRepository>(client), db))};
    }
};

TEST_F(UpdateChecksTest, TheStartupCheckWaitsForTheFirstPageAndTurnsErrorsIntoFailedChecks) {
    auto shown = Completion::make();
    ProviderContainer container(overrides(shown));
    // The subscription starts the provider and keeps it alive. Its callback is empty because the
    // tests read the value themselves.
    ProviderSubscription keep = container.listen(startupUpdateCheckProvider, [](const auto&) {});
    kxtest::runFor(100);
    EXPECT_TRUE(container.read(startupUpdateCheckProvider).isLoading());
    // The loading state alone would not prove the wait. The empty log shows that the request
    // itself was held back until the first page was shown.
    EXPECT_TRUE(service->requestsTo("/api/v1/releases/latest").isEmpty());
    shown->complete();
    ASSERT_TRUE(kxtest::runUntil([&] { return !container.read(startupUpdateCheckProvider).isLoading(); }));
    const UpdateStatus status = container.read(startupUpdateCheckProvider).value();
    ASSERT_TRUE(std::holds_alternative<UpdateOptional>(status));
    EXPECT_EQ(std::get<UpdateOptional>(status).release.buildNumber, 140);

    // A skipped build is honoured at start-up but offered on the update page.
    await(container.read(updateCheckerProvider)->skip(std::get<UpdateOptional>(status).release));
    ProviderContainer next(overrides(Completion::completed()));
    ProviderSubscription keepNext = next.listen(startupUpdateCheckProvider, [](const auto&) {});
    // Both providers are watched in one container, so the different answers come from the rule for
    // start-up and not from different data.
    ProviderSubscription keepPage = next.listen(updateStatusProvider, [](const auto&) {});
    ASSERT_TRUE(kxtest::runUntil([&] {
        return !next.read(startupUpdateCheckProvider).isLoading() && !next.read(updateStatusProvider).isLoading();
    }));
    EXPECT_TRUE(std::holds_alternative<UpdateNone>(next.read(startupUpdateCheckProvider).value()));
    EXPECT_TRUE(std::holds_alternative<UpdateOptional>(next.read(updateStatusProvider).value()));

    std::vector<Override> failing = overrides(Completion::completed());
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception is therefore stored in the task and appears when it is awaited, instead of leaving
    // the call itself.
    failing.push_back(installedVersionProvider.overrideWith(
        [](Ref&) -> QCoro::Task<InstalledVersion> { throw std::runtime_error("no package information"); co_return {}; }));
    ProviderContainer broken(std::move(failing));
    ProviderSubscription keepBroken = broken.listen(startupUpdateCheckProvider, [](const auto&) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return !broken.read(startupUpdateCheckProvider).isLoading(); }));
    // The provider ends with a value and not in an error state, so a reader of the start-up check
    // needs no error handling of its own.
    EXPECT_TRUE(std::holds_alternative<UpdateCheckFailed>(broken.read(startupUpdateCheckProvider).value()));
}

}  // namespace
