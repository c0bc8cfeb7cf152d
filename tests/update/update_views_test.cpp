// The update card's rules, and the start-up gate and the update page as a person meets
// them: what covers the app, what can still be reached (pointer, keys, the accessibility
// tree), Back, and the page's check, skip and failure views, with screenshots.
#include "core/update/app_installer.h"
#include "core/update/deb_package_installer.h"
#include "core/update/update_checker.h"
#include "data/repositories/release_repository.h"
#include "features/update/app_update_screen_state.h"
#include "features/update/update_card_state.h"
#include "features/update/update_download_controller.h"
#include "features/update/update_gate_state.h"
#include "features/update/update_providers.h"

#include "../catalog/catalog_service_fixture.h"
#include "fake_tools.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

using namespace kx;
using kxtest::await;

namespace {

ReleaseInfo sampleRelease(bool mandatory, qint64 size = 3 * 1024 * 1024) {
    ReleaseInfo r;
    r.platform = r.releasePlatform = QStringLiteral("macos");
    r.version = QStringLiteral("1.4.0");
    r.buildNumber = 140;
    r.url = QStringLiteral("https://d.vn/korvanta-1.4.0.deb");
    r.sha256 = QString(64, u'a');
    r.sizeBytes = size;
    r.notes = QStringLiteral("  Sửa lỗi phát video.  ");
    r.updateAvailable = true;
    r.mandatory = mandatory;
    return r;
}

TEST(UpdateCardRules, SubtitleProgressAndThePrimaryButton) {
    EXPECT_EQ(updateSubtitle(sampleRelease(true)), "Bản đang dùng đã cũ, phải cập nhật để tiếp tục xem");
    EXPECT_EQ(updateSubtitle(sampleRelease(false, 0)), "cập nhật trong vài giây");
    EXPECT_EQ(updateSubtitle(sampleRelease(false, 3 * 1024 * 1024)), "3 MB · cập nhật trong vài giây");
    EXPECT_EQ(updateProgressText(0, false), "Đang tải bản mới · 0%");
    EXPECT_EQ(updateProgressText(42, true), "Đang tải bản mới · 42% · Android sẽ hỏi cài khi xong");

    struct Case {
        UpdatePhase phase;
        bool file;
        const char* label;
        bool enabled;
    };
    for (const Case& c : {Case{UpdatePhase::idle, false, "Cập nhật ngay", true},
                          Case{UpdatePhase::downloading, false, "Cập nhật ngay", false},
                          Case{UpdatePhase::installing, true, "Cập nhật ngay", false},
                          Case{UpdatePhase::ready, false, "Mở trang tải", true},
                          Case{UpdatePhase::ready, true, "Cài đặt", true},
                          Case{UpdatePhase::error, false, "Tải lại", true}}) {
        UpdateDownloadState state{c.phase};
        if (c.file)
            state.file = QStringLiteral("/x/k.deb");
        EXPECT_EQ(updatePrimaryButton(state), (UpdatePrimaryButton{c.label, c.enabled})) << c.label;
    }
}

TEST(UpdateGateRules, WhatCoversTheApp) {
    const ReleaseInfo optional = sampleRelease(false);
    const ReleaseInfo mandatory = sampleRelease(true);
    struct Case {
        std::optional<UpdateStatus> status;
        bool dismissed;
        UpdateGateMode mode;
    };
    const Case cases[] = {
        {std::nullopt, false, UpdateGateMode::none},
        {UpdateStatus{updateNone}, false, UpdateGateMode::none},
        {UpdateStatus{UpdateCheckFailed{}}, false, UpdateGateMode::none},
        {UpdateStatus{UpdateOptional{optional}}, false, UpdateGateMode::optional},
        {UpdateStatus{UpdateOptional{optional}}, true, UpdateGateMode::none},
        {UpdateStatus{UpdateMandatory{mandatory}}, true, UpdateGateMode::mandatory},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateGateModeFor(c.status, c.dismissed), c.mode);
}

// Installs through the download page, which the fake opener "opens": the card's primary
// button then settles at once, without the network.
class PageOnlyInstaller final : public AppInstaller {
public:
    InstallMethod methodFor(const ReleaseInfo&) const override { return InstallMethod::openDownloadPage; }
    QCoro::Task<> install(QString, ReleaseInfo) const override { co_return; }
};

// The accessible names of the window's tree that a screen reader reads (not invisible).
QStringList readableNames(QAccessibleInterface* node, int depth = 0) {
    QStringList names;
    if (!node || depth > 64 || node->state().invisible)
        return names;
    const QString name = node->text(QAccessible::Name);
    if (!name.isEmpty())
        names << name;
    for (int i = 0; i < node->childCount(); ++i)
        names << readableNames(node->child(i), depth + 1);
    return names;
}

class UpdateGateViewTest : public kxtest::CatalogServiceTest {
protected:
    void TearDown() override {
        fixture.reset();
        ProviderContainer::setGlobal(nullptr);
        container.reset();
        db->close();
    }

    void show(UpdateStatus status, DeviceKind kind, QSize size, std::shared_ptr<const AppInstaller> installer = nullptr) {
        if (!installer)
            installer = std::make_shared<PageOnlyInstaller>();
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            deviceKindProvider.overrideWithValue(kind),
            isTabletProvider.overrideWithValue(false),
            startupUpdateCheckProvider.overrideWithValue(status),
            updateCheckerProvider.overrideWithValue(
                std::make_shared<UpdateChecker>(std::make_shared<ReleaseRepository>(client), db)),
            appInstallerProvider.overrideWithValue(installer),
            updateFolderOpenerProvider.overrideWithValue([](QString) -> QCoro::Task<bool> { co_return false; }),
            updateDownloadPageProvider.overrideWithValue(QStringLiteral("https://korvanta.vn/tai-app")),
            updatePageOpenerProvider.overrideWithValue([](QString) -> QCoro::Task<bool> { co_return true; }),
        });
        ProviderContainer::setGlobal(container.get());
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, QStringLiteral("UpdateGateSample.qml"))))
            << fixture->errors().toStdString();
        fixture->settle();
    }
    QStringList names() { return readableNames(QAccessible::queryAccessibleInterface(&fixture->view())); }
    bool shown(const char* name) {
        QQuickItem* item = fixture->find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    int pressedBelow() { return fixture->root()->property("pressedBelow").toInt(); }
    // The item with keyboard focus lies in the update dialog.
    bool focusInDialog() {
        QQuickItem* dialog = fixture->find("update-dialog");
        QQuickItem* focused = fixture->view().activeFocusItem();
        return dialog && focused && dialog->isAncestorOf(focused);
    }
    QString focusedName() {
        QQuickItem* focused = fixture->view().activeFocusItem();
        return focused ? focused->objectName() : QString();
    }

    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(UpdateGateViewTest, TheMandatoryCoverLeavesNothingBelowWithinReach) {
    show(UpdateStatus{UpdateMandatory{sampleRelease(true)}}, DeviceKind::desktop, {1280, 800});
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("mandatory-update-gate") && !names().contains("Nút phía dưới"); }))
        << names().join(" | ").toStdString();
    EXPECT_TRUE(names().contains("Có bản cập nhật"));
    EXPECT_TRUE(names().contains("Cập nhật ngay"));
    EXPECT_FALSE(shown("update-later"));
    EXPECT_FALSE(shown("update-skip"));

    // The content below is pictured, dimmed, not a black sheet.
    QQuickItem* still = fixture->find("update-gate-still");
    ASSERT_TRUE(still && still->isVisible());
    const QImage shot = fixture->shot();
    const QColor corner = shot.pixelColor(shot.width() - 10, 10);
    EXPECT_GT(corner.red() + corner.green() + corner.blue(), 3 * 25) << corner.name().toStdString();
    fixture->grab(QStringLiteral("update_gate_mandatory_desktop.png"));

    QTest::mouseClick(&fixture->view(), Qt::LeftButton, {}, QPoint(640, 400));
    QTest::mouseClick(&fixture->view(), Qt::LeftButton, {}, QPoint(20, 20));
    // Keys move and stay among the card's controls; Escape does nothing.
    for (int key : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Backtab,
                    Qt::Key_Escape}) {
        QTest::keyClick(&fixture->view(), Qt::Key(key));
        kxtest::runFor(20);
        EXPECT_TRUE(focusInDialog()) << "after key " << key << ": " << focusedName().toStdString();
    }
    EXPECT_EQ(focusedName(), "update-primary");
    // Return presses the card's own button, never the one below.
    QTest::keyClick(&fixture->view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(updateDownloadProvider).phase == UpdatePhase::ready; }));
    EXPECT_EQ(pressedBelow(), 0);
    EXPECT_TRUE(shown("mandatory-update-gate"));
    EXPECT_TRUE(shown("update-message"));
    EXPECT_FALSE(names().contains("Nút phía dưới"));
}

// A downloaded mandatory release on a system with no package installer on PATH: the
// cover says in red what to run, the command copies from a button (also through its
// accessible action), keys stay on the card, and "Cài đặt" tries again, installing once
// pkexec is there.
TEST_F(UpdateGateViewTest, WhenNothingCanInstallTheCoverSaysWhatToRunAndInstallTriesAgain) {
    kxtest::FakeTools tools;
    const QString file = tools.filePath(QStringLiteral("korvanta-1.4.0.deb"));
    const QByteArray bytes = "debian package bytes";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    ReleaseInfo release = sampleRelease(true);
    release.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QString bin = tools.binPath();
    show(UpdateStatus{UpdateMandatory{release}}, DeviceKind::desktop, {1280, 800},
         std::make_shared<DebPackageInstaller>([bin](QString f) {
             return handOverDebPackage(std::move(f), DebHandoverSetup{.systemDirs = {bin}});
         }));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("mandatory-update-gate") && focusInDialog(); }));
    await(container->notifier(updateDownloadProvider).install(release, file));

    const QString command = QStringLiteral("sudo apt install ") + file;
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-message") && shown("update-copy-command"); }));
    const QString message = fixture->find("update-message")->property("text").toString();
    EXPECT_TRUE(message.startsWith("Không mở được file cài: máy chưa có trình cài gói")) << message.toStdString();
    EXPECT_TRUE(message.contains("File cài: " + file));
    EXPECT_TRUE(message.endsWith(command));
    const QColor colour = fixture->find("update-message")->property("color").value<QColor>();
    EXPECT_GT(colour.red(), colour.green()) << colour.name().toStdString();
    EXPECT_EQ(fixture->find("update-primary")->property("label").toString(), "Cài đặt");
    EXPECT_TRUE(shown("update-open-folder"));
    EXPECT_TRUE(names().contains(message));
    fixture->settle();
    fixture->grab(QStringLiteral("update_gate_install_failed.png"));

    QGuiApplication::clipboard()->clear();
    QAccessibleInterface* copy = QAccessible::queryAccessibleInterface(fixture->find("update-copy-command"));
    ASSERT_TRUE(copy && copy->actionInterface());
    EXPECT_EQ(copy->text(QAccessible::Name), "Sao chép lệnh cài");
    copy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(kxtest::runUntil([&] { return QGuiApplication::clipboard()->text() == command; }));
    EXPECT_EQ(fixture->find("update-copy-command")->property("label").toString(), "Đã chép lệnh cài");

    // Every control of the card, the new one too, is reached by keys without leaving it.
    QStringList walked;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&fixture->view(), Qt::Key_Tab);
        kxtest::runFor(20);
        EXPECT_TRUE(focusInDialog()) << focusedName().toStdString();
        walked << focusedName();
    }
    for (const char* control : {"update-primary", "update-copy-command", "update-open-folder"})
        EXPECT_TRUE(walked.contains(control)) << control << " in " << walked.join(", ").toStdString();

    const QString aptGet = tools.tool(QStringLiteral("apt-get"));
    tools.tool(QStringLiteral("pkexec"));
    QTest::mouseClick(&fixture->view(), Qt::LeftButton, {},
                      fixture->find("update-primary")->mapToScene(QPointF(20, 20)).toPoint());
    ASSERT_TRUE(kxtest::runUntil([&] {
        return fixture->find("update-message")->property("text").toString() ==
               "Đã cài xong bản 1.4.0. Thoát rồi mở lại app để dùng bản mới.";
    }));
    EXPECT_EQ(tools.argsOf(QStringLiteral("pkexec")), (QStringList{aptGet, "install", "-y", file}));
    EXPECT_FALSE(shown("update-copy-command"));
    EXPECT_TRUE(shown("mandatory-update-gate"));
}

// Keys only, as on a TV remote: focus starts on the card, arrows walk its buttons and
// never leave the prompt, and Enter on "Để sau" lets the app be used again.
TEST_F(UpdateGateViewTest, OnTvTheRemoteWalksThePromptsButtonsOnly) {
    show(UpdateStatus{UpdateOptional{sampleRelease(false)}}, DeviceKind::tv, {1280, 720});
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("optional-update-prompt") && focusInDialog(); }))
        << focusedName().toStdString();
    EXPECT_EQ(focusedName(), "update-primary");
    QTest::keyClick(&fixture->view(), Qt::Key_Down);
    EXPECT_EQ(focusedName(), "update-later");
    QTest::keyClick(&fixture->view(), Qt::Key_Down);
    EXPECT_EQ(focusedName(), "update-skip");
    QTest::keyClick(&fixture->view(), Qt::Key_Down);
    EXPECT_EQ(focusedName(), "update-skip");
    QTest::keyClick(&fixture->view(), Qt::Key_Up);
    EXPECT_EQ(focusedName(), "update-later");
    QTest::keyClick(&fixture->view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("optional-update-prompt"); }));
    EXPECT_EQ(pressedBelow(), 0);
    EXPECT_TRUE(container->read(updatePromptDismissedProvider));
}

TEST_F(UpdateGateViewTest, TheOptionalPromptGoesWithBackForTheRun) {
    show(UpdateStatus{UpdateOptional{sampleRelease(false)}}, DeviceKind::desktop, {1280, 800});
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("optional-update-prompt"); }));
    EXPECT_TRUE(shown("update-later"));
    EXPECT_TRUE(shown("update-skip"));
    fixture->grab(QStringLiteral("update_gate_optional_desktop.png"));
    QTest::keyClick(&fixture->view(), Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("optional-update-prompt"); }));
    EXPECT_TRUE(container->read(updatePromptDismissedProvider));
    ASSERT_TRUE(kxtest::runUntil([&] { return names().contains("Nút phía dưới"); }));
}

// A reader learns from the prompt which version it offers, its size and what it brings:
// the card's texts are in the dialog's tree, the version line as its heading; the
// dialog is modal.
TEST_F(UpdateGateViewTest, TheOptionalPromptReadsItsVersionSizeAndNotes) {
    show(UpdateStatus{UpdateOptional{sampleRelease(false)}}, DeviceKind::desktop, {1280, 800});
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("optional-update-prompt"); }));
    QQuickItem* dialogItem = fixture->find("update-dialog");
    ASSERT_NE(dialogItem, nullptr);
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(dialogItem);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    // It keeps the focus inside: a reader is told it is modal.
    EXPECT_TRUE(dialog->state().modal);
    const QStringList read = kxtest::readableNames(dialog);
    const QStringList expected{"Có bản cập nhật", "Có bản mới 1.4.0", "3 MB · cập nhật trong vài giây",
                               "Sửa lỗi phát video.", "Cập nhật ngay", "Để sau", "Bỏ qua bản này"};
    EXPECT_EQ(read, expected);
    const QList<QAccessibleInterface*> heading = kxtest::readableNamed(dialog, "Có bản mới 1.4.0");
    ASSERT_EQ(heading.size(), 1);
    EXPECT_EQ(heading.first()->role(), QAccessible::Heading);
}

TEST_F(UpdateGateViewTest, SkippingRecordsTheBuildAndTheNextStartOffersOnlyANewerOne) {
    show(UpdateStatus{UpdateOptional{sampleRelease(false)}}, DeviceKind::desktop, {1280, 800});
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-skip"); }));
    auto* gate = qobject_cast<UpdateGateState*>(fixture->find("update-gate")->property("gateState").value<QObject*>());
    ASSERT_NE(gate, nullptr);
    gate->skip();
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("optional-update-prompt"); }));
    UpdateChecker checker(std::make_shared<ReleaseRepository>(client), db);
    kxtest::runFor(300);
    EXPECT_EQ(await(checker.skippedBuild()), 140);
    EXPECT_TRUE(std::holds_alternative<UpdateNone>(await(checker.check(1, ReleasePlatform::macos))));
    QJsonObject newer{{"platform", "macos"}, {"releasePlatform", "macos"}, {"version", "1.5.0"},
                      {"buildNumber", 150}, {"url", base + "/releases/korvanta-1.4.0.deb"},
                      {"sha256", QString(64, u'b')}, {"sizeBytes", 10}, {"updateAvailable", true},
                      {"mandatory", false}};
    service->script("GET", "/api/v1/releases/latest", devservice::DevReply::json(newer));
    EXPECT_TRUE(std::holds_alternative<UpdateOptional>(await(checker.check(1, ReleasePlatform::macos))));
}

TEST_F(UpdateGateViewTest, NoOverlayWhileTheCheckLoadsOrFailed) {
    for (const UpdateStatus& status : {UpdateStatus{UpdateCheckFailed{}}, UpdateStatus{updateNone}}) {
        show(status, DeviceKind::desktop, {1280, 800});
        EXPECT_FALSE(shown("optional-update-prompt"));
        EXPECT_FALSE(shown("mandatory-update-gate"));
        EXPECT_TRUE(names().contains("Nút phía dưới"));
        fixture.reset();
        ProviderContainer::setGlobal(nullptr);
    }
}

TEST_F(UpdateGateViewTest, ScreensOfBothOverlaysOnEveryLayout) {
    struct Case {
        DeviceKind kind;
        QSize size;
        const char* name;
    };
    for (const Case& c : {Case{DeviceKind::phone, {390, 844}, "phone"}, Case{DeviceKind::tv, {1280, 720}, "tv"}}) {
        for (bool mandatory : {false, true}) {
            const ReleaseInfo release = sampleRelease(mandatory);
            show(mandatory ? UpdateStatus{UpdateMandatory{release}} : UpdateStatus{UpdateOptional{release}}, c.kind,
                 c.size);
            ASSERT_TRUE(kxtest::runUntil(
                [&] { return shown(mandatory ? "mandatory-update-gate" : "optional-update-prompt"); }));
            fixture->grab(QStringLiteral("update_gate_%1_%2.png").arg(mandatory ? "mandatory" : "optional", c.name));
            fixture.reset();
            ProviderContainer::setGlobal(nullptr);
        }
    }
}

class AppUpdateScreenViewTest : public UpdateGateViewTest {
protected:
    void showPage(DeviceKind kind = DeviceKind::desktop, QSize size = {1280, 800}) {
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            deviceKindProvider.overrideWithValue(kind),
            isTabletProvider.overrideWithValue(false),
            updateCheckerProvider.overrideWithValue(
                std::make_shared<UpdateChecker>(std::make_shared<ReleaseRepository>(client), db)),
        });
        ProviderContainer::setGlobal(container.get());
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/update/AppUpdateScreen.qml"))))
            << fixture->errors().toStdString();
    }
    AppUpdateScreenState* page() {
        return qobject_cast<AppUpdateScreenState*>(fixture->root()->property("screen").value<QObject*>());
    }
    QString textOf(const char* name) {
        QQuickItem* item = fixture->find(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    }
    void closePage() {
        fixture.reset();
        ProviderContainer::setGlobal(nullptr);
    }
};

TEST_F(AppUpdateScreenViewTest, AnOptionalReleaseShowsItsCardAndSkippingTurnsItIntoANoticeForThisVisit) {
    showPage();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-card"); }));
    EXPECT_EQ(textOf("update-installed-version"), "0.1.0 (bản dựng 1)");
    EXPECT_EQ(textOf("update-title"), "Có bản mới 1.4.0");
    EXPECT_TRUE(textOf("update-subtitle").endsWith(" · cập nhật trong vài giây"));
    EXPECT_TRUE(textOf("update-subtitle").contains("MB"));
    EXPECT_TRUE(shown("update-skip"));
    EXPECT_FALSE(shown("update-later"));
    fixture->settle();
    fixture->grab(QStringLiteral("update_page_desktop.png"));

    page()->skip();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-notice") && !shown("update-card"); }));
    EXPECT_EQ(page()->noticeText(), "Đã bỏ qua bản 1.4.0. Có bản mới hơn thì sẽ báo lại.");
    closePage();

    // The page's check offers the skipped build again on the next visit.
    showPage();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-card"); }));
}

// "Kiểm tra cập nhật" with nothing new: the notice turns to the spinner and "Đang kiểm
// tra bản mới…" long enough to be seen, the button is busy, and then the notice says the
// app is up to date; both texts are announced.
TEST_F(AppUpdateScreenViewTest, CheckingAgainShowsItRunsAndThenThatNothingIsNew) {
    const QJsonObject current{{"platform", "macos"}, {"releasePlatform", "macos"}, {"version", "0.1.0"},
                              {"buildNumber", 1}, {"url", base + "/releases/korvanta-0.1.0.deb"},
                              {"sha256", QString(64, u'b')}, {"sizeBytes", 10}, {"updateAvailable", false},
                              {"mandatory", false}};
    service->script("GET", "/api/v1/releases/latest", devservice::DevReply::json(current));
    showPage();
    ASSERT_TRUE(kxtest::runUntil([&] { return page()->status() == AppUpdateScreenState::Latest; }));
    EXPECT_EQ(textOf("update-notice-text"), "Bạn đang dùng bản mới nhất");
    const qsizetype asked = service->requestsTo("/api/v1/releases/latest").size();

    QAccessibleInterface* check = QAccessible::queryAccessibleInterface(fixture->find("update-check"));
    ASSERT_TRUE(check && check->actionInterface());
    check->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QElapsedTimer since;
    since.start();
    EXPECT_EQ(page()->status(), AppUpdateScreenState::Checking);
    EXPECT_EQ(textOf("update-notice-text"), "Đang kiểm tra bản mới…");
    EXPECT_TRUE(shown("update-notice-spinner"));
    EXPECT_TRUE(fixture->find("update-check")->property("loading").toBool());
    EXPECT_FALSE(page()->checkEnabled());
    fixture->settle();
    fixture->grab(QStringLiteral("update_page_checking.png"));

    ASSERT_TRUE(kxtest::runUntil([&] { return page()->status() == AppUpdateScreenState::Latest; }));
    EXPECT_GE(since.elapsed(), 600);
    EXPECT_EQ(service->requestsTo("/api/v1/releases/latest").size(), asked + 1);
    EXPECT_EQ(textOf("update-notice-text"), "Bạn đang dùng bản mới nhất");
    EXPECT_FALSE(shown("update-notice-spinner"));
    EXPECT_TRUE(page()->checkEnabled());
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(fixture->find("update-notice-text"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->role(), QAccessible::AlertMessage);
    EXPECT_EQ(notice->text(QAccessible::Name), "Bạn đang dùng bản mới nhất");
    fixture->settle();
    fixture->grab(QStringLiteral("update_page_latest.png"));
}

TEST_F(AppUpdateScreenViewTest, AFailedSkipLeavesTheCardAsItWas) {
    showPage();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-card"); }));
    db->close();
    page()->skip();
    kxtest::runFor(300);
    EXPECT_TRUE(shown("update-card"));
    EXPECT_FALSE(shown("update-notice"));
    EXPECT_EQ(page()->status(), AppUpdateScreenState::Card);
}

// What the service wrote (version, notes) and the outcome's message show as plain text;
// the message is an alert that screen readers read as it appears.
TEST_F(AppUpdateScreenViewTest, ServiceTextsArePlainAndTheMessageIsAnnounced) {
    showPage();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-card"); }));
    const QString message = QStringLiteral("Tải chưa xong: <b>Máy chủ trả mã 404</b>. Thử tải lại.");
    container->notifier(updateDownloadProvider)
        .setState(UpdateDownloadState{UpdatePhase::error, std::nullopt, std::nullopt, message, true});
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-message"); }));
    for (const char* name : {"update-title", "update-subtitle", "update-notes-text", "update-message"}) {
        QQuickItem* item = fixture->find(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->property("textFormat").toInt(), int(Qt::PlainText)) << name;
    }
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(fixture->find("update-message"));
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), QAccessible::AlertMessage);
    EXPECT_EQ(announced->text(QAccessible::Name), message);
    EXPECT_TRUE(names().contains(message));

    page()->skip();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-notice"); }));
    EXPECT_EQ(fixture->find("update-notice-text")->property("textFormat").toInt(), int(Qt::PlainText));
}

TEST_F(AppUpdateScreenViewTest, WithoutTheServiceTheFailureViewAsksAgain) {
    goOffline();
    showPage();
    ASSERT_TRUE(kxtest::runUntil([&] { return page()->status() == AppUpdateScreenState::Failed; }, 30000));
    EXPECT_EQ(page()->failureTitle(), "Không có kết nối mạng");
    EXPECT_EQ(page()->failureMessage(), "Kiểm tra mạng rồi thử lại.");
    EXPECT_TRUE(shown("update-failure"));
    fixture->settle();
    fixture->grab(QStringLiteral("update_card_error.png"));
    base = service->origin();
    page()->check();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-card"); }, 30000));
}

TEST_F(AppUpdateScreenViewTest, WhileDownloadingTheCheckIsDisabledAndOnlyCancelShows) {
    showPage();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-card"); }));
    container->notifier(updateDownloadProvider)
        .setState(UpdateDownloadState{UpdatePhase::downloading, UpdateProgress{1024 * 1024, 3 * 1024 * 1024}});
    kxtest::runFor(50);
    EXPECT_FALSE(page()->checkEnabled());
    EXPECT_TRUE(shown("update-cancel"));
    EXPECT_FALSE(shown("update-skip"));
    EXPECT_EQ(textOf("update-progress-text"), "Đang tải bản mới · 33%");
    fixture->settle();
    fixture->grab(QStringLiteral("update_card_downloading.png"));

    const QString file = QStringLiteral("/home/u/Downloads/korvanta-1.4.0.deb");
    const QString command = QStringLiteral("sudo apt install ") + file;
    UpdateDownloadState opened{UpdatePhase::ready, std::nullopt, file,
                               QStringLiteral("Đã mở file cài trong trình cài gói. Bấm cài đặt trong cửa sổ vừa hiện, "
                                              "rồi thoát và mở lại app.\nKhông thấy cửa sổ nào? File cài: ") +
                                   file + QStringLiteral("\nCài bằng lệnh này trong Terminal, rồi thoát và mở lại app:\n") +
                                   command,
                               false};
    opened.installCommand = command;
    container->notifier(updateDownloadProvider).setState(opened);
    kxtest::runFor(50);
    EXPECT_TRUE(page()->checkEnabled());
    EXPECT_TRUE(shown("update-open-folder"));
    EXPECT_TRUE(shown("update-message"));
    EXPECT_TRUE(shown("update-copy-command"));
    fixture->settle();
    fixture->grab(QStringLiteral("update_card_ready_opened.png"));

    container->notifier(updateDownloadProvider)
        .setState(UpdateDownloadState{UpdatePhase::ready, std::nullopt, file,
                                      QStringLiteral("Đã cài xong bản 1.4.0. Thoát rồi mở lại app để dùng bản mới."),
                                      false});
    kxtest::runFor(50);
    EXPECT_FALSE(shown("update-copy-command"));
    const QColor colour = fixture->find("update-message")->property("color").value<QColor>();
    EXPECT_GT(colour.green(), colour.red()) << colour.name().toStdString();
    fixture->settle();
    fixture->grab(QStringLiteral("update_card_ready_installed.png"));
}

// Keys only, as with a remote: the page opens with focus on a control, and the arrows
// walk the top bar's back, the card's buttons and "Kiểm tra cập nhật".
TEST_F(AppUpdateScreenViewTest, OnTvTheRemoteReachesEveryControl) {
    showPage(DeviceKind::tv, {1280, 720});
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("update-primary"); }));
    fixture->settle();
    const auto focused = [&] {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    };
    QStringList walked{focused()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(&fixture->view(), Qt::Key_Down);
        kxtest::runFor(20);
        walked << focused();
    }
    EXPECT_TRUE(walked.contains("update-primary")) << walked.join(", ").toStdString();
    EXPECT_TRUE(walked.contains("update-skip")) << walked.join(", ").toStdString();
    EXPECT_EQ(walked.last(), "update-check") << walked.join(", ").toStdString();
    QTest::keyClick(&fixture->view(), Qt::Key_Up);
    kxtest::runFor(20);
    EXPECT_EQ(focused(), "update-skip");
}

TEST_F(AppUpdateScreenViewTest, ScreensOnPhoneAndTv) {
    struct Case {
        DeviceKind kind;
        QSize size;
        const char* name;
    };
    for (const Case& c : {Case{DeviceKind::phone, {390, 844}, "phone"}, Case{DeviceKind::tv, {1280, 720}, "tv"}}) {
        showPage(c.kind, c.size);
        // The sample data has a TV release but none for phones.
        ASSERT_TRUE(kxtest::runUntil([&] { return page()->status() != AppUpdateScreenState::Checking; }));
        EXPECT_TRUE(shown("update-top-bar"));
        fixture->settle();
        fixture->grab(QStringLiteral("update_page_%1.png").arg(c.name));
        closePage();
    }
}

}  // namespace
