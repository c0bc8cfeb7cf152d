// The update through the whole app on a system where nothing can install a package: the
// start-up prompt downloads the sample release from the stand-in service, the build's own
// installer finds no package installer on PATH, and the prompt says in red what to run,
// with a button that copies the command, instead of a green "opened".
#include "road_fixture.h"

#include "../update/fake_tools.h"
#include "features/update/update_providers.h"

#include <QClipboard>

namespace {

using kxtest::runUntil;

class UpdateInstallRoad : public roadtest::RoadTest {
protected:
    void adjustOverrides(std::vector<kx::Override>& more) override {
        // The start-up check as the app makes it, not the road's "nothing new".
        std::erase_if(more, [](const kx::Override& o) { return o.target == &kx::startupUpdateCheckProvider; });
        const QString folder = downloads.filePath(QStringLiteral("Tải về"));
        QDir().mkpath(folder);
        more.push_back(kx::updateTargetDirProvider.overrideWithValue(
            kx::UpdateTargetDir([folder]() -> QCoro::Task<QString> { co_return folder; })));
    }
    QTemporaryDir downloads;
    // Taken in once the service runs: its start-up needs the real PATH.
    std::optional<kxtest::FakeTools> tools;
};

TEST_F(UpdateInstallRoad, WithoutAPackageInstallerThePromptSaysWhatToRun) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    tools.emplace();
    startApp(QSize(1280, 800), roadtest::AppStart{.signedIn = false});
    ASSERT_FALSE(HasFatalFailure());

    QQuickItem* update = waitForNamed(QStringLiteral("Cập nhật ngay"));
    ASSERT_NE(update, nullptr) << "no update prompt";
    click(update);
    QQuickItem* message = waitForNamed(QStringLiteral("Không mở được file cài: máy chưa có trình cài gói"), true, 60000);
    ASSERT_NE(message, nullptr);
    const QString file = downloads.filePath(QStringLiteral("Tải về/korvanta-1.4.0.deb"));
    const QString command = QStringLiteral("sudo apt install '") + file + u'\'';
    const QString read = kxtest::accessibleName(message);
    EXPECT_TRUE(read.contains(QStringLiteral("File cài: ") + file)) << read.toStdString();
    EXPECT_TRUE(read.endsWith(command)) << read.toStdString();
    EXPECT_FALSE(read.contains(QStringLiteral("Applications")));
    shot(QStringLiteral("road-update-no-installer.png"));

    QQuickItem* copy = waitForNamed(QStringLiteral("Sao chép lệnh cài"));
    ASSERT_NE(copy, nullptr);
    click(copy);
    EXPECT_TRUE(runUntil([&] { return QGuiApplication::clipboard()->text() == command; }));
    EXPECT_NE(waitForNamed(QStringLiteral("Đã chép lệnh cài")), nullptr);
    EXPECT_NE(waitForNamed(QStringLiteral("Cài đặt")), nullptr);
    EXPECT_NE(waitForNamed(QStringLiteral("Mở thư mục")), nullptr);
}

}  // namespace
