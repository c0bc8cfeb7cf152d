/*
 * Turns a failed configuration load into text for display and for the log. configErrorDetail
 * writes one line per address tried when no source answered, and otherwise passes the error to
 * describeLoadError. HTTP failures are described in parts, and other errors by their own text.
 * Errors travel as exception pointers and are rethrown to find their type.
 */
#include "core/config/config_error_detail.h"

#include "core/config/config_rejected_exception.h"
#include "core/config/config_unavailable_exception.h"
#include "platform/http/http_failure.h"
#include "platform/log/throttled_log.h"

#include <QStringList>
#include <QUrl>

namespace kx {

namespace {

QString kindName(http::HttpFailureKind kind) {
    switch (kind) {
    case http::HttpFailureKind::connectionTimeout: return QStringLiteral("connectionTimeout");
    case http::HttpFailureKind::sendTimeout: return QStringLiteral("sendTimeout");
    case http::HttpFailureKind::receiveTimeout: return QStringLiteral("receiveTimeout");
    case http::HttpFailureKind::badCertificate: return QStringLiteral("badCertificate");
    case http::HttpFailureKind::badResponse: return QStringLiteral("badResponse");
    case http::HttpFailureKind::cancel: return QStringLiteral("cancel");
    case http::HttpFailureKind::connectionError: return QStringLiteral("connectionError");
    case http::HttpFailureKind::unknown: return QStringLiteral("unknown");
    }
    // Reached only for a value outside the enumerators. Leaving `default` out of the switch lets
    // compilers warn when a new kind is not handled.
    return QStringLiteral("unknown");
}

// `error` must not be null, since rethrowing a null pointer is undefined; the callers here check
// it or pass the exception being handled. The specific type is caught before std::exception so
// that its fuller text can win.
QString textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ConfigRejectedException& rejected) {
        return rejected.toString();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("lỗi không xác định");
    }
}

// Parts that are missing are left out, so a 503 answer without further details reads "HttpFailure
// (badResponse) · HTTP 503".
QString describeHttpFailure(const http::HttpFailure& failure) {
    QStringList parts{QStringLiteral("HttpFailure (%1)").arg(kindName(failure.kind()))};
    if (failure.response() && failure.response()->statusCode > 0)
        parts.append(QStringLiteral("HTTP %1").arg(failure.response()->statusCode));
    if (!failure.message().isEmpty())
        parts.append(failure.message());
    if (failure.error())
        parts.append(textOf(failure.error()));
    return parts.join(QStringLiteral(" · "));
}

QString describeAttemptError(const ConfigAttempt& attempt) {
    if (const auto* failure = std::get_if<http::HttpFailure>(&attempt.error))
        return describeHttpFailure(*failure);
    return attempt.errorText();
}

}  // namespace

QString describeLoadError(const std::exception_ptr& error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpFailure& failure) {
        return describeHttpFailure(failure);
    } catch (...) {
        return textOf(std::current_exception());
    }
}

QString configErrorDetail(const std::exception_ptr& error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const ConfigUnavailableException& unavailable) {
        if (unavailable.attempts().isEmpty())
            return QStringLiteral("Không có địa chỉ nào để thử.");
        QStringList lines;
        for (const ConfigAttempt& attempt : unavailable.attempts()) {
            const QUrl address(attempt.address);
            // Only host and path are shown; scheme, port and query stay out of the line.
            lines.append(address.host() + address.path() + QStringLiteral(": ") + describeAttemptError(attempt));
        }
        return lines.join(QLatin1Char('\n'));
    } catch (...) {
        // Inside this handler the current exception is the one just rethrown, so the pointer
        // passed on is not null.
        return describeLoadError(std::current_exception());
    }
}

void logConfigLoadError(const std::exception_ptr& error) {
    // All load failures use the same throttle key, whatever their cause.
    logThrottled(QStringLiteral("config-load"), QStringLiteral("Tải cấu hình lỗi: ") + configErrorDetail(error));
}

}  // namespace kx
