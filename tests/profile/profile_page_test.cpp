// The profile page on phone and desktop against the stand-in service through the real
// session controller and router: saving the display name (unchanged, new, refused), the
// avatar change with a fake picker (uploaded, refused, cancelled), another user signing
// in while the page is open, the offline state and the loading skeleton.
#include "../auth/auth_repository_fixture.h"
#include "core/netquality/network_info_providers.h"
#include "core/network/token_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/me_repository.h"
#include "device_scope.h"
#include "features/account/profile/avatar_image.h"
#include "features/account/profile/profile_view_state.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "steady_network.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"
#include "ui/snack_bar_messenger.h"

#include <QBuffer>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

using kxtest::await;
using devservice::DevReply;

// These are full request paths, as requestsTo() and script() take them. log() cuts off "/api/v1"
// and lists the same routes as "/me" and "/me/avatar".
const QString mePath = QStringLiteral("/api/v1/me");
const QString avatarPath = QStringLiteral("/api/v1/me/avatar");

// Answers the bytes it is given next, or a cancel when there are none.
class FakeAvatarPicker : public kx::AvatarPicker {
public:
    // Finishes without suspending, so any busy time a test sees comes from the page's own work and
    // the upload. The bytes in next are not used up: a later pick returns them again until the
    // test changes them.
    QCoro::Task<std::optional<kx::PickedImage>> pick(QQuickItem*) override {
        // Counted before the cancel check, so a test can tell a cancelled pick from a click that
        // never reached the picker.
        ++calls;
        if (!next)
            co_return std::nullopt;
        co_return kx::PickedImage{*next};
    }
    std::optional<QByteArray> next;
    int calls = 0;
};

// The signed-in value the page sees, set by the test.
class ShownSession : public kx::Notifier<std::optional<kx::SignedIn>> {
public:
    // Starts with nobody signed in, which is the state the skeleton test needs when the page
    // opens.
    std::optional<kx::SignedIn> build(kx::Ref&) override { return std::nullopt; }
    void set(std::optional<kx::SignedIn> value) { setState(std::move(value)); }
};
// Kept at namespace scope so that the override in open() can watch it from a lambda without
// captures.
const kx::NotifierProvider<ShownSession> shownSessionProvider(QStringLiteral("test.shownSessionProvider"));

// Encodes a real JPEG of one flat colour, so the page has a picture it can decode. The upload test
// relies on the format: it expects a PNG in the request, which shows that the picked bytes were
// converted first.
QByteArray profilePhoto(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 90);
    return bytes;
}

// Adds a provider scope and a QML window to the repository fixture, whose service, api, tokens and
// repository are shared with the page. A test calls open() before any helper that reads scope or
// fixture, because both are null until then.
class ProfilePageTest : public kxtest::AuthRepositoryTest {
protected:
    void SetUp() override {
        AuthRepositoryTest::SetUp();
        ASSERT_TRUE(m_tmp.isValid());
        // Moves the standard paths to Qt's test locations, so the run does not touch the user's
        // own app data.
        QStandardPaths::setTestModeEnabled(true);
        // Has to come before open(), which waits for the session controller to report a signed-in
        // user.
        signIn();
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        db = kx::AppDatabase::open(folders);
        picker = std::make_shared<FakeAvatarPicker>();
    }

    // The window goes first, while the providers its QML reads still exist, then the scope, and
    // last the base fixture whose service and repository both of them use.
    void TearDown() override {
        fixture.reset();
        scope.reset();
        AuthRepositoryTest::TearDown();
    }

    // Opens "/ho-so" in a window of that size. With `ownSession` the page sees the
    // signed-in value the test sets (none at first) instead of the controller's.
    void open(kx::DeviceKind kind, QSize size, bool ownSession = false) {
        kx::applyAppFont();
        // The page gets the same objects the test holds. Requests therefore end up in the
        // service's log, and a change to picker->next is seen by the next click.
        std::vector<kx::Override> overrides{
            kx::apiClientProvider.overrideWithValue(api),
            kx::tokenStoreProvider.overrideWithValue(tokens),
            kx::authRepositoryProvider.overrideWithValue(repository),
            kx::appDatabaseProvider.overrideWithValue(db),
            kx::deviceIdentityProvider.overrideWithValue(thisDevice()),
            kx::networkInfoSourceProvider.overrideWithValue(std::make_shared<kxtest::SteadyNetwork>()),
            kx::avatarPickerProvider.overrideWithValue(std::shared_ptr<kx::AvatarPicker>(picker)),
        };
        // Watching, and not just reading, lets each later set() in the test reach the open page.
        // The session controller itself is not replaced, so it still runs and sends requests
        // behind the shown value.
        if (ownSession)
            overrides.push_back(kx::signedInProvider.overrideWith(
                [](kx::Ref& ref) { return ref.watch(shownSessionProvider); }));
        scope = std::make_unique<kxtest::DeviceScope>(kind, false, std::move(overrides));
        // Waits for the controller to settle before any QML loads, also with ownSession, so the
        // page does not start in the middle of the sign-in.
        ASSERT_TRUE(kxtest::runUntil([&] {
            const auto session = scope->container().read(kx::sessionControllerProvider);
            return session.hasValue() && std::holds_alternative<kx::SignedIn>(session.value());
        }));
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "ProfileAppFrame.qml"))) << fixture->errors().toStdString();
        router().go(QStringLiteral("/ho-so"));
        // state() stays null until the router has put the profile screen into the window.
        ASSERT_TRUE(kxtest::runUntil([&] { return state() != nullptr; }));
        // With ownSession nobody is signed in yet, so the page stays on its skeleton and waiting
        // for the content would run into the timeout.
        if (!ownSession)
            ASSERT_TRUE(kxtest::runUntil([&] { return state()->bodyView() == u"content"; }));
        // Drops the requests made by signing in and loading, so a test that checks the log sees
        // what it caused itself.
        service->clearLog();
    }

    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    // Looks the screen up on every call instead of keeping a pointer, and returns null while there
    // is no profile screen.
    kx::ProfileViewState* state() const {
        QQuickItem* screen = fixture->find("profile-screen");
        return screen ? qobject_cast<kx::ProfileViewState*>(screen->property("profileState").value<QObject*>()) : nullptr;
    }
    // Reads through signedInProvider, so with ownSession this is the value the test has set and
    // not the controller's.
    std::optional<kx::SignedIn> session() { return scope->container().read(kx::signedInProvider); }
    // Gives null when no visible item has that name, which is how the tests check that something
    // is not on the page.
    QQuickItem* shown(const QString& name) { return kxtest::visibleInWindow(fixture->view(), name); }
    // Settles first and then waits for the item, because the page may still be building it or
    // changing its layout. A missing item fails with its name.
    void click(const QString& name) {
        fixture->settle();
        QQuickItem* item = nullptr;
        ASSERT_TRUE(kxtest::runUntil([&] { return (item = shown(name)) != nullptr; })) << name.toStdString();
        kxtest::clickItem(&fixture->view(), item);
    }
    QString fieldText() { return shown("profile-name")->property("text").toString(); }
    // Types into the name field as a person would: clears it, then key by key.
    void typeName(const QString& text) {
        QQuickItem* field = shown("profile-name");
        ASSERT_TRUE(field);
        // The named item wraps the real text input, and it is the input that needs the focus for
        // the key events to arrive. The focus stays there, so pressDone() can follow directly.
        QQuickItem* input = field->property("input").value<QQuickItem*>();
        input->forceActiveFocus();
        // Selecting all and deleting clears the old name, so the typed text replaces it instead of
        // being added to it.
        QTest::keyClick(&fixture->view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&fixture->view(), Qt::Key_Backspace);
        for (const QChar letter : text) {
            // The letter travels as the event's text with an unknown key code, because letters
            // such as "Â" cannot be passed to keyClick as a plain char.
            QTest::sendKeyEvent(QTest::Press, &fixture->view(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, &fixture->view(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
        }
    }
    void pressDone() { QTest::keyClick(&fixture->view(), Qt::Key_Return); }
    kx::SnackBarMessenger* snacks() const { return qobject_cast<kx::SnackBarMessenger*>(fixture->find("kx-snack-host")); }
    // Checks both that a message is showing and what it says, so an earlier message does not
    // count. The 10 seconds leave room for the upload that is delayed by 1500 ms.
    bool snackReads(const QString& expected) {
        return kxtest::runUntil([&] { return snacks()->showing() && snacks()->text() == expected; }, 10000);
    }
    // The profile's own requests ("PATCH /me", …); other pages' loads left out.
    QStringList log() const {
        QStringList lines;
        for (const devservice::DevRequest& request : service->requestLog()) {
            // "/api/v1/me/avatar" becomes "/me/avatar" and is listed, while "/api/v1/auth/me"
            // becomes "/auth/me" and is left out, because it does not start with "/me".
            const QString path = request.rawPath.mid(QStringLiteral("/api/v1").size());
            if (path.startsWith(u"/me"))
                lines << QString::fromLatin1(request.method) + u' ' + path;
        }
        return lines;
    }
    // Fills in just the user. An empty id gives the value the page treats as offline, and two
    // calls with one id but different names stand for a rename.
    kx::SignedIn sessionWith(const QString& id, const QString& name) {
        kx::SignedIn in;
        in.user = kx::AppUser{.id = id, .name = name, .email = id + "@korvanta.test"};
        return in;
    }

    std::shared_ptr<kx::AppDatabase> db;
    // Shared with the page through the provider override, so the test can choose the next pick
    // while the window is open.
    std::shared_ptr<FakeAvatarPicker> picker;
    std::unique_ptr<kxtest::DeviceScope> scope;
    // Declared after scope, so the window is also destroyed before it when members go in reverse
    // order.
    std::unique_ptr<kxtest::QmlViewFixture> fixture;

private:
    QTemporaryDir m_tmp;
};

// Covers the phone layout, which holds the form for the current password; the desktop test below
// checks that it is missing there. The name, initials and email come from the user signed in by
// the base fixture.
TEST_F(ProfilePageTest, PhoneShowsTheUserAndTrailingSpacesSaveNothing) {
    open(kx::DeviceKind::phone, QSize(390, 844));
    fixture->settle();
    EXPECT_EQ(fieldText(), "Lâm Phong");
    EXPECT_EQ(shown("profile-initials")->property("text").toString(), "LP");
    EXPECT_EQ(shown("profile-email-value")->property("text").toString(), "lamphong@korvanta.test");
    EXPECT_TRUE(shown("chpw-current"));
    EXPECT_FALSE(shown("chpw-confirm")) << "no repeat field on this page";
    QQuickItem* link = shown("profile-security-link");
    ASSERT_TRUE(link);
    EXPECT_EQ(kxtest::accessibleName(link), "Đổi câu hỏi bí mật");
    QQuickItem* save = shown("profile-save");
    ASSERT_TRUE(save);
    EXPECT_EQ(kxtest::accessibleName(save), "Lưu tên hiển thị");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(kxtest::accessibleName(shown("profile-change-avatar")), "Đổi ảnh đại diện");
    EXPECT_EQ(kxtest::accessibleName(shown("profile-avatar")), "Ảnh đại diện");
    fixture->grab("profile_phone.png");

    // The field keeps the spaces as typed, but the name without them equals the saved one. The
    // page is therefore not dirty and the button stays off.
    typeName("Lâm Phong   ");
    EXPECT_EQ(state()->fieldText(), "Lâm Phong   ");
    EXPECT_FALSE(state()->dirty());
    EXPECT_FALSE(save->isEnabled());
    // Return is a second way to save besides the button, so it has to respect the unchanged name
    // as well.
    pressDone();
    // Nothing happening cannot be waited for, so the loop runs for 300 ms to give a wrongly sent
    // request time to reach the log.
    kxtest::runFor(300);
    EXPECT_EQ(log(), QStringList());
    EXPECT_FALSE(snacks()->showing());

    // One letter differs from the saved name, which is enough to enable the button. The length is
    // judged on saving, and that is when the error appears.
    typeName("A");
    EXPECT_TRUE(save->isEnabled());
    click("profile-save");
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->nameError() == u"Tên cần từ 2 đến 40 ký tự."; }));
    typeName("An");
    EXPECT_EQ(state()->nameError(), "") << "typing clears the error";

    click("profile-security-link");
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == u"/bao-mat"; }));
}

TEST_F(ProfilePageTest, NewNameIsPatchedAppliedAndToldRefusedNameKeepsTheText) {
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    // The extra spaces are cleaned before sending: the request, the session and the field all have
    // to end up with "Phong Lâm".
    typeName("  Phong   Lâm ");
    click("profile-save");
    ASSERT_TRUE(snackReads("Đã lưu tên hiển thị."));
    EXPECT_EQ(log(), QStringList({"PATCH /me"}));
    EXPECT_EQ(service->requestsTo(mePath).first().jsonBody(), QJsonObject({{"name", "Phong Lâm"}}));
    EXPECT_EQ(session()->user.name, "Phong Lâm");
    // The field takes over the cleaned name, so typed and saved text agree again and the button
    // turns off.
    EXPECT_EQ(fieldText(), "Phong Lâm");
    EXPECT_FALSE(state()->saving());
    EXPECT_FALSE(shown("profile-save")->isEnabled());

    service->clearLog();
    typeName("Quản trị viên");
    pressDone();
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return state()->nameError() == u"Tên có từ không phù hợp, hãy chọn tên khác."; }));
    // A refusal changes neither the typed text nor the session, so the user can correct the name
    // instead of typing it again.
    EXPECT_EQ(fieldText(), "Quản trị viên");
    EXPECT_EQ(session()->user.name, "Phong Lâm");
    EXPECT_TRUE(shown("profile-save")->isEnabled()) << "the refused name can be changed and sent again";
}

// The name and the picture are saved through the /me routes but read back through /auth/me. The
// test therefore shows that the service stored them, and not just that the page changed its local
// session.
TEST_F(ProfilePageTest, ASavedNameAndPictureStayWhenTheSessionIsReadAgain) {
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    typeName("Phong Lâm");
    click("profile-save");
    ASSERT_TRUE(snackReads("Đã lưu tên hiển thị."));
    picker->next = profilePhoto(64, 64);
    click("profile-change-avatar");
    ASSERT_TRUE(snackReads("Đã đổi ảnh đại diện."));
    const QString picture = session()->user.avatar;
    // Without this check, an empty address before and after would let the comparison below pass
    // for no reason.
    ASSERT_FALSE(picture.isEmpty());

    // The app asks the sign-in routes who is signed in and takes their answer.
    service->clearLog();
    await(scope->container().notifier(kx::sessionControllerProvider).revalidate());
    // Confirms that the session was really asked for again, so the values below are not simply the
    // ones held before.
    EXPECT_EQ(service->requestsTo(QStringLiteral("/api/v1/auth/me")).size(), 1);
    EXPECT_EQ(session()->user.name, "Phong Lâm");
    EXPECT_EQ(session()->user.avatar, picture);
    fixture->settle();
    EXPECT_EQ(fieldText(), "Phong Lâm");
}

TEST_F(ProfilePageTest, AvatarUploadShowsThePreviewUnderTheSpinnerThenTheAddress) {
    // A first picture through the real route gives an address the stand-in serves.
    kx::MeRepository me(api);
    // Runs before open(), which clears the log, so the first request to the avatar route found
    // below is the page's own upload.
    const QString stored = await(me.uploadAvatar(profilePhoto(2, 2)));
    open(kx::DeviceKind::phone, QSize(390, 844));
    DevReply slow = DevReply::json(QJsonObject{{"avatar", stored}});
    // The delay keeps the upload in flight long enough to check the preview and the spinner and to
    // take the picture of the page.
    slow.delayMs = 1500;
    service->script("POST", avatarPath, slow, 1);
    picker->next = profilePhoto(3000, 2000);
    click("profile-change-avatar");
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->hasPreview(); }));
    EXPECT_TRUE(state()->avatarBusy());
    EXPECT_TRUE(shown("profile-avatar-busy"));
    EXPECT_TRUE(shown("profile-avatar-preview"));
    fixture->grab("profile_phone_uploading.png");

    ASSERT_TRUE(snackReads("Đã đổi ảnh đại diện."));
    const devservice::DevRequest upload = service->requestsTo(avatarPath).first();
    EXPECT_TRUE(upload.header("content-type").startsWith("multipart/form-data"));
    EXPECT_TRUE(upload.body.contains("name=\"file\""));
    // The length is given as 12 bytes: four for the blank line that ends the part's headers and
    // eight for the PNG signature. Matching them together shows that the signature opens the
    // part's content and does not just occur somewhere in the body.
    EXPECT_TRUE(upload.body.contains(QByteArray("\r\n\r\n\x89PNG\r\n\x1A\n", 12))) << "the part holds a PNG";
    EXPECT_EQ(session()->user.avatar, stored);
    EXPECT_FALSE(state()->hasPreview()) << "the picture now comes from its address";
    EXPECT_FALSE(state()->avatarBusy());
    EXPECT_TRUE(shown("profile-avatar-image"));
    EXPECT_FALSE(shown("profile-avatar-busy"));
}

TEST_F(ProfilePageTest, RefusedUploadDropsThePreviewAndCancelSaysNothing) {
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    picker->next = std::nullopt;
    click("profile-change-avatar");
    // The busy flag is also false before the click takes effect, so the call count is needed to
    // know that the pick has happened.
    ASSERT_TRUE(kxtest::runUntil([&] { return picker->calls == 1 && !state()->avatarBusy(); }));
    EXPECT_EQ(state()->avatarError(), "");
    EXPECT_FALSE(snacks()->showing());
    EXPECT_EQ(log(), QStringList());

    // The reply is scripted for one request. Its 600 seconds become 10 minutes in the text, and
    // the service's own message is not shown.
    service->script("POST", avatarPath,
                    DevReply::error(429, "RATE_LIMITED", "Chậm lại.", QJsonObject{{"retryAfterSec", 600}}), 1);
    picker->next = profilePhoto(800, 600);
    click("profile-change-avatar");
    ASSERT_TRUE(kxtest::runUntil([&] { return !state()->avatarError().isEmpty(); }));
    EXPECT_EQ(state()->avatarError(), "Bạn đổi ảnh quá nhiều lần (tối đa 5 lần mỗi giờ). Thử lại sau 10 phút.");
    EXPECT_FALSE(state()->hasPreview());
    EXPECT_FALSE(state()->avatarBusy());
    EXPECT_EQ(session()->user.avatar, "");
    fixture->settle();
    EXPECT_TRUE(shown("profile-avatar-error"));
    // With the preview dropped and no stored picture, the avatar falls back to the initials.
    EXPECT_TRUE(shown("profile-initials"));

    // These bytes are not one of the accepted picture formats. The expected text differs from the
    // rate limit error still on the page, so the wait ends only when the second attempt has been
    // answered.
    picker->next = QByteArray("GIF89a-not-taken");
    click("profile-change-avatar");
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->avatarError() == u"Chỉ nhận ảnh JPEG, PNG hoặc WebP."; }));
}

// Drives the page through its states by setting the session directly: nobody gives the skeleton, a
// user without an id the offline view, and a user with an id the form.
TEST_F(ProfilePageTest, SkeletonOfflineAndAnotherUserWhileOpen) {
    open(kx::DeviceKind::desktop, QSize(1280, 800), true);
    fixture->settle();
    EXPECT_EQ(state()->bodyView(), "loading");
    QQuickItem* loading = shown("profile-loading");
    ASSERT_TRUE(loading);
    EXPECT_EQ(kxtest::accessibleName(loading), "Đang tải hồ sơ");
    fixture->grab("profile_desktop_skeleton.png");

    auto& shownSession = scope->container().notifier(shownSessionProvider);
    kx::SignedIn offline = sessionWith("", "");
    shownSession.set(offline);
    fixture->settle();
    ASSERT_TRUE(shown("profile-offline"));
    EXPECT_EQ(kxtest::accessibleName(shown("profile-offline")), "Bạn đang ngoại tuyến. Kết nối mạng để xem và sửa hồ sơ.");
    fixture->grab("profile_desktop_offline.png");
    service->clearLog();
    click("kx-error-retry");
    // The retry reaches the service because the real session controller still stands behind the
    // overridden value. What the page shows does not change until the test sets the next session.
    ASSERT_TRUE(kxtest::runUntil([&] { return !sentTo("/auth/me").isEmpty(); })) << "the session checks again";

    shownSession.set(sessionWith("u-1", "Người Một"));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("profile-name") && fieldText() == u"Người Một"; }));
    // Leaves unsaved text in the field, so the two changes below can be told apart: a new name
    // under the same id keeps it, and a new id replaces it.
    typeName("Đang gõ dở");
    shownSession.set(sessionWith("u-1", "Người Một Đổi"));
    fixture->settle();
    EXPECT_EQ(fieldText(), "Đang gõ dở") << "the same user renamed leaves the typing alone";
    // The id decides here: what one user was typing must not stay in the form of the next one.
    shownSession.set(sessionWith("u-2", "Người Hai"));
    ASSERT_TRUE(kxtest::runUntil([&] { return fieldText() == u"Người Hai"; }));
    EXPECT_EQ(shown("profile-initials")->property("text").toString(), "NH");
}

TEST_F(ProfilePageTest, DesktopPutsTheAvatarBesideTheFormFrom704Wide) {
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    fixture->settle();
    QQuickItem* avatarBlock = shown("profile-avatar-block");
    QQuickItem* form = shown("profile-form-column");
    ASSERT_TRUE(avatarBlock && form);
    EXPECT_EQ(avatarBlock->width(), 300);
    EXPECT_EQ(form->width(), 560);
    // The form starts 324 to the right: the 300 of the avatar block plus a gap of 24.
    EXPECT_EQ(form->x() - avatarBlock->x(), 324);
    EXPECT_EQ(kxtest::accessibleName(shown("profile-security-link")), "Đổi mật khẩu, câu hỏi bí mật");
    EXPECT_FALSE(shown("chpw-current")) << "the desktop page has no password form";
    fixture->grab("profile_desktop.png");

    // Narrower, still the desktop layout: the frame's body is under 704 wide.
    fixture->view().resize(900, 800);
    fixture->settle();
    ASSERT_TRUE(shown("profile-desktop-view"));
    // Both items are looked up again, so the checks do not depend on pointers taken in the wide
    // layout.
    avatarBlock = shown("profile-avatar-block");
    form = shown("profile-form-column");
    ASSERT_TRUE(avatarBlock && form);
    // The window is 900 wide, so this confirms that the frame leaves the page less than 704 before
    // the stacking is judged.
    EXPECT_LT(avatarBlock->parentItem()->width(), 704);
    EXPECT_GE(form->y(), avatarBlock->y() + avatarBlock->height()) << "stacked below 704";
    fixture->grab("profile_desktop_stacked.png");
}

}  // namespace
