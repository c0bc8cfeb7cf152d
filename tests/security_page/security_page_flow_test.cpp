// The security page over the real session and the stand-in service: the security
// question is saved with the password as proof and reloaded; a load failure waits for
// "Thử lại"; asking for the account's deletion confirms first, signs out, and the next
// sign-in offers to cancel it. The request log tells what was sent, and no log line
// carries a password or an answer.
#include "../auth_steps/auth_step_fixture.h"

#include "devservice/auth_accounts.h"
#include "services/session/account_deletion_api.h"
#include "features/account/security/security_question_info.h"
#include "fixed_time_zone.h"
#include "reader_tree.h"
#include "ui/snack_bar_messenger.h"

#include <QAccessible>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QQuickView>
#include <QTest>

namespace {

using authsteps::samplePassword;

// Default login for openSecurity, and the key the tests use to find the same account in the
// service's own store.
const QString sampleAccount = QStringLiteral("lamphong@korvanta.test");
// Typed as the answer and later searched for in the captured log, so the text has to be one that
// no ordinary log line would contain.
const QString secretAnswer = QStringLiteral("bí-mật-con-mèo");

// Every message the process logs while it lives.
class LogCapture {
public:
    // The line list is static and outlives each capture, so it is emptied before the handler goes
    // in. Otherwise a secret logged during one test could fail the next one.
    LogCapture() {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // Puts the earlier handler back. A capture is a local of the test body, so what the fixture
    // logs while it tears down is no longer collected.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    // Plain substring search, line by line. A longer text that contains the secret counts as a
    // mention too, but a secret split over two messages would not be found.
    static bool mentions(const QString& text) {
        for (const QString& line : s_lines) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

private:
    // Qt takes a bare function pointer here, which is why the handler and the list it fills are
    // static. Messages are kept and not passed on, so they do not reach the usual output while a
    // capture lives.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { s_lines << message; }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

class SecurityPageFlow : public authsteps::AuthStepFlow {
protected:
    // Starts the app, signs in and goes to the page. A failed ASSERT leaves only this helper and
    // not the calling test, so callers follow it with a waitShown assertion of their own before
    // they touch any item.
    void openSecurity(kx::DeviceKind kind = kx::DeviceKind::desktop, QSize size = QSize(1280, 800),
                      const QString& login = sampleAccount) {
        startApp(kind, size);
        ASSERT_EQ(signIn(login), std::nullopt);
        router->go(QStringLiteral("/bao-mat"));
        ASSERT_TRUE(at("/bao-mat"));
        // A snack host in the window, as the app has.
        // The listener reads the messenger that sent, not the member, which the next
        // page's messenger replaces.
        snackHost = new kx::SnackBarMessenger();
        snackHost->setParentItem(view->view().contentItem());
        // The messenger is also the context object, so the connection ends with it. The showing()
        // check keeps out change signals that come while no snack is up, which would add stray
        // texts to the list.
        QObject::connect(snackHost, &kx::SnackBarMessenger::changed, snackHost, [this, host = snackHost] {
            if (host->showing())
                snackTexts << host->text();
        });
    }

    // Types as a person does: the field's text, then its change signal.
    void typeIn(const QString& name, const QString& text) {
        type(name, text);
        ASSERT_TRUE(QMetaObject::invokeMethod(shown(name), "changed", Q_ARG(QString, text)));
    }
    // A missing field gives a text that is neither empty nor a real error, so a check for "no
    // error" cannot pass just because the field is gone. A wait for "not empty" does end on it,
    // and the comparison with the expected text that follows then fails.
    QString errorUnder(const QString& field) {
        QQuickItem* item = shown(field);
        return item ? item->property("errorText").toString() : QStringLiteral("(not shown)");
    }
    // Loads and saves share one path, so loads are all requests to it minus the PUTs. After the
    // first load, a refused save, a good save and the reload that is 4 - 2 = 2. A further method
    // on this path would be counted as a load.
    int questionLoads() const { return int(sentTo("/auth/security-question").size()) - int(bodiesTo("PUT", "/auth/security-question").size()); }
    QQuickItem* inWindow(const char* name) { return kxtest::visibleInWindow(view->view(), QLatin1String(name)); }
    // Answers the open confirmation with its confirm or cancel button.
    void answerConfirm(bool confirm) {
        const char* button = confirm ? "kx-confirm-button" : "kx-cancel-button";
        ASSERT_TRUE(kxtest::runUntil([&] { return inWindow(button) != nullptr; }));
        // The click is part of the condition, so it is repeated on each check for as long as the
        // button is visible, and one that comes too early does no harm. The button is looked up
        // afresh each time because the dialog may have closed in between. Both must be gone before
        // the test goes on.
        ASSERT_TRUE(kxtest::runUntil([&] {
            QQuickItem* item = inWindow(button);
            if (item)
                QTest::mouseClick(&view->view(), Qt::LeftButton, {}, kxtest::centreOf(item));
            return inWindow("kx-confirm-dialog") == nullptr && inWindow(button) == nullptr;
        }));
    }
    QQuickItem* pageItem(const QString& name) { return shown(name); }
    // Raises the picker's change signal with the chosen value: 0 and up are presets, -1 is a
    // question of one's own.
    void choose(int value) { ASSERT_TRUE(QMetaObject::invokeMethod(shown("sq-picker"), "changed", Q_ARG(int, value))); }
    QString save(const QString& file) {
        const QString path = view->grab(file);
        const QString shots = qEnvironmentVariable("KORVANTA_SHOTS_DIR");
        // The picture is always grabbed, but copied to a lasting folder only when the variable
        // names one.
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            // QFile::copy refuses to overwrite, so the picture of an earlier run has to go first.
            QFile::remove(shots + u'/' + file);
            QFile::copy(path, shots + u'/' + file);
        }
        return path;
    }

    kx::SnackBarMessenger* snackHost = nullptr;
    QStringList snackTexts;
};

TEST_F(SecurityPageFlow, SavesTheQuestionWithThePasswordAndReloadsIt) {
    // Set up before the sign-in, so that the password sent there is covered by the log checks at
    // the end as well.
    const LogCapture log;
    openSecurity();
    ASSERT_TRUE(waitShown("sq-answer"));
    EXPECT_EQ(shown("sq-current-question")->property("text").toString(), "Tên con vật nuôi đầu tiên của bạn?");
    EXPECT_EQ(shown("sq-picker")->property("value").toInt(), 0) << "the question in use is the first preset";
    EXPECT_EQ(shown("sq-custom"), nullptr);
    // The baseline for the reload check further down, which expects exactly one more load after
    // the save.
    EXPECT_EQ(questionLoads(), 1);

    // A question of one's own, with spaces around it.
    choose(-1);
    ASSERT_TRUE(waitShown("sq-custom"));
    typeIn("sq-custom", QStringLiteral("  Tên con đường đầu tiên?  "));
    typeIn("sq-answer", secretAnswer);
    // A wrong password comes first, so the refused save is saves[0] below and the accepted one
    // saves[1].
    typeIn("sq-password", QStringLiteral("sai-mat-khau"));
    press("sq-submit");
    ASSERT_TRUE(kxtest::runUntil([&] { return !errorUnder("sq-password").isEmpty(); }));
    EXPECT_EQ(errorUnder("sq-password"), "Mật khẩu hiện tại không đúng.");
    EXPECT_EQ(textOf("sq-answer"), secretAnswer) << "a refused save keeps every field";

    typeIn("sq-password", samplePassword);
    EXPECT_EQ(errorUnder("sq-password"), "") << "typing removes the field's error";
    press("sq-submit");
    ASSERT_TRUE(waitShown("account-notice-ok"));
    EXPECT_EQ(shown("account-notice-ok")->property("message").toString(), "Đã lưu câu hỏi bí mật.");
    const QList<QJsonObject> saves = bodiesTo("PUT", "/auth/security-question");
    ASSERT_EQ(saves.size(), 2);
    // Compares the whole body, so an extra or missing key fails as well. The question was typed
    // with two spaces at each end and must arrive without them.
    EXPECT_EQ(saves[1], (QJsonObject{{"currentPassword", samplePassword},
                                      {"question", "Tên con đường đầu tiên?"},
                                      {"answer", secretAnswer}}));
    EXPECT_EQ(textOf("sq-answer"), "");
    EXPECT_EQ(textOf("sq-password"), "");
    // The count rises when the request reaches the service, before the page has the answer, so the
    // new text needs the second wait below.
    ASSERT_TRUE(kxtest::runUntil([&] { return questionLoads() == 2; }));
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* current = shown("sq-current-question");
        return current && current->property("text").toString() == "Tên con đường đầu tiên?";
    }));
    // The selection follows the reloaded question: one's own, filled in.
    EXPECT_EQ(shown("sq-picker")->property("value").toInt(), -1);
    // The field was last typed with spaces around the question. Seeing it without them shows that
    // the text came from the service and is not what was left from typing.
    EXPECT_EQ(textOf("sq-custom"), "Tên con đường đầu tiên?") << "filled from the reloaded question";

    // Checked last, when the refused save, the good save and the reload have all had their chance
    // to log something.
    EXPECT_FALSE(LogCapture::mentions(secretAnswer));
    EXPECT_FALSE(LogCapture::mentions(samplePassword));
}

TEST_F(SecurityPageFlow, CheckedFirstAndAPresetClearsOnlyTheQuestionError) {
    openSecurity(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(waitShown("sq-answer"));
    choose(-1);
    // Six characters as typed but four once trimmed, below the minimum of five. The answer below
    // is likewise six as typed and two trimmed, below three. Both errors therefore show that the
    // length is taken after trimming.
    typeIn("sq-custom", QStringLiteral(" abcd "));
    typeIn("sq-answer", QStringLiteral("  ab  "));
    press("sq-submit");
    ASSERT_TRUE(kxtest::runUntil([&] { return !errorUnder("sq-custom").isEmpty(); }));
    EXPECT_EQ(errorUnder("sq-custom"), "Câu hỏi cần ít nhất 5 ký tự.");
    EXPECT_EQ(errorUnder("sq-answer"), "Câu trả lời cần ít nhất 3 ký tự.");
    EXPECT_EQ(errorUnder("sq-password"), "Vui lòng nhập mật khẩu hiện tại.");

    // With a preset chosen the own question's error would sit in a notice.
    choose(-1);
    typeIn("sq-custom", QString());
    choose(2);
    EXPECT_EQ(shown("sq-custom"), nullptr);
    EXPECT_EQ(shown("account-notice-error"), nullptr) << "choosing removed the question error";
    EXPECT_EQ(errorUnder("sq-answer"), "Câu trả lời cần ít nhất 3 ký tự.");
    EXPECT_EQ(errorUnder("sq-password"), "Vui lòng nhập mật khẩu hiện tại.");
    // Gives a request sent by mistake time to reach the service. Without the wait the empty list
    // would prove little.
    QTest::qWait(100);
    EXPECT_TRUE(bodiesTo("PUT", "/auth/security-question").isEmpty());
}

TEST_F(SecurityPageFlow, ALoadFailureWaitsForRetry) {
    // Scripted before the page opens, because the page loads the question on opening. The failure
    // is set for one request, so the retry below gets the service's normal answer.
    service->script("GET", "/api/v1/auth/security-question",
                    devservice::DevReply::error(500, "SERVER_ERROR", "Máy chủ đang bảo trì."), 1);
    openSecurity(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(waitShown("sq-error"));
    EXPECT_EQ(shown("sq-error")->property("title").toString(), "Không tải được câu hỏi bí mật");
    EXPECT_EQ(shown("sq-error")->property("message").toString(), "Máy chủ đang bảo trì.");
    // Time for an automatic retry to show itself; the load count must still be 1 after it.
    QTest::qWait(600);
    EXPECT_EQ(questionLoads(), 1) << "no retry of its own";
    QQuickItem* scroller = shown("security-scroller");
    ASSERT_NE(scroller, nullptr);
    scroller->setProperty("contentY", 420);
    save("security_phone_question_error.png");

    press("kx-error-retry");
    ASSERT_TRUE(waitShown("sq-answer"));
    EXPECT_EQ(questionLoads(), 2);
}

TEST_F(SecurityPageFlow, LoadingShowsPlaceholders) {
    devservice::DevReply slow = devservice::DevReply::error(500, "SERVER_ERROR", "Chậm.");
    // Holds the answer back for four seconds, so the page is still loading while the checks and
    // the picture are made. The error it carries is never waited for.
    slow.delayMs = 4000;
    service->script("GET", "/api/v1/auth/security-question", slow, 1);
    openSecurity(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitShown("sq-loading"));
    EXPECT_EQ(kxtest::attached(shown("sq-loading"), "Accessible.name").toString(), "Đang tải câu hỏi bí mật");
    EXPECT_EQ(shown("sq-answer"), nullptr);
    save("security_desktop_question_loading.png");
}

TEST_F(SecurityPageFlow, DeletionAsksThenSignsOutAndTheNextSignInOffersToCancel) {
    const LogCapture log;
    openSecurity(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(waitShown("delete-account-password"));

    // Empty: the field says so, nothing is asked or sent.
    press("delete-account-submit");
    ASSERT_TRUE(kxtest::runUntil([&] { return !errorUnder("delete-account-password").isEmpty(); }));
    EXPECT_EQ(errorUnder("delete-account-password"), "Nhập mật khẩu để xác nhận");
    EXPECT_EQ(inWindow("kx-confirm-dialog"), nullptr);

    // Cancelled: nothing sent, not busy.
    typeIn("delete-account-password", QStringLiteral("sai-mat-khau"));
    EXPECT_EQ(errorUnder("delete-account-password"), "");
    press("delete-account-submit");
    ASSERT_TRUE(kxtest::runUntil([&] { return inWindow("kx-confirm-dialog") != nullptr; }));
    QQuickItem* dialog = inWindow("kx-confirm-dialog");
    EXPECT_EQ(dialog->property("title").toString(), "Xóa tài khoản?");
    // Only the opening is compared; the rest of the message is left open.
    EXPECT_TRUE(dialog->property("message").toString().startsWith("Mọi thiết bị đăng xuất ngay.\n\n"));
    save("security_phone_delete_confirm.png");
    answerConfirm(false);
    QTest::qWait(100);
    EXPECT_TRUE(bodiesTo("POST", "/me/delete-request").isEmpty());
    EXPECT_TRUE(shown("delete-account-password")->isEnabled());
    EXPECT_FALSE(shown("delete-account-submit")->property("loading").toBool());

    // A wrong password: under the field, still signed in, the text kept.
    press("delete-account-submit");
    // The password was not typed again after the cancel, so this sends the text the cancelled
    // dialog left in the field. It is the first request to reach the service.
    answerConfirm(true);
    ASSERT_TRUE(kxtest::runUntil([&] { return !errorUnder("delete-account-password").isEmpty(); }));
    EXPECT_EQ(errorUnder("delete-account-password"), "Mật khẩu không đúng.");
    EXPECT_EQ(shown("account-notice-error"), nullptr);
    EXPECT_EQ(textOf("delete-account-password"), "sai-mat-khau");
    EXPECT_TRUE(signedIn());

    // The password goes as typed, never trimmed: with a space after it, it is refused.
    typeIn("delete-account-password", samplePassword + u' ');
    press("delete-account-submit");
    answerConfirm(true);
    // The second request after the wrong password above, hence index 1 in the next line.
    ASSERT_TRUE(kxtest::runUntil([&] { return bodiesTo("POST", "/me/delete-request").size() == 2; }));
    EXPECT_EQ(bodiesTo("POST", "/me/delete-request")[1].value("password").toString(), samplePassword + u' ');
    // The expected error is the same text as in the step before. Typing had removed that one, so
    // finding it here means the new request was refused.
    ASSERT_TRUE(kxtest::runUntil([&] { return errorUnder("delete-account-password") == "Mật khẩu không đúng."; }));

    typeIn("delete-account-password", samplePassword);
    press("delete-account-submit");
    answerConfirm(true);
    ASSERT_TRUE(kxtest::runUntil([&] { return router->location().startsWith("/dang-nhap"); }))
        << router->location().toStdString();
    EXPECT_FALSE(signedIn());
    ASSERT_FALSE(snackTexts.isEmpty());
    EXPECT_TRUE(snackTexts.first().startsWith("Đã gửi yêu cầu xóa tài khoản. Tài khoản sẽ bị xóa vào ngày "))
        << snackTexts.join(" | ").toStdString();
    // Read from the service's own store, so the page's claim is checked against what was really
    // recorded. The date is used again below for the text of the cancel offer.
    const devservice::DevAccount* account = auth->accounts().find(sampleAccount);
    ASSERT_TRUE(account->deletionScheduledAt.has_value());
    EXPECT_TRUE(auth->accounts().rowsOf(account->id).isEmpty()) << "every session ended";

    // Signing in again offers to cancel, naming the date.
    const kx::ScreenContext screen(view->root(), container.get(), router);
    // Calls the login step directly instead of filling in the login page. The call stays open
    // while its dialog waits for an answer, so it is started here and its end is awaited only
    // after answerConfirm.
    auto outcome = kxtest::startCall(kx::submitLogin(screen, QStringLiteral("/ho-so"), sampleAccount, samplePassword));
    ASSERT_TRUE(kxtest::runUntil([&] { return inWindow("kx-confirm-dialog") != nullptr; }));
    // The service's time is turned into local time before the date is taken, since near midnight
    // the two can fall on different days. The fifth of March is written 05/03 followed by the
    // year.
    const QString expectedDate = account->deletionScheduledAt->toLocalTime().date().toString("dd/MM/yyyy");
    EXPECT_EQ(inWindow("kx-confirm-dialog")->property("message").toString(),
              "Tài khoản đang chờ xóa vào ngày " + expectedDate + ". Hủy yêu cầu để tiếp tục dùng tài khoản này.");
    answerConfirm(false);
    ASSERT_TRUE(kxtest::runUntil([&] { return outcome->done; }));

    // The password sent with a space after it needs no entry of its own: a line holding it would
    // also contain samplePassword.
    for (const QString& secret : {samplePassword, QStringLiteral("sai-mat-khau")})
        EXPECT_FALSE(LogCapture::mentions(secret)) << secret.toStdString();
}

TEST_F(SecurityPageFlow, DeletionRefusalsGoToTheNotice) {
    openSecurity(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitShown("delete-account-password"));
    service->script("POST", "/api/v1/me/delete-request", devservice::DevReply::error(404, "NOT_FOUND", "Không có."), 1);
    typeIn("delete-account-password", samplePassword);
    press("delete-account-submit");
    answerConfirm(true);
    ASSERT_TRUE(waitShown("account-notice-error"));
    EXPECT_EQ(shown("account-notice-error")->property("message").toString(),
              "Máy chủ chưa hỗ trợ xóa tài khoản. Cập nhật lại sau hoặc liên hệ hỗ trợ.");
    EXPECT_EQ(errorUnder("delete-account-password"), "");
    EXPECT_TRUE(signedIn());

    // Out of reach.
    service->setNetworkCut(true);
    typeIn("delete-account-password", samplePassword);
    // Waits until the old notice is gone, so that the one found below must come from the second
    // request. Typing the same password again is enough, because the change signal is sent either
    // way.
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("account-notice-error") == nullptr; })) << "typing clears it";
    press("delete-account-submit");
    answerConfirm(true);
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* notice = shown("account-notice-error");
        // Matches only the start of the message. The limit is longer than elsewhere because the
        // notice comes only once the client has given up on the connection.
        return notice && notice->property("message").toString().startsWith("Không kết nối được máy chủ");
    }, 20000));
    service->setNetworkCut(false);
    EXPECT_EQ(textOf("delete-account-password"), samplePassword);
}

TEST_F(SecurityPageFlow, AdministratorsCannotAskForDeletion) {
    openSecurity(kx::DeviceKind::desktop, QSize(1280, 800), QStringLiteral("quantri@korvanta.test"));
    ASSERT_TRUE(waitShown("delete-account-password"));
    typeIn("delete-account-password", samplePassword);
    press("delete-account-submit");
    // The page asks an administrator to confirm like anyone else; the refusal comes only after
    // that.
    answerConfirm(true);
    ASSERT_TRUE(waitShown("account-notice-error"));
    EXPECT_EQ(shown("account-notice-error")->property("message").toString(),
              "Tài khoản quản trị không xóa được trong app.");
    EXPECT_FALSE(auth->accounts().find("quantri@korvanta.test")->deletionScheduledAt.has_value());
}

TEST_F(SecurityPageFlow, DesktopCardsWrapByWidth) {
    openSecurity(kx::DeviceKind::desktop, QSize(1280, 900));
    ASSERT_TRUE(waitShown("sq-answer"));
    // The window is wider than the page body by the shell and the page padding.
    const int outside = 1280 - int(shown("account-desktop-body")->width());
    struct Case {
        int body;
        qreal card;
        bool deletionOnSecondRow;  // with two in the first
        const char* shot;
    };
    // Two cards of 560 and the gap of 24 need 560 + 24 + 560 = 1144, so the first width just fits
    // two in a row and one pixel less stacks all three. At 500 a card no longer has its full 560
    // and takes the width of the body.
    const Case cases[] = {
        {1144, 560, true, "security_desktop.png"},
        {1143, 560, false, "security_desktop_1143.png"},
        {500, 500, false, nullptr},
    };
    for (const Case& c : cases) {
        // Adds back what the shell and padding take, so the body gets the width of the case. The
        // check on the body's width below confirms that this share did not change with the resize.
        view->view().resize(c.body + outside, 900);
        view->settle();
        QQuickItem* wrap = shown("security-cards");
        if (!wrap && c.body < 560)
            continue;  // the window is narrow enough for the phone layout
        ASSERT_NE(wrap, nullptr) << c.body;
        ASSERT_EQ(int(shown("account-desktop-body")->width()), c.body);
        const QList<QQuickItem*> cards = wrap->childItems();
        ASSERT_EQ(cards.size(), 3);
        for (QQuickItem* card : cards)
            EXPECT_EQ(card->width(), c.card) << c.body;
        if (c.deletionOnSecondRow) {
            EXPECT_EQ(cards[0]->y(), cards[1]->y());
            // The second card starts after the first card and the gap, at 560 + 24 = 584.
            EXPECT_EQ(cards[1]->x(), c.card + 24);
            EXPECT_GT(cards[2]->y(), cards[0]->y());
            EXPECT_EQ(cards[2]->x(), 0);
        } else {
            EXPECT_GT(cards[1]->y(), cards[0]->y());
            EXPECT_GT(cards[2]->y(), cards[1]->y());
            EXPECT_EQ(cards[1]->x(), 0);
        }
        // Desktop: the submit buttons sit at the right.
        EXPECT_LT(shown("sq-submit")->width(), c.card - 64);
        if (c.shot)
            save(c.shot);
    }
}

// A change that fails on a field, by the form's own checks or by the service, puts the
// focus in that field, whose description is now the error, and the error is an alert.
TEST_F(SecurityPageFlow, APasswordChangeErrorTakesTheFocusToTheFieldAtFault) {
    struct Case {
        const char* name;
        QString current, next, confirm;
        const char* field;
        QString error;
    };
    const QString fresh = QStringLiteral("mat-khau-moi-456");
    // The first case has the right current password and a matching repeat, so only the length of
    // "ngan", four characters, can fail. The second passes the form's checks, so it is the service
    // that refuses it.
    const Case cases[] = {
        {"checked", samplePassword, QStringLiteral("ngan"), QStringLiteral("ngan"), "chpw-next", "Mật khẩu cần ít nhất 8 ký tự."},
        {"refused", QStringLiteral("sai-mat-khau-1"), fresh, fresh, "chpw-current", "Mật khẩu hiện tại không đúng."},
    };
    openSecurity(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(waitShown("chpw-submit"));
    // An item can hold the active focus only in an active window, so without this the focus checks
    // below could not pass.
    ASSERT_TRUE(kxtest::activate(view->view()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeIn("chpw-current", c.current);
        typeIn("chpw-next", c.next);
        typeIn("chpw-confirm", c.confirm);
        QQuickItem* submit = shown("chpw-submit");
        ASSERT_NE(submit, nullptr);
        // Starts from the button, so that focus found in the field later must have been moved
        // there by the error.
        submit->forceActiveFocus(Qt::TabFocusReason);
        kxtest::pressKey(&view->view(), Qt::Key_Return);
        ASSERT_TRUE(kxtest::runUntil([&] { return errorUnder(QString::fromLatin1(c.field)) == c.error; }, 10000))
            << errorUnder(QString::fromLatin1(c.field)).toStdString();
        // The focus and the accessible description are checked on the text input inside the field,
        // not on the field around it.
        QQuickItem* input = shown(QString::fromLatin1(c.field))->property("input").value<QQuickItem*>();
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return input->hasActiveFocus(); }))
            << "focus on " << (view->view().activeFocusItem() ? view->view().activeFocusItem()->objectName().toStdString() : "nothing");
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(input);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(QAccessible::Description), c.error);
        EXPECT_TRUE(kxtest::faultTold(QAccessible::queryAccessibleInterface(&view->view()), node, c.error));
    }
}

// While a change sends (the service takes a moment), the focus waits on the busy
// "Đổi mật khẩu", never on the window, whether the change went from the button or from
// the last field's Enter; the outcome then takes it on: a refusal to the field at fault,
// a success leaves it on the button. A change the form's own checks stop goes from the
// field straight to the one at fault.
TEST_F(SecurityPageFlow, APasswordChangeKeepsTheFocusOnItsButtonWhileItSends) {
    struct Case {
        const char* name;
        const char* sentFrom;
        QString current, next;
        bool sends;
        QStringList focusPath;  // every control the focus goes to after the key
    };
    const QString fresh = QStringLiteral("mat-khau-moi-456");
    // The order matters: the second case really changes the password, so samplePassword is no
    // longer right after it. The third sends a wrong password in any case, and the first sends
    // nothing.
    const Case cases[] = {
        {"checked, from the last field", "chpw-confirm", samplePassword, QStringLiteral("ngan"), false, {"chpw-next"}},
        {"done, from the last field", "chpw-confirm", samplePassword, fresh, true, {"chpw-submit"}},
        {"refused, from the button", "chpw-submit", QStringLiteral("sai-mat-khau-1"), fresh, true, {"chpw-current"}},
    };
    openSecurity(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(waitShown("chpw-confirm"));
    ASSERT_TRUE(kxtest::activate(view->view()));
    // The security page's form (the one with the repeat field: the profile page below
    // has one without it).
    QQuickItem* form = shown("chpw-confirm");
    // Climbs from the repeat field to the nearest ancestor that has a formState property; an item
    // without one gives an invalid value.
    while (form && !form->property("formState").isValid())
        form = form->parentItem();
    ASSERT_NE(form, nullptr);
    auto inForm = [&](const QString& name) { return kxtest::findInVisualTree(form, name); };
    auto typeInForm = [&](const QString& name, const QString& text) {
        QQuickItem* field = inForm(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->setProperty("text", text);
        ASSERT_TRUE(QMetaObject::invokeMethod(field, "changed", Q_ARG(QString, text)));
    };
    // The control that holds the focus, by its name: a field's text input stands for
    // its field.
    auto holder = [&]() -> QString {
        // Climbs from the focused item to the first named "chpw-...". With the focus in the text
        // input inside chpw-next this gives "chpw-next".
        for (QQuickItem* at = view->view().activeFocusItem(); at; at = at->parentItem()) {
            if (at->objectName().startsWith(u"chpw-"))
                return at->objectName();
        }
        // Keeps focus on some other item apart from no focus at all, so that a failure message
        // tells which it was.
        return view->view().activeFocusItem() ? QStringLiteral("(elsewhere)") : QStringLiteral("(nothing)");
    };
    // Becomes null if the button is destroyed, so the conditions and the focus listener below can
    // test it before use.
    const QPointer<QQuickItem> submit = inForm(QStringLiteral("chpw-submit"));
    ASSERT_FALSE(submit.isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeInForm(QStringLiteral("chpw-current"), c.current);
        typeInForm(QStringLiteral("chpw-next"), c.next);
        typeInForm(QStringLiteral("chpw-confirm"), c.next);
        QQuickItem* from = inForm(QString::fromLatin1(c.sentFrom));
        // The button has no inner input, so the value is null there and the button itself takes
        // the focus.
        QQuickItem* input = from->property("input").value<QQuickItem*>();
        (input ? input : from)->forceActiveFocus(Qt::TabFocusReason);
        QStringList path;
        QStringList whileBusy;
        const QMetaObject::Connection watch =
            QObject::connect(&view->view(), &QQuickWindow::activeFocusItemChanged, &view->view(), [&] {
                // Repeats of the same name are folded into one, so a move between a field and its
                // own input counts as a single step. The starting control is not in the path,
                // because the focus was set before the listener was connected.
                if (path.isEmpty() || path.last() != holder())
                    path << holder();
                if (submit && submit->property("loading").toBool())
                    whileBusy << holder();
            });
        kxtest::pressKey(&view->view(), Qt::Key_Return);
        if (c.sends) {
            // The busy state has to be seen first. A wait only for its end would succeed at once,
            // before anything was sent.
            ASSERT_TRUE(kxtest::runUntil([&] { return submit && submit->property("loading").toBool(); }, 5000))
                << "focus on " << holder().toStdString();
            EXPECT_EQ(holder(), QStringLiteral("chpw-submit"));
            ASSERT_TRUE(kxtest::runUntil([&] { return submit && !submit->property("loading").toBool(); }, 10000));
        }
        ASSERT_TRUE(kxtest::runUntil([&] { return holder() == c.focusPath.last(); }))
            << "focus on " << holder().toStdString();
        // Lets a late focus change still reach the path, so that focus which lands rightly and
        // then jumps away is caught by the comparison.
        kxtest::runFor(20);
        // The listener holds references to path and whileBusy, which end with this turn of the
        // loop, so it must be gone before the next case.
        QObject::disconnect(watch);
        EXPECT_EQ(path, c.focusPath);
        for (const QString& name : whileBusy)
            EXPECT_EQ(name, QStringLiteral("chpw-submit")) << "while sending";
    }
    // The second case's change is the one that went through; the refusal after it must have left
    // the new password in place.
    EXPECT_TRUE(devservice::devSecretMatches(auth->accounts().find(sampleAccount)->passwordHash, fresh));
}

TEST_F(SecurityPageFlow, PhoneColumnAndTvPlaceholder) {
    openSecurity(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(waitShown("sq-answer"));
    EXPECT_NE(shown("chpw-confirm"), nullptr) << "the full change-password form";
    ASSERT_TRUE(waitShown("sq-submit"));
    QQuickItem* submit = shown("sq-submit");
    // The button must be 390 - 32 - 32 = 326 wide.
    EXPECT_EQ(submit->width(), 390 - 32 - 32) << "across the card on the phone";
    save("security_phone_top.png");
    ASSERT_TRUE(waitShown("security-scroller"));
    QQuickItem* scroller = shown("security-scroller");
    scroller->setProperty("contentY", 620);
    save("security_phone_question.png");
    // Content height minus visible height is the furthest scroll position, which brings the end of
    // the page into the picture.
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    save("security_phone_delete.png");

    // Starts the app again as a television within the same test. The submit and scroller pointers
    // above belong to the phone's page and are not used past this point.
    openSecurity(kx::DeviceKind::tv, QSize(1280, 720));
    ASSERT_TRUE(waitShown("security-tv-page"));
    EXPECT_EQ(shown("sq-answer"), nullptr);
    EXPECT_EQ(shown("delete-account-password"), nullptr);
}

}  // namespace
