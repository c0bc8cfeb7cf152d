// The service error model: reading error bodies, converting the HTTP client's failures,
// and the derived values.
#include "core/network/api_exception.h"
#include "platform/http/http_failure.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <limits>

namespace {

using kx::ApiException;
using kx::http::HttpFailure;
using kx::http::HttpFailureKind;

// Used when the service gave no usable message and the status is below 500 or absent.
const QString kGeneric = QStringLiteral("Có lỗi xảy ra, thử lại sau.");
// Used in the same situation from status 500 upwards.
const QString kBusy = QStringLiteral("Máy chủ đang bận, thử lại sau ít phút.");
// Stands for connection errors and unknown failures that carry no answer.
const QString kNoConnection = QStringLiteral("Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại.");
// Shared by the connect, send and receive limits; the caller is not told which of them ran out.
const QString kTooSlow = QStringLiteral("Máy chủ phản hồi quá lâu. Kiểm tra mạng rồi thử lại.");

// Text that does not parse, or whose top level is not an object, becomes an empty object here. The
// case for a body that is not an object therefore builds its QJsonValue directly.
QJsonValue json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// Builds an answer by hand. The body may be parsed JSON, text or nothing (monostate), and the
// conversion has to cope with each of them.
kx::http::HttpResponse answer(int status, kx::http::ResponseBody body) {
    kx::http::HttpResponse response;
    response.statusCode = status;
    response.data = std::move(body);
    return response;
}

// Builds a failure without any network. Kind, answer and carried exception are set independently,
// which allows combinations such as a connection error that still holds a status 500.
HttpFailure failure(HttpFailureKind kind, std::optional<kx::http::HttpResponse> response = std::nullopt,
                    std::exception_ptr error = nullptr) {
    return HttpFailure(kind, kx::http::RequestOptions{}, {}, std::move(response), error);
}

// What a caller sees of an error. An empty status means that the error is not tied to an HTTP
// answer.
struct Expected {
    QString code;
    QString message;
    std::optional<int> status;
};

// Uses EXPECT checks, so all three values are reported; the caller's SCOPED_TRACE, where there is
// one, names the case.
void expectError(const ApiException& error, const Expected& expected) {
    EXPECT_EQ(error.code(), expected.code);
    EXPECT_EQ(error.message(), expected.message);
    EXPECT_EQ(error.statusCode(), expected.status);
}

TEST(ApiException, ReadsTheServiceErrorBody) {
    struct Case {
        const char* name;
        QJsonValue body;
        std::optional<int> status;
        // Empty when the body is not a service error, in which case fromBody() gives nothing and
        // the caller has to choose an error itself.
        std::optional<Expected> expected;
    };
    // A body counts as a service error when "error" is an object whose "code" is a text, even an
    // empty one. The message is kept exactly, spaces included. If it is missing, empty or not a
    // text, the status picks a replacement: 404 or no status gives the general one, 500 the busy
    // one.
    const Case cases[] = {
        {"code and message", json(R"({"error":{"code":"RATE_LIMITED","message":" Chậm lại "}})"), 429,
         Expected{"RATE_LIMITED", " Chậm lại ", 429}},
        {"empty message, below 500", json(R"({"error":{"code":"NOT_FOUND","message":""}})"), 404,
         Expected{"NOT_FOUND", kGeneric, 404}},
        {"no message, 500 or above", json(R"({"error":{"code":"DOWN"}})"), 500, Expected{"DOWN", kBusy, 500}},
        {"message not a text", json(R"({"error":{"code":"X","message":5}})"), std::nullopt,
         Expected{"X", kGeneric, std::nullopt}},
        {"empty code is a code", json(R"({"error":{"code":"","message":"m"}})"), 400, Expected{"", "m", 400}},
        {"numeric code", json(R"({"error":{"code":42,"message":"m"}})"), 400, std::nullopt},
        {"no code", json(R"({"error":{"message":"m"}})"), 400, std::nullopt},
        {"error not an object", json(R"({"error":"boom"})"), 400, std::nullopt},
        {"no error member", json(R"({"message":"m"})"), 400, std::nullopt},
        {"not an object", QJsonValue(QStringLiteral("<html>")), 503, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ApiException> read = ApiException::fromBody(c.body, c.status);
        // Ends the test on a mismatch, so both optionals are known to be filled when they are
        // dereferenced below.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read)
            expectError(*read, *c.expected);
    }
}

TEST(ApiException, KeepsTheOtherMembersAsDetails) {
    const auto read = ApiException::fromBody(
        json(R"({"error":{"code":"RATE_LIMITED","message":"m","retryAfterSec":2.9,"field":"email"}})"), 429);
    ASSERT_TRUE(read);
    // Code and message are taken out; what remains keeps its original values, with 2.9 not yet
    // rounded.
    EXPECT_EQ(read->details(), (QJsonObject{{"retryAfterSec", 2.9}, {"field", "email"}}));
    EXPECT_EQ(read->retryAfterSec(), 2);
    // A service error with nothing besides code and message has empty details.
    EXPECT_TRUE(ApiException::fromBody(json(R"({"error":{"code":"X","message":""}})"), 404)->details().isEmpty());
}

TEST(ApiException, RetryAfterIsAWholeNumberOfSecondsOrNothing) {
    struct Case {
        QJsonValue value;
        std::optional<qint64> expected;
    };
    // Numbers lose their fraction towards zero, so 2.9 gives 2 and -1.5 gives -1. A number beyond
    // the range of qint64 is held at its maximum instead of overflowing. The text "5" and true are
    // not converted, although both could be read as numbers.
    const Case cases[] = {
        {2.9, 2},
        {5, 5},
        {-1.5, -1},
        {QStringLiteral("5"), std::nullopt},
        {QJsonValue(), std::nullopt},
        {true, std::nullopt},
        {1e300, std::numeric_limits<qint64>::max()},
    };
    for (const Case& c : cases) {
        QJsonObject details;
        // A null value leaves the member out, so that case covers details without any
        // retryAfterSec.
        if (!c.value.isNull())
            details.insert("retryAfterSec", c.value);
        EXPECT_EQ(ApiException("X", "m", 429, details).retryAfterSec(), c.expected)
            << QJsonDocument(QJsonArray{c.value}).toJson().constData();
    }
}

TEST(ApiException, ConvertsEveryKindOfHttpFailure) {
    // Reused with two kinds: after a receive time-out it is ignored, as a bad response it supplies
    // the status 503.
    const auto html = answer(503, QStringLiteral("<html>busy</html>"));
    const auto errorBody = answer(409, json(R"({"error":{"code":"TAKEN","message":"Đã có"}})"));
    struct Case {
        const char* name;
        HttpFailure failure;
        Expected expected;
    };
    // A time-out wins over any partial answer it carries. For a bad response or a connection error
    // the answer decides: an error object gives its own code, any other body gives BAD_RESPONSE
    // with the message for its status. So a connection lost after a 500 reports the 500, and
    // without an answer it is plain NETWORK.
    const Case cases[] = {
        {"connect time-out", failure(HttpFailureKind::connectionTimeout), {"TIMEOUT", kTooSlow, std::nullopt}},
        {"send time-out", failure(HttpFailureKind::sendTimeout), {"TIMEOUT", kTooSlow, std::nullopt}},
        {"receive time-out after part of an answer", failure(HttpFailureKind::receiveTimeout, html),
         {"TIMEOUT", kTooSlow, std::nullopt}},
        {"bad certificate", failure(HttpFailureKind::badCertificate),
         {"NETWORK", "Chứng chỉ máy chủ không hợp lệ.", std::nullopt}},
        {"cancelled", failure(HttpFailureKind::cancel), {"CANCELLED", "Đã hủy.", std::nullopt}},
        {"connection error", failure(HttpFailureKind::connectionError), {"NETWORK", kNoConnection, std::nullopt}},
        {"unknown", failure(HttpFailureKind::unknown), {"NETWORK", kNoConnection, std::nullopt}},
        {"error answer with an error object", failure(HttpFailureKind::badResponse, errorBody),
         {"TAKEN", "Đã có", 409}},
        {"error answer in HTML", failure(HttpFailureKind::badResponse, html), {"BAD_RESPONSE", kBusy, 503}},
        {"error answer without a body", failure(HttpFailureKind::badResponse, answer(401, std::monostate{})),
         {"BAD_RESPONSE", kGeneric, 401}},
        {"connection error carrying a 500", failure(HttpFailureKind::connectionError, answer(500, QString())),
         {"BAD_RESPONSE", kBusy, 500}},
        {"connection error carrying an error object", failure(HttpFailureKind::connectionError, errorBody),
         {"TAKEN", "Đã có", 409}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ApiException converted = ApiException::fromHttpFailure(c.failure);
        expectError(converted, c.expected);
        // Details can come only from an error object in the answer, so the cases without one must
        // have none.
        EXPECT_TRUE(converted.details().isEmpty() || c.expected.code == "TAKEN");
    }
}

// A feature's own service error.
class QuotaException : public ApiException {
public:
    // Adds no data of its own; the type is what a caller would catch, and the next test checks
    // that it survives.
    QuotaException() : ApiException("QUOTA", "Hết lượt.", 403) {}
};

TEST(ApiException, ARefusalCarriedByTheFailureComesBackUnchanged) {
    // The 500 in this failure would by itself convert to BAD_RESPONSE with the busy message.
    // Getting QUOTA shows that the carried exception is looked at before the answer.
    const HttpFailure refused = failure(HttpFailureKind::unknown, answer(500, QString()),
                                        std::make_exception_ptr(QuotaException()));
    expectError(ApiException::fromHttpFailure(refused), {"QUOTA", "Hết lượt.", 403});
    // Comparing values says nothing about the type. Throwing must bring back the derived class, so
    // that a feature can still catch its own error.
    EXPECT_THROW(ApiException::throwFromHttpFailure(refused), QuotaException);

    // Any other carried error is a failure without an answer of its own.
    const HttpFailure broken =
        failure(HttpFailureKind::unknown, std::nullopt, std::make_exception_ptr(std::logic_error("bug")));
    // The text "bug" does not reach the message; the user sees the ordinary connection error.
    expectError(ApiException::fromHttpFailure(broken), {"NETWORK", kNoConnection, std::nullopt});
}

TEST(ApiException, DerivedValuesAndTextForm) {
    EXPECT_TRUE(ApiException::network().isNetwork());
    EXPECT_TRUE(ApiException::timeout().isNetwork());
    EXPECT_TRUE(ApiException::badCertificate().isNetwork());
    // Cancelling is the user's own act and not a connection problem, so it must not count as one
    // even though it has no status either.
    EXPECT_FALSE(ApiException::cancelled().isNetwork());
    EXPECT_FALSE(ApiException::invalidResponse().isNetwork());
    // An error with a status came from an answer, so the network worked.
    EXPECT_FALSE(ApiException("SESSION_REVOKED", "m", 401).isNetwork());

    // A missing status is written as "null", which keeps the form the same with and without one.
    EXPECT_EQ(ApiException::cancelled().toString(), "ApiException(null CANCELLED: Đã hủy.)");
    EXPECT_EQ(ApiException::unauthorized().toString(), "ApiException(401 UNAUTHORIZED: Bạn cần đăng nhập.)");
    // The same text through the standard exception interface, for code that knows only
    // std::exception.
    EXPECT_STREQ(ApiException::unauthorized().what(), "ApiException(401 UNAUTHORIZED: Bạn cần đăng nhập.)");
    // The bare message, without the code and status that the text form adds for logs.
    EXPECT_EQ(ApiException::unauthorized().userMessage(), "Bạn cần đăng nhập.");
}

}  // namespace
