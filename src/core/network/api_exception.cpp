/*
 * Maps failures of an HTTP request to one exception type with a code, a message to show, an
 * optional status and leftover details. fromHttpFailure tries the most specific source first: an
 * ApiException already carried inside the failure, then an overlong answer, then the kind of
 * failure, and last the service's own error body. Answers that match none of these get a fallback
 * message chosen by status. The small factories at the end fix the codes that isNetwork and other
 * callers compare against.
 */
#include "core/network/api_exception.h"

#include "platform/http/http_failure.h"

#include <cmath>
#include <limits>

namespace kx {

namespace {

// A missing status prints as null, as in "ApiException(null TIMEOUT: ...)". The three-argument arg
// fills all places in one pass, so a percent sign in the message is not taken for a placeholder.
QString describe(const QString& code, const QString& message, std::optional<int> statusCode) {
    const QString status = statusCode ? QString::number(*statusCode) : QStringLiteral("null");
    return QStringLiteral("ApiException(%1 %2: %3)").arg(status, code, message);
}

// The carried error, when it is an ApiException.
const ApiException* carriedApiException(const http::HttpFailure& failure, std::exception_ptr& holder) {
    // An exception_ptr can only be inspected by rethrowing it, so the type is found by catching.
    // The caller's holder must outlive its use of the returned pointer.
    if (!failure.error())
        return nullptr;
    try {
        std::rethrow_exception(failure.error());
    } catch (const ApiException& carried) {
        holder = std::current_exception();
        return &carried;
    } catch (...) {
    }
    return nullptr;
}

}  // namespace

// The base class is initialised first, so describe reads the code and message before they are
// moved into the members.
ApiException::ApiException(QString code, QString message, std::optional<int> statusCode, QJsonObject details)
    : std::runtime_error(describe(code, message, statusCode).toStdString()), m_code(std::move(code)),
      m_message(std::move(message)), m_statusCode(statusCode), m_details(std::move(details)) {}

// A bad certificate also carries the NETWORK code and therefore counts here. An exclusive post
// relies on this test to go on after a failed refresh.
bool ApiException::isNetwork() const {
    return m_code == QLatin1String("NETWORK") || m_code == QLatin1String("TIMEOUT");
}

std::optional<qint64> ApiException::retryAfterSec() const {
    const QJsonValue value = m_details.value(QStringLiteral("retryAfterSec"));
    // Only a JSON number counts; the text "30" gives none. Fractions are cut toward zero, so 2.9
    // becomes 2.
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = std::trunc(value.toDouble());
    // JSON numbers can exceed any integer; those are held at the ends of the range.
    if (seconds >= static_cast<double>(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (seconds <= static_cast<double>(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    // Converting a double outside the range is undefined, hence the two tests above. The largest
    // qint64 rounds up to 2^63 as a double, so the upper test must include equality.
    return static_cast<qint64>(seconds);
}

QString ApiException::toString() const { return describe(m_code, m_message, m_statusCode); }

QString ApiException::statusFallbackMessage(std::optional<int> statusCode) {
    if (statusCode && *statusCode >= 500)
        return QStringLiteral("Máy chủ đang bận, thử lại sau ít phút.");
    return QStringLiteral("Có lỗi xảy ra, thử lại sau.");
}

// Expects an "error" object with a text "code" inside the body. Any other shape gives none, which
// leaves the choice of error to the caller.
std::optional<ApiException> ApiException::fromBody(const QJsonValue& body, std::optional<int> statusCode) {
    if (!body.isObject())
        return std::nullopt;
    const QJsonValue error = body.toObject().value(QStringLiteral("error"));
    if (!error.isObject())
        return std::nullopt;
    QJsonObject details = error.toObject();
    // take removes the member as it reads it, so the details keep only the rest: code, message and
    // retryAfterSec leave just retryAfterSec for the method of that name.
    const QJsonValue code = details.take(QStringLiteral("code"));
    const QJsonValue message = details.take(QStringLiteral("message"));
    if (!code.isString())
        return std::nullopt;
    const QString text = message.isString() && !message.toString().isEmpty() ? message.toString()
                                                                             : statusFallbackMessage(statusCode);
    return ApiException(code.toString(), text, statusCode, details);
}

ApiException ApiException::fromHttpFailure(const http::HttpFailure& failure) {
    std::exception_ptr holder;
    if (const ApiException* carried = carriedApiException(failure, holder))
        return *carried;
    // Tested ahead of the kind, so an overlong answer is reported as invalid whatever kind the
    // failure has.
    if (http::isAnswerTooLong(failure))
        return invalidResponse();
    using Kind = http::HttpFailureKind;
    switch (failure.kind()) {
    case Kind::connectionTimeout:
    case Kind::sendTimeout:
    case Kind::receiveTimeout:
        return timeout();
    case Kind::badCertificate:
        return badCertificate();
    case Kind::cancel:
        return cancelled();
    // These kinds do not settle the matter alone; what follows depends on whether a response came
    // with the failure.
    case Kind::badResponse:
    case Kind::connectionError:
    case Kind::unknown:
        break;
    }
    if (!failure.response())
        return network();
    const http::HttpResponse& response = *failure.response();
    const QJsonValue* json = response.json();
    // A body without JSON is passed as a null value, which fromBody turns down. A 502 with an HTML
    // page thus becomes BAD_RESPONSE with status 502 and the busy message.
    if (auto parsed = fromBody(json ? *json : QJsonValue(), response.statusCode))
        return *parsed;
    return ApiException(QStringLiteral("BAD_RESPONSE"), statusFallbackMessage(response.statusCode),
                        response.statusCode);
}

// Never returns. A carried exception is rethrown through its pointer instead of being thrown as a
// copy, so a derived type would be kept.
void ApiException::throwFromHttpFailure(const http::HttpFailure& failure) {
    std::exception_ptr holder;
    if (carriedApiException(failure, holder))
        std::rethrow_exception(holder);
    throw fromHttpFailure(failure);
}

ApiException ApiException::timeout() {
    return {QStringLiteral("TIMEOUT"), QStringLiteral("Máy chủ phản hồi quá lâu. Kiểm tra mạng rồi thử lại.")};
}

ApiException ApiException::network() {
    return {QStringLiteral("NETWORK"), QStringLiteral("Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại.")};
}

ApiException ApiException::badCertificate() {
    return {QStringLiteral("NETWORK"), QStringLiteral("Chứng chỉ máy chủ không hợp lệ.")};
}

ApiException ApiException::cancelled() { return {QStringLiteral("CANCELLED"), QStringLiteral("Đã hủy.")}; }

ApiException ApiException::invalidResponse() {
    return {QStringLiteral("BAD_RESPONSE"), QStringLiteral("Phản hồi không hợp lệ.")};
}

// Carries 401 although it is made on the device, so code that looks at the status sees it like a
// refusal by the service.
ApiException ApiException::unauthorized() {
    return {QStringLiteral("UNAUTHORIZED"), QStringLiteral("Bạn cần đăng nhập."), 401};
}

}  // namespace kx
