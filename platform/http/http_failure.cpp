/*
 * Describes a failed request as an exception whose log text is built once, at construction. The
 * failure can carry another exception as its cause, and the check for an overlong body looks into
 * that cause, not at the failure's kind.
 */
#include "platform/http/http_failure.h"

namespace kx::http {

QString toString(HttpFailureKind kind) {
    switch (kind) {
    case HttpFailureKind::connectionTimeout: return QStringLiteral("connection time-out");
    case HttpFailureKind::sendTimeout: return QStringLiteral("send time-out");
    case HttpFailureKind::receiveTimeout: return QStringLiteral("receive time-out");
    case HttpFailureKind::badCertificate: return QStringLiteral("bad certificate");
    case HttpFailureKind::badResponse: return QStringLiteral("bad response");
    case HttpFailureKind::cancel: return QStringLiteral("cancelled");
    case HttpFailureKind::connectionError: return QStringLiteral("connection error");
    case HttpFailureKind::unknown: return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new kind lacks a text.
    return QStringLiteral("unknown");
}

HttpFailure::HttpFailure(HttpFailureKind kind, RequestOptions request, QString message,
                         std::optional<HttpResponse> response, std::exception_ptr error)
    : m_kind(kind), m_request(std::move(request)), m_message(std::move(message)), m_response(std::move(response)),
      m_error(std::move(error)) {
    // The log text names the method and address without its query (which may carry
    // values the user typed), and never a header or body.
    QString text = QStringLiteral("HttpFailure(%1").arg(toString(m_kind));
    if (m_response)
        text += QStringLiteral(", status %1").arg(m_response->statusCode);
    text += QStringLiteral(", %1 %2").arg(QString::fromLatin1(m_request.method),
                                          m_request.uri().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    if (!m_message.isEmpty())
        text += QStringLiteral(": ") + m_message;
    text += QLatin1Char(')');
    // Stored as a member because what() is noexcept and returns a pointer that must last as long
    // as the failure. A 404 begins "HttpFailure(bad response, status 404, GET".
    m_what = text.toStdString();
}

AnswerTooLong::AnswerTooLong(qint64 limit)
    : std::runtime_error("the answer is longer than " + std::to_string(limit) + " bytes"), m_limit(limit) {}

bool isAnswerTooLong(const HttpFailure& failure) {
    // Rethrowing a null exception_ptr is undefined, so a failure without a cause has to leave
    // first.
    if (!failure.error())
        return false;
    try {
        std::rethrow_exception(failure.error());
    } catch (const AnswerTooLong&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace kx::http
