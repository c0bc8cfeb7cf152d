// The sign-in toolbox without views: error sentences, waiting times, the preset question
// choice, the form's error and busy rules, where a page came from, how it is left, and
// the texts of the pending-deletion question.
#include "core/network/api_exception.h"
#include "services/session/account_deletion_api.h"
#include "services/session/ask_cancel_deletion.h"
#include "services/session/auth_error_text.h"
#include "services/session/auth_exceptions.h"
#include "features/auth/auth_form_state.h"
#include "features/auth/auth_navigation.h"
#include "services/account_forms/question_picker.h"
#include "platform/async/spawn.h"
#include "test_support.h"
#include "ui/nav/app_router.h"
#include "ui/screen_context.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QJsonObject>
#include <QSignalSpy>

#include <limits>

namespace {

// Completes once `condition` holds, looking every few milliseconds.
QCoro::Task<> formWaitUntil(std::function<bool()> condition) {
    // Each sleep hands control back to the event loop, so the test body gets a turn to change what
    // the condition reads. A condition that already holds completes without any sleep. The
    // function is taken by value and lives as long as the wait, but whatever it captures by
    // reference must outlive the wait too.
    while (!condition())
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

// The status is the same 400 for every code, so the sentences can differ only by code, message and
// details. Cases that leave out the message and still expect a fixed sentence also show that the
// default text does not leak through.
kx::ApiException serviceError(const QString& code, const QString& message = QStringLiteral("Lời của máy chủ"),
                              QJsonObject details = {}) {
    return kx::ApiException(code, message, 400, std::move(details));
}

TEST(AuthErrorText, EveryFailureReadsAsOneSentence) {
    const QString generic = QStringLiteral("Có lỗi xảy ra, thử lại sau.");
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString text;
    };
    // Waits of a minute or more round up to whole minutes: 90 s is 1.5 minutes and reads 2, 61 s
    // also reads 2. A fraction of a second is dropped first, so 59.9 stays 59 seconds and does not
    // become a minute. A wait sent as text counts as no wait at all. Without a wait, RATE_LIMITED
    // names no time, while ANSWER_LOCKED falls back to one hour.
    const std::vector<Case> cases{
        {"not a service error", std::make_exception_ptr(std::runtime_error("boom")), generic},
        {"nothing thrown", nullptr, generic},
        {"throttled with a wait",
         std::make_exception_ptr(serviceError("RATE_LIMITED", "x", {{"retryAfterSec", 90}})),
         "Bạn thử quá nhiều lần. Thử lại sau 2 phút."},
        {"throttled, wait with a fraction",
         std::make_exception_ptr(serviceError("RATE_LIMITED", "x", {{"retryAfterSec", 59.9}})),
         "Bạn thử quá nhiều lần. Thử lại sau 59 giây."},
        {"throttled without a wait", std::make_exception_ptr(serviceError("RATE_LIMITED")),
         "Bạn thử quá nhiều lần. Vui lòng thử lại sau."},
        {"throttled, wait as text",
         std::make_exception_ptr(serviceError("RATE_LIMITED", "x", {{"retryAfterSec", "90"}})),
         "Bạn thử quá nhiều lần. Vui lòng thử lại sau."},
        {"answer locked without a wait", std::make_exception_ptr(serviceError("ANSWER_LOCKED")),
         "Bạn đã trả lời sai quá nhiều lần. Thử lại sau 1 giờ."},
        {"answer locked with a wait",
         std::make_exception_ptr(serviceError("ANSWER_LOCKED", "x", {{"retryAfterSec", 5400}})),
         "Bạn đã trả lời sai quá nhiều lần. Thử lại sau 1 giờ 30 phút."},
        {"bad input", std::make_exception_ptr(serviceError("INVALID_INPUT")),
         "Thông tin chưa hợp lệ, kiểm tra lại các ô."},
        {"unreadable request", std::make_exception_ptr(serviceError("INVALID_JSON")), generic},
        {"unreadable answer", std::make_exception_ptr(kx::ApiException::invalidResponse()), generic},
        {"other code: the service's message", std::make_exception_ptr(serviceError("EMAIL_TAKEN", "Email đã dùng")),
         "Email đã dùng"},
        {"device limit: a service error too",
         std::make_exception_ptr(kx::DeviceLimitException(serviceError("DEVICE_LIMIT", "Đã đủ 3 thiết bị"))),
         "Đã đủ 3 thiết bị"},
        {"locked answer: a service error too",
         std::make_exception_ptr(kx::AnswerLockedException(serviceError("ANSWER_LOCKED", "x", {{"retryAfterSec", 61}}))),
         "Bạn đã trả lời sai quá nhiều lần. Thử lại sau 2 phút."},
        {"transport failure: the client's text", std::make_exception_ptr(kx::ApiException::network()),
         kx::ApiException::network().message()},
    };
    for (const Case& c : cases) {
        // All cases share one expectation, so the name in the trace is what tells which of them
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kx::authErrorText(c.error), c.text);
    }
    // A service error handed over directly, and through its base class.
    const kx::ApiException locked = serviceError("ANSWER_LOCKED");
    // Through this reference the static type is only std::exception. The sentence for a locked
    // answer can still come out only if the function looks at the dynamic type behind it.
    const std::exception& asBase = locked;
    EXPECT_EQ(kx::authErrorText(asBase), "Bạn đã trả lời sai quá nhiều lần. Thử lại sau 1 giờ.");
    EXPECT_EQ(kx::authErrorText(std::logic_error("x")), generic);
}

TEST(AuthErrorText, WaitsInWords) {
    struct Case {
        qint64 seconds;
        const char* text;
    };
    // Below 60 the seconds are named as they are, with 1 as the least, so zero and negative waits
    // read 1 second. From 60 on the wait rounds up to minutes and is then split into hours,
    // leaving out zero minutes: 3541 s gives 60 minutes, thus 1 hour, and 3601 s gives 61 minutes,
    // thus 1 hour 1 minute. Hours are not turned into days: 90000 s is 25 hours.
    for (const Case& c : {Case{0, "1 giây"}, Case{-5, "1 giây"}, Case{1, "1 giây"}, Case{59, "59 giây"},
                          Case{60, "1 phút"}, Case{61, "2 phút"}, Case{3540, "59 phút"}, Case{3541, "1 giờ"},
                          Case{3600, "1 giờ"}, Case{3601, "1 giờ 1 phút"}, Case{5400, "1 giờ 30 phút"},
                          Case{7200, "2 giờ"}, Case{90000, "25 giờ"}}) {
        EXPECT_EQ(kx::formatWait(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
    }
    // The largest hint the service can give still rounds up without overflowing.
    EXPECT_EQ(kx::formatWait(std::numeric_limits<qint64>::max()), "2562047788015215 giờ 31 phút");
}

TEST(QuestionPicker, OffersThePresetsThenAnOwnQuestion) {
    const QStringList seven{"q0", "q1", "q2", "q3", "q4", "q5", "q6"};
    kx::QuestionPickerState picker;
    picker.setQuestions(seven);
    const QVariantList entries = picker.entries();
    ASSERT_EQ(entries.size(), 8);
    // A preset's value is its index in the list, which is what lets a form keep a plain number as
    // its choice.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(entries[i].toMap().value("text").toString(), seven[i]);
        EXPECT_EQ(entries[i].toMap().value("value").toInt(), i);
    }
    EXPECT_EQ(entries[7].toMap().value("text").toString(), "Tự đặt câu hỏi…");
    // The own question has -1 as its value, which no preset index can equal however many presets
    // there are.
    EXPECT_EQ(entries[7].toMap().value("value").toInt(), -1);

    // The entry shown for a value; one naming no preset shows the own-question entry.
    struct Shown {
        int value, index;
    };
    // With seven presets only 0 to 6 name one; everything else lands on index 7. The value 7 does
    // so because it is out of range, not because it equals that index.
    for (const Shown& s : {Shown{0, 0}, Shown{6, 6}, Shown{-1, 7}, Shown{7, 7}, Shown{42, 7}, Shown{-3, 7}}) {
        picker.setValue(s.value);
        EXPECT_EQ(picker.currentIndex(), s.index) << s.value;
    }
    // The way back, from index to value: index 7 gives -1, not 7. Outside the list the result is
    // an invalid variant, and validity is what gets checked, since toInt() on it would give 0, the
    // value of the first preset.
    EXPECT_EQ(picker.valueAt(3).toInt(), 3);
    EXPECT_EQ(picker.valueAt(7).toInt(), -1);
    EXPECT_FALSE(picker.valueAt(8).isValid()) << "no entry, no value";
    EXPECT_FALSE(picker.valueAt(-1).isValid());

    // Fewer questions arrive while index 5 is selected: it now counts as an own question.
    QSignalSpy moved(&picker, &kx::QuestionPickerState::currentIndexChanged);
    // Selecting 5 moves the index and signals by itself, so the spy is cleared before the
    // questions change. With two presets left the own question sits at index 2, and the shown
    // entry goes from 5 to 2 with one signal although the value was not set again.
    picker.setValue(5);
    moved.clear();
    picker.setQuestions({"a", "b"});
    EXPECT_EQ(picker.currentIndex(), 2);
    EXPECT_EQ(moved.count(), 1);
}

TEST(QuestionPicker, ChosenQuestionFallsBackToTheTypedOne) {
    const QStringList presets{"Tên trường tiểu học?", "Món ăn yêu thích?"};
    struct Case {
        int selected;
        const char* chosen;
    };
    // With two presets, 2 is the first value past the end and already means the typed question.
    // The typed text comes back with its spaces, so trimming is not done here.
    for (const Case& c : {Case{0, "Tên trường tiểu học?"}, Case{1, "Món ăn yêu thích?"}, Case{-1, "  Của tôi "},
                          Case{2, "  Của tôi "}, Case{9, "  Của tôi "}, Case{-2, "  Của tôi "}}) {
        EXPECT_EQ(kx::chosenQuestion(c.selected, presets, QStringLiteral("  Của tôi ")), QString::fromUtf8(c.chosen))
            << c.selected;
    }
    // An index of 0 is out of range too when there are no presets; the empty typed text is
    // returned instead of reading the list.
    EXPECT_EQ(kx::chosenQuestion(0, {}, QString()), QString());
}

TEST(AuthFormState, ValidationReplacesAllErrorsInOneChange) {
    kx::AuthFormState form;
    QSignalSpy changes(&form, &kx::AuthFormState::errorsChanged);
    // Set first, so that the validation below has a general error to remove.
    form.setGeneralError(QStringLiteral("Sai mật khẩu"));
    ASSERT_EQ(changes.count(), 1);

    // One field with an error is enough for false. A field given as nullopt passed its check and
    // gets no entry in the map, which is why only the email shows up there.
    EXPECT_FALSE(form.applyValidation({{"email", QStringLiteral("Nhập email")}, {"password", std::nullopt}}));
    EXPECT_EQ(changes.count(), 2) << "one change for all fields and the general error";
    EXPECT_EQ(form.fieldError("email"), QStringLiteral("Nhập email"));
    EXPECT_EQ(form.fieldError("password"), std::nullopt);
    EXPECT_EQ(form.generalError(), std::nullopt);
    EXPECT_EQ(form.fieldErrorMap(), QVariantMap({{"email", "Nhập email"}}));

    // A later validation drops errors it does not repeat.
    EXPECT_TRUE(form.applyValidation({{"email", std::nullopt}, {"password", std::nullopt}}));
    EXPECT_TRUE(form.fieldErrorMap().isEmpty());
}

TEST(AuthFormState, TypingClearsOnlyWhatIsSet) {
    kx::AuthFormState form;
    // The general error has to be set after the validation, which would otherwise drop it again.
    form.applyValidation({{"email", QStringLiteral("Nhập email")}, {"password", QStringLiteral("Nhập mật khẩu")}});
    form.setGeneralError(QStringLiteral("Lỗi chung"));
    // Created after the setup, so the counts below start at zero and cover only the edits.
    QSignalSpy changes(&form, &kx::AuthFormState::errorsChanged);

    form.fieldEdited("email");
    // Both the field's error and the general error go, yet listeners hear of it once.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(form.fieldError("email"), std::nullopt);
    EXPECT_EQ(form.fieldError("password"), QStringLiteral("Nhập mật khẩu"));
    EXPECT_EQ(form.generalError(), std::nullopt);

    form.fieldEdited("email");  // nothing set for it any more, no general error either
    form.fieldEdited("name");
    EXPECT_EQ(changes.count(), 1) << "no update when nothing changes";

    form.setGeneralError(QStringLiteral("Lỗi chung"));
    form.fieldEdited("email");  // its own error is gone, but the general error goes
    EXPECT_EQ(form.generalError(), std::nullopt);
    EXPECT_EQ(form.fieldError("password"), QStringLiteral("Nhập mật khẩu"));
}

TEST(AuthFormState, OneOperationAtATimeAndTheFlagAlwaysClears) {
    kx::AuthFormState form;
    QSignalSpy busy(&form, &kx::AuthFormState::busyChanged);
    int started = 0;
    bool release = false;
    auto slow = [&]() -> QCoro::Task<> {
        // Counted on entry, before the first wait, so a refused submit can be told from one that
        // started and is still waiting.
        ++started;
        QCoro::Task<> released = formWaitUntil([&] { return release; });
        co_await std::move(released);
    };

    std::optional<bool> first;
    // The first callback gets what runBusy returns, true when the operation ran. Until the release
    // flag is set the operation hangs, and the lines below look at the form in that state.
    kx::spawn(kx::AuthFormState::runBusy(&form, slow), [&](bool ran) { first = ran; }, [](std::exception_ptr) {});
    EXPECT_TRUE(form.busy()) << "busy before the first awaited call";
    // Returns false at once without calling the operation. Had it started, this await would hang
    // on the release flag, which is still false.
    EXPECT_FALSE(kxtest::await(kx::AuthFormState::runBusy(&form, slow))) << "a second submit does nothing";
    EXPECT_EQ(started, 1);
    release = true;
    ASSERT_TRUE(kxtest::runUntil([&] { return first.has_value(); }));
    EXPECT_TRUE(*first);
    EXPECT_FALSE(form.busy());
    // One change to busy and one back; the refused submit in between signalled nothing.
    EXPECT_EQ(busy.count(), 2);

    // A failure clears the flag and reaches the caller.
    auto failing = []() -> QCoro::Task<> {
        // The short sleep makes the failure come after a suspension, when it can no longer be
        // thrown straight out of the first call.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw kx::ApiException::network();
    };
    EXPECT_THROW(kxtest::await(kx::AuthFormState::runBusy(&form, failing)), kx::ApiException);
    EXPECT_FALSE(form.busy());

    // The form gone meanwhile: the operation ends without touching it.
    auto* doomed = new kx::AuthFormState;
    // Reset, as the earlier release left it true and the operation would end without waiting for
    // the form to go.
    release = false;
    std::optional<bool> late;
    kx::spawn(kx::AuthFormState::runBusy(doomed, slow), [&](bool ran) { late = ran; }, [](std::exception_ptr) {});
    // The operation is suspended at this point. When it resumes, clearing the busy flag would
    // write to freed memory, so the end has to notice that the form is gone.
    delete doomed;
    release = true;
    ASSERT_TRUE(kxtest::runUntil([&] { return late.has_value(); }));
}

TEST(AuthNavigation, FromParameterAndLeavingAPage) {
    kx::ProviderContainer container;  // signed out at start
    kx::Router& router = *container.read(kx::routerProvider);
    const kx::ScreenContext screen(nullptr, &container, &router);

    struct Case {
        const char* location;
        std::optional<QString> from;
    };
    // The parameter is percent-decoded once, and an empty one counts as none. In the last case the
    // origin has its own query: its question mark and equals sign are encoded, so they stay part
    // of the value and do not split the outer query.
    for (const Case& c : {Case{"/dang-nhap?from=%2Fho-so", QStringLiteral("/ho-so")},
                          Case{"/dang-nhap?from=", std::nullopt}, Case{"/dang-nhap", std::nullopt},
                          Case{"/dang-nhap?x=1&from=%2Fxem%3Fphim%3Da", QStringLiteral("/xem?phim=a")}}) {
        router.go(QString::fromLatin1(c.location));
        EXPECT_EQ(kx::currentFrom(screen), c.from) << c.location;
    }
    EXPECT_EQ(kx::currentFrom(kx::ScreenContext()), std::nullopt) << "no router, no origin";

    // Opened first, a sign-in page is left for home; pushed over a page, back to it.
    router.go("/dang-ky");
    kx::leaveAuthPage(router);
    EXPECT_EQ(router.location(), "/");
    router.go("/phim/abc");
    router.push("/dang-nhap");
    kx::leaveAuthPage(router);
    EXPECT_EQ(router.location(), "/phim/abc");
}

TEST(CancelDeletionQuestion, NamesTheDateWhenTheServiceGivesOne) {
    const QString undated = QStringLiteral("Tài khoản đang chờ xóa. Hủy yêu cầu để tiếp tục dùng tài khoản này.");
    auto pending = [](QJsonObject details) {
        return kx::ApiException(QStringLiteral("ACCOUNT_DELETION_PENDING"), QStringLiteral("x"), 403, details);
    };
    EXPECT_EQ(kx::cancelDeletionMessage(kx::pendingDeletionDate(pending({}))), undated);
    // A deletion entry that is not an object, a time that cannot be parsed and a number in place
    // of text all count as no date, never as a failure, so the question falls back to its undated
    // sentence.
    EXPECT_EQ(kx::pendingDeletionDate(pending({{"deletion", "2025-03-01T23:30:00Z"}})), std::nullopt);
    EXPECT_EQ(kx::pendingDeletionDate(pending({{"deletion", QJsonObject{{"scheduledAt", "ngày mai"}}}})), std::nullopt);
    EXPECT_EQ(kx::pendingDeletionDate(pending({{"deletion", QJsonObject{{"scheduledAt", 1740871800}}}})), std::nullopt);

    // The date is the local one: 23:30 UTC is already the next day east of UTC.
    const auto when = kx::pendingDeletionDate(pending({{"deletion", QJsonObject{{"scheduledAt", "2025-03-01T23:30:00Z"}}}}));
    ASSERT_TRUE(when);
    EXPECT_EQ(when->timeSpec(), Qt::LocalTime);
    // Comparing the instant in UTC keeps the check independent of the time zone of the machine
    // running it.
    EXPECT_EQ(when->toUTC(), QDateTime(QDate(2025, 3, 1), QTime(23, 30), Qt::UTC));
    // Built from a local date directly, because the local day of the moment above depends on the
    // machine's zone. The sentence writes day, month, year.
    EXPECT_EQ(kx::cancelDeletionMessage(QDateTime(QDate(2025, 3, 2), QTime(6, 30))),
              "Tài khoản đang chờ xóa vào ngày 02/03/2025. Hủy yêu cầu để tiếp tục dùng tài khoản này.");
}

}  // namespace
