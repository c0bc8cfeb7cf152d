// The security page's rules and texts: the picker's first entry, the checks before a
// question is saved, the deletion answer and its texts, and the desktop card widths.
#include "core/network/api_exception.h"
#include "data/models/vip.h"
#include "services/session/account_deletion_api.h"
#include "features/account/security/delete_account_texts.h"
#include "features/account/security/security_layout.h"
#include "features/account/security/security_question_rules.h"
#include "services/session/auth_models.h"
#include "fixed_time_zone.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

using kx::QuestionChoice;

// The order matters: the school question sits at index 1, and the cases below expect choice 1 for
// it.
const QStringList presets{QStringLiteral("Tên con vật nuôi đầu tiên của bạn?"),
                          QStringLiteral("Tên trường tiểu học của bạn?")};

// The expected pair is an index into the presets and the text of a question of the user's own. A
// match after trimming gives its index and no text; a question outside the list gives -1 with its
// trimmed text. A missing or blank question falls back to index 0, or to -1 when there are no
// presets.
TEST(SecurityQuestionRules, InitialChoiceFollowsTheQuestionInUse) {
    struct Case {
        std::optional<QString> current;
        QStringList presets;
        QuestionChoice expected;
    };
    const Case cases[] = {
        {QStringLiteral("  Tên trường tiểu học của bạn?  "), presets, {1, ""}},
        {QStringLiteral("Tên trường tiểu học của bạn?"), {"Tên con vật nuôi đầu tiên của bạn?", " Tên trường tiểu học của bạn? "}, {1, ""}},
        {QStringLiteral("  Con đường đầu tiên?  "), presets, {-1, "Con đường đầu tiên?"}},
        {std::nullopt, presets, {0, ""}},
        {QStringLiteral("   "), presets, {0, ""}},
        {std::nullopt, {}, {-1, ""}},
        {QStringLiteral("Câu của tôi?"), {}, {-1, "Câu của tôi?"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::initialQuestionChoice(c.current, c.presets), c.expected)
            << c.current.value_or("(none)").toStdString();
    }
}

// An empty list of suggestions selects the built-in questions. The size check pins that list, so
// adding or removing a question there means changing this test.
TEST(SecurityQuestionRules, PresetsAreTheSuggestionsElseTheBuiltInOnes) {
    EXPECT_EQ(kx::securityQuestionPresets(presets), presets);
    EXPECT_EQ(kx::securityQuestionPresets({}), kx::builtInSuggestedQuestions());
    EXPECT_EQ(kx::builtInSuggestedQuestions().size(), 7);
}

// A case breaks at most one rule and the whole map is compared, so an extra error fails it as well
// as a missing one. Answer and question are measured after trimming: "  ab  " counts as 2
// characters and misses the minimum of 3, while the inner space of "a b" counts and makes 3. The
// upper limit is inclusive: a question of 200 characters passes and one of 201 does not.
TEST(SecurityQuestionRules, ChecksBeforeSaving) {
    const QString pass = QStringLiteral("matkhau");
    const QString question = QStringLiteral("Câu hỏi của tôi?");
    struct Case {
        QString answer, password, question;
        QMap<QString, QString> fields;
    };
    const Case cases[] = {
        {"mèo", pass, question, {}},
        {"a b", pass, question, {}},
        {"  ab  ", pass, question, {{"answer", "Câu trả lời cần ít nhất 3 ký tự."}}},
        {"   ", pass, question, {{"answer", "Vui lòng nhập câu trả lời."}}},
        {QString(201, u'a'), pass, question, {{"answer", "Câu trả lời tối đa 200 ký tự."}}},
        {"mèo", pass, " abcd ", {{"question", "Câu hỏi cần ít nhất 5 ký tự."}}},
        {"mèo", pass, QString(201, u'q'), {{"question", "Câu hỏi tối đa 200 ký tự."}}},
        {"mèo", pass, QString(200, u'q'), {}},
        {"mèo", pass, "  ", {{"question", "Vui lòng chọn hoặc nhập câu hỏi bí mật."}}},
        {"mèo", "", question, {{"current", "Vui lòng nhập mật khẩu hiện tại."}}},
        {"mèo", QString(201, u'x'), question, {{"current", "Mật khẩu tối đa 200 ký tự."}}},
        // A password of spaces is still a password: it is not trimmed.
        {"mèo", "   ", question, {}},
    };
    for (const Case& c : cases) {
        const kx::FormErrors errors = kx::validateSecurityQuestion(c.answer, c.password, c.question);
        EXPECT_EQ(errors.fields, c.fields) << c.answer.left(10).toStdString() << " / " << c.question.left(10).toStdString();
        // The message belongs to the form as a whole, and these checks report under fields alone.
        EXPECT_FALSE(errors.message);
    }
}

// A known code turns into the app's own text under the field it concerns, so the service's "Sai"
// is not shown. A code without a field passes the service's message on to the form.
TEST(SecurityQuestionRules, RefusalsGoUnderTheirFieldElseToTheForm) {
    const auto errorsFor = [](kx::ApiException error) {
        return kx::securityQuestionErrors(std::make_exception_ptr(error));
    };
    kx::FormErrors wrong = errorsFor(kx::ApiException("WRONG_PASSWORD", "Sai", 400));
    EXPECT_EQ(wrong.fields.value("current"), "Mật khẩu hiện tại không đúng.");
    EXPECT_FALSE(wrong.message);
    kx::FormErrors shortAnswer = errorsFor(kx::ApiException("ANSWER_TOO_SHORT", "Ngắn", 400));
    EXPECT_EQ(shortAnswer.fields.value("answer"), "Câu trả lời cần ít nhất 3 ký tự.");
    kx::FormErrors other = errorsFor(kx::ApiException("SERVER_BUSY", "Máy chủ bận.", 503));
    EXPECT_TRUE(other.fields.isEmpty());
    EXPECT_EQ(other.message, "Máy chủ bận.");
    // An exception that is no ApiException still has to leave a message on the form; its wording
    // is not checked here.
    EXPECT_TRUE(kx::securityQuestionErrors(std::make_exception_ptr(std::runtime_error("x"))).message.has_value());
}

// Text that does not parse gives an empty object and then reads just like "{}", so the JSON of a
// case has to be well formed to test its own point.
kx::DeletionScheduled scheduledFrom(const char* json) {
    return kx::DeletionScheduled::fromJson(QJsonDocument::fromJson(json).object());
}

// A readable scheduledAt wins over graceDays, as the case with both shows. Otherwise the message
// counts days, and a graceDays that is missing, null, a text or a fraction such as 14.5 falls back
// to 30.
TEST(AccountDeletionTexts, DoneMessageNamesTheDateElseTheGraceDays) {
    // The message prints the local day, so the expected dates hold only while the zone is fixed.
    const kxtest::FixedTimeZone utc("UTC");
    const QString head = QStringLiteral("Đã gửi yêu cầu xóa tài khoản. Tài khoản sẽ bị xóa ");
    const QString tail = QStringLiteral(". Đăng nhập lại trước ngày đó để hủy.");
    struct Case {
        const char* json;
        QString middle;
    };
    const Case cases[] = {
        {"{}", "sau 30 ngày"},
        {R"({"graceDays":14})", "sau 14 ngày"},
        {R"({"graceDays":"14"})", "sau 30 ngày"},
        {R"({"graceDays":14.5})", "sau 30 ngày"},
        {R"({"graceDays":null,"scheduledAt":"hôm nay"})", "sau 30 ngày"},
        {R"({"scheduledAt":20250301})", "sau 30 ngày"},
        {R"({"scheduledAt":"2025-03-01T23:30:00Z","graceDays":14})", "vào ngày 01/03/2025"},
        {R"({"scheduledAt":"2025-11-09T08:00:00.250Z"})", "vào ngày 09/11/2025"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::deletionDoneMessage(scheduledFrom(c.json)), head + c.middle + tail) << c.json;
}

// One instant is formatted in two zones: 23:30 UTC is 06:30 the next day at UTC+7, so the date
// moves from 01/03 to 02/03.
TEST(AccountDeletionTexts, TheDateIsTheLocalDay) {
    const char* late = R"({"scheduledAt":"2025-03-01T23:30:00Z"})";
    {
        const kxtest::FixedTimeZone zone("Asia/Ho_Chi_Minh");
        EXPECT_TRUE(kx::deletionDoneMessage(scheduledFrom(late)).contains("vào ngày 02/03/2025"));
    }
    {
        const kxtest::FixedTimeZone zone("UTC");
        EXPECT_TRUE(kx::deletionDoneMessage(scheduledFrom(late)).contains("vào ngày 01/03/2025"));
    }
}

// The days are named when isVip is true and at least one day is left. No status, no VIP and a VIP
// with 0 days share the text that leaves the plan open.
TEST(AccountDeletionTexts, ConfirmMessageNamesTheVipDaysLeft) {
    const QString first = QStringLiteral("Mọi thiết bị đăng xuất ngay.");
    const QString last = QStringLiteral(
        "Trong 30 ngày, đăng nhập lại để hủy yêu cầu. Sau đó lịch sử xem, thiết bị, thông báo, tu vi trong app bị xóa "
        "vĩnh viễn.");
    const QString unknownPlan = QStringLiteral("Gói VIP (nếu có) sẽ mất, không hoàn tiền.");
    const auto vip = [](bool isVip, qint64 days) {
        kx::VipStatus status;
        status.isVip = isVip;
        status.daysLeft = days;
        return std::optional(status);
    };
    struct Case {
        std::optional<kx::VipStatus> vip;
        QString plan;
    };
    const Case cases[] = {
        {std::nullopt, unknownPlan},
        {vip(false, 0), unknownPlan},
        {vip(true, 0), unknownPlan},
        {vip(true, 1), "Gói VIP còn 1 ngày sẽ mất, không hoàn tiền."},
        {vip(true, 45), "Gói VIP còn 45 ngày sẽ mất, không hoàn tiền."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::deletionConfirmMessage(c.vip), first + "\n\n" + c.plan + "\n\n" + last);
}

// The error's code picks the text first, so WRONG_PASSWORD keeps its own text even with status
// 404. Network failure and timeout share one text. A code without a text of its own shows the
// service's message, and an empty message falls back to the general text that other exceptions get
// too.
TEST(AccountDeletionTexts, ErrorTexts) {
    struct Case {
        std::exception_ptr error;
        QString text;
    };
    const auto api = [](const char* code, const char* message, std::optional<int> status) {
        return std::make_exception_ptr(kx::ApiException(code, message, status));
    };
    const Case cases[] = {
        {std::make_exception_ptr(std::runtime_error("boom")), "Có lỗi xảy ra, thử lại sau."},
        {api("WRONG_PASSWORD", "Sai.", 400), "Mật khẩu không đúng."},
        {api("ADMIN_ACCOUNT", "Không.", 403), "Tài khoản quản trị không xóa được trong app."},
        {api("RATE_LIMITED", "Chậm.", 429), "Bạn thử quá nhiều lần. Vui lòng thử lại sau."},
        {api("NOT_FOUND", "Không có.", 404), "Máy chủ chưa hỗ trợ xóa tài khoản. Cập nhật lại sau hoặc liên hệ hỗ trợ."},
        // The code wins over the status.
        {api("WRONG_PASSWORD", "Sai.", 404), "Mật khẩu không đúng."},
        {std::make_exception_ptr(kx::ApiException::network()), "Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại."},
        {std::make_exception_ptr(kx::ApiException::timeout()), "Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại."},
        {api("SERVER_ERROR", "Máy chủ bận.", 500), "Máy chủ bận."},
        {api("SERVER_ERROR", "", 500), "Có lỗi xảy ra, thử lại sau."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::deleteAccountErrorText(c.error), c.text) << c.text.toStdString();
}

// The widths fit two cards with a gap of 24: (1240 - 24) / 2 = 608 and (1144 - 24) / 2 = 560. At
// 1143 the half would be 559.5, below 560, so the layout drops to one column. A single card is
// capped at 560 and shrinks with the space below that.
TEST(SecurityLayout, DesktopCardWidths) {
    struct Case {
        qreal available;
        qreal width;
        int columns;
    };
    const Case cases[] = {{1240, 608, 2}, {1144, 560, 2}, {1143, 560, 1}, {800, 560, 1}, {560, 560, 1}, {500, 500, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(kx::SecurityLayout::cardWidth(c.available), c.width) << c.available;
        EXPECT_EQ(kx::SecurityLayout::columns(c.available), c.columns) << c.available;
    }
}

}  // namespace
