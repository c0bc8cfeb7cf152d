// The rules of the TV sign-in by code that need no service: reading a code answer, the
// code's lifetime, the two back-offs and the page's texts.
#include "core/network/api_exception.h"
#include "features/tv_login/tv_code_api.h"
#include "features/tv_login/tv_login_controller.h"
#include "features/tv_login/tv_login_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

using namespace std::chrono_literals;
using kx::ApiException;
using kx::TvLoginController;

// Builds the error a test case needs. The arguments come in a different order from the
// ApiException constructor, with the message last, because most cases care only about code, status
// and details. Without a status the error stands for one that came with no HTTP answer code.
ApiException tvRulesError(const QString& code, std::optional<int> status = std::nullopt, QJsonObject details = {},
                          const QString& message = QStringLiteral("Lỗi từ máy chủ"))  {
    return ApiException(code, message, status, std::move(details));
}

// The code is given in lower case with a space, so a ticket read from this answer also shows that
// the code is normalised. An Undefined interval leaves the key out, which is a different case from
// a key holding null.
QJsonObject tvRulesAnswer(const QJsonValue& interval) {
    QJsonObject answer{{"code", "abcd efgh"}, {"pollSecret", "s3cret-value"}};
    if (!interval.isUndefined())
        answer.insert("pollIntervalSec", interval);
    return answer;
}

TEST(TvCodeTicketFromApi, PollIntervalIsClampedAndRoundedToMilliseconds) {
    // Seconds become milliseconds, kept between 2 s and 30 s: 0.5 and -3 rise to 2000 ms, 45 drops
    // to 30000 ms, and 2.0004 s is 2000.4 ms, rounded to 2000. A text, a null or a missing key is
    // no number at all and gives the 4 s default, not the lower bound.
    const struct {
        QJsonValue value;
        std::chrono::milliseconds expected;
    } cases[] = {
        {0.5, 2000ms}, {45, 30000ms}, {"x", 4000ms}, {QJsonValue::Undefined, 4000ms}, {2.25, 2250ms},
        {2.0004, 2000ms}, {-3, 2000ms}, {QJsonValue::Null, 4000ms},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::TvCodeTicket::fromApi(tvRulesAnswer(c.value)).pollInterval, c.expected) << c.value.toVariant().toString().toStdString();
}

TEST(TvCodeTicketFromApi, ReadsTheCodeAndExpiryAndRefusesBadAnswers) {
    QJsonObject answer = tvRulesAnswer(3);
    // The offset must be honoured: 20:05 at +07:00 is 13:05 UTC, the instant compared below.
    answer.insert("expiresAt", "2025-03-01T20:05:00+07:00");
    const kx::TvCodeTicket ticket = kx::TvCodeTicket::fromApi(answer);
    EXPECT_EQ(ticket.code, "ABCD-EFGH");
    EXPECT_EQ(ticket.expiresAt, QDateTime(QDate(2025, 3, 1), QTime(13, 5), Qt::UTC));
    // An expiry that can't be read is dropped and the ticket still stands, unlike a bad code or
    // secret, which refuses the whole answer.
    answer.insert("expiresAt", "soon");
    EXPECT_EQ(kx::TvCodeTicket::fromApi(answer).expiresAt, std::nullopt);

    const QJsonObject bad[] = {
        {{"code", "ABCD-EFGH"}},                                  // no secret
        {{"code", "ABCD-EFGH"}, {"pollSecret", ""}},              // empty secret
        {{"code", "ABCD-EFG1"}, {"pollSecret", "s"}},             // 1 is outside the alphabet
        {{"code", 12345678}, {"pollSecret", "s"}},                // not a text
    };
    // ADD_FAILURE records the failure without throwing, so the remaining answers are still tried.
    // An exception of another type is not caught here and fails the test.
    for (const QJsonObject& b : bad) {
        try {
            kx::TvCodeTicket::fromApi(b);
            ADD_FAILURE() << "accepted a bad answer";
        } catch (const ApiException& error) {
            EXPECT_EQ(error.code(), "BAD_RESPONSE");
            EXPECT_EQ(error.message(), "Phản hồi mã TV không hợp lệ.");
        }
    }
}

TEST(TvCodeTicketText, NeverShowsThePollSecret) {
    QJsonObject answer = tvRulesAnswer(3);
    answer.insert("expiresAt", "2025-03-01T13:05:00Z");
    const QString text = kx::TvCodeTicket::fromApi(answer).toString();
    // Only the beginning is compared, which leaves the form of the text after the seconds open.
    EXPECT_TRUE(text.startsWith("TvCodeTicket(ABCD-EFGH, hết hạn 2025-03-01T13:05:00")) << text.toStdString();
    EXPECT_FALSE(text.contains("s3cret"));
    // The approved answer carries session tokens, so its text shows an ellipsis in place of the
    // whole body.
    const kx::TvPollApproved approved{QJsonObject{{"accessToken", "tok"}}};
    EXPECT_EQ(approved.toString(), "TvPollApproved(…)");
}

TEST(TvCodeLifetime, TrustsOnlyExpiriesWithinElevenMinutes) {
    const QDateTime now(QDate(2025, 3, 1), QTime(20, 0), Qt::UTC);
    // 300 s and 1500 ms ahead are used as they are, to the millisecond. 660 s and 720 s both come
    // out as the full 600 s. An expiry that is past, equal to now or missing also gives 600 s, not
    // zero, so a device clock running ahead doesn't end a new code at once.
    const struct {
        std::optional<QDateTime> expiry;
        std::chrono::milliseconds expected;
    } cases[] = {
        {now.addSecs(300), 300s},  {now.addSecs(660), 600s}, {now.addSecs(720), 600s},
        {now.addSecs(-5), 600s},   {now, 600s},              {std::nullopt, 600s},
        {now.addMSecs(1500), 1500ms},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::tvCodeLifetime(c.expiry, now), c.expected);
}

TEST(TvLoginBackOff, CodeRequestsRetryOnlyWhereWaitingHelps) {
    // A rate limit follows the service's wait, kept between 5 s and 600 s (2 becomes 5, 3600
    // becomes 600), or 60 s when none is given. Other retryable errors double from 5 s: 5, 10, 20,
    // 40, then 60 where 80 would follow. Zero failures count as one. TRY_AGAIN is retried in spite
    // of its status 400, so the code matters and not only the status. An empty result means no
    // retry by itself.
    const struct {
        ApiException error;
        int failures;
        std::optional<std::chrono::milliseconds> expected;
    } cases[] = {
        {tvRulesError("RATE_LIMITED", 429, {{"retryAfterSec", 2}}), 1, 5s},
        {tvRulesError("RATE_LIMITED", 429, {{"retryAfterSec", 3600}}), 1, 600s},
        {tvRulesError("RATE_LIMITED", 429), 1, 60s},
        {ApiException::network(), 1, 5s},
        {ApiException::timeout(), 2, 10s},
        {tvRulesError("TRY_AGAIN", 400), 3, 20s},
        {tvRulesError("INTERNAL", 500), 4, 40s},
        {tvRulesError("INTERNAL", 503), 5, 60s},
        {tvRulesError("INTERNAL", 503), 6, 60s},
        {tvRulesError("INTERNAL", 503), 0, 5s},
        {tvRulesError("INVALID_INPUT", 400), 1, std::nullopt},
        {tvRulesError("BAD_RESPONSE"), 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TvLoginController::createRetryDelay(c.error, c.failures), c.expected)
            << c.error.code().toStdString() << " #" << c.failures;
}

TEST(TvLoginBackOff, PollsBackOffFromTheirInterval) {
    // The delay is the interval doubled for each failure after the first, up to 30 s: 4, 8, 16,
    // then 30 instead of 32. Unlike code requests, even a 400 gets a delay. A rate limit's own
    // wait replaces the doubling, up to 60 s: 90 becomes 60, and 7 stays 7 at the third failure,
    // where doubling would give 16. A wait of 0 is ignored, which leaves 8 s.
    const struct {
        ApiException error;
        std::chrono::milliseconds interval;
        int failures;
        std::chrono::milliseconds expected;
    } cases[] = {
        {ApiException::network(), 4s, 1, 4s},
        {ApiException::network(), 4s, 2, 8s},
        {ApiException::network(), 4s, 3, 16s},
        {ApiException::network(), 4s, 4, 30s},
        {ApiException::network(), 4s, 9, 30s},
        {tvRulesError("INVALID", 400), 2s, 2, 4s},
        {tvRulesError("RATE_LIMITED", 429, {{"retryAfterSec", 90}}), 4s, 1, 60s},
        {tvRulesError("RATE_LIMITED", 429, {{"retryAfterSec", 7}}), 4s, 3, 7s},
        {tvRulesError("RATE_LIMITED", 429, {{"retryAfterSec", 0}}), 4s, 2, 8s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TvLoginController::pollRetryDelay(c.error, c.interval, c.failures), c.expected)
            << c.error.code().toStdString() << " #" << c.failures;
}

TEST(TvLoginTexts, CountdownRoundsSecondsUp) {
    // Rounding up keeps "0:00" for a code that has really run out: 1 ms still shows "0:01", and
    // 59001 ms counts as 60 s, so "1:00". Negative time shows as zero.
    const struct {
        std::chrono::milliseconds remaining;
        const char* expected;
    } cases[] = {
        {-1s, "0:00"}, {0ms, "0:00"}, {1ms, "0:01"}, {59001ms, "1:00"}, {600s, "10:00"}, {599s, "9:59"}, {5s, "0:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::formatTvCountdown(c.remaining), c.expected) << c.remaining.count();
}

TEST(TvLoginTexts, QrDataIsTheServiceAddressWithTheCode) {
    // Spaces around the base and all its closing slashes go, while a path such as "/base" stays.
    // The code is percent-encoded, so an "&" in it can't begin another query parameter.
    const struct {
        const char* base;
        const char* code;
        const char* expected;
    } cases[] = {
        {"https://api.korvanta.test//", "ABCD-EFGH", "https://api.korvanta.test/tv?code=ABCD-EFGH"},
        {" https://127.0.0.1:8443 ", "ABCD-EFGH", "https://127.0.0.1:8443/tv?code=ABCD-EFGH"},
        {"https://a.test/base/", "A B&C", "https://a.test/base/tv?code=A%20B%26C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::tvLoginQrData(c.base, c.code), c.expected);
    // The hyphen becomes a space only for display; the QR link above keeps it.
    EXPECT_EQ(kx::formatTvCodeDisplay("ABCD-EFGH"), "ABCD EFGH");
}

TEST(TvLoginTexts, ErrorScreenMessages) {
    // Waits are told in whole minutes, rounded up: 61 s is 2 minutes, 60 s is 1. A refused input
    // shows the service's own message, or the general text when that is empty. A 5xx message such
    // as "Bad gateway" is replaced, because it says nothing useful to a viewer.
    const struct {
        std::optional<ApiException> error;
        const char* expected;
    } cases[] = {
        {std::nullopt, "Vui lòng thử lại."},
        {ApiException::network(), "Không có kết nối mạng. TV sẽ tự thử lại."},
        {ApiException::timeout(), "Không có kết nối mạng. TV sẽ tự thử lại."},
        {tvRulesError("RATE_LIMITED", 429, {{"retryAfterSec", 61}}), "TV xin mã quá nhiều lần. Thử lại sau 2 phút."},
        {tvRulesError("RATE_LIMITED", 429, {{"retryAfterSec", 60}}), "TV xin mã quá nhiều lần. Thử lại sau 1 phút."},
        {tvRulesError("RATE_LIMITED", 429), "TV xin mã quá nhiều lần."},
        {tvRulesError("TRY_AGAIN", 400), "Máy chủ đang bận. TV sẽ tự thử lại."},
        {tvRulesError("INVALID_INPUT", 400, {}, "Thiết bị không hợp lệ."), "Thiết bị không hợp lệ."},
        {tvRulesError("INVALID_INPUT", 400, {}, ""), "Vui lòng thử lại."},
        {tvRulesError("BAD_RESPONSE", std::nullopt, {}, "Phản hồi mã TV không hợp lệ."), "Phản hồi mã TV không hợp lệ."},
        {tvRulesError("INTERNAL", 502, {}, "Bad gateway"), "Máy chủ đang bận. TV sẽ tự thử lại."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::tvLoginErrorMessage(c.error), c.expected) << (c.error ? c.error->code().toStdString() : "none");
}

}  // namespace
