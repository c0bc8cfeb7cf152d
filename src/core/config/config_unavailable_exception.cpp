/*
 * Formats the failed attempts of a fetch, each as its address and error, into one text shared by
 * what() and toString(). The attempts themselves stay in the exception for callers that need them
 * apart.
 */
#include "core/config/config_unavailable_exception.h"

namespace kx {

namespace {

QString textOf(const QList<ConfigAttempt>& attempts) {
    QStringList parts;
    for (const ConfigAttempt& attempt : attempts)
        parts.append(attempt.toString());
    return QStringLiteral("ConfigUnavailableException(") + parts.join(QStringLiteral("; ")) + QLatin1Char(')');
}

}  // namespace

QString ConfigAttempt::errorText() const {
    if (const auto* rejected = std::get_if<ConfigRejectedException>(&error))
        return rejected->toString();
    // The variant has two alternatives, so with the rejection ruled out the HTTP failure is left.
    return QString::fromUtf8(std::get<http::HttpFailure>(error).what());
}

QString ConfigAttempt::toString() const {
    return address + QStringLiteral(": ") + errorText();
}

ConfigUnavailableException::ConfigUnavailableException(QList<ConfigAttempt> attempts)
    : std::runtime_error(textOf(attempts).toStdString()), m_attempts(std::move(attempts)) {}

QString ConfigUnavailableException::toString() const {
    return textOf(m_attempts);
}

}  // namespace kx
