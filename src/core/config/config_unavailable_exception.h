// Why no configuration could be had: every candidate address failed. Each attempt keeps
// its address and what went wrong there, a rejection of the envelope or a failure of the
// HTTP request.
#pragma once

#include "core/config/config_rejected_exception.h"
#include "platform/http/http_failure.h"

#include <QList>
#include <QString>

#include <stdexcept>
#include <variant>

namespace kx {

struct ConfigAttempt {
    QString address;
    std::variant<ConfigRejectedException, http::HttpFailure> error;

    // The error's own text form.
    QString errorText() const;
    // "<address>: <error>".
    QString toString() const;
};

class ConfigUnavailableException : public std::runtime_error {
public:
    explicit ConfigUnavailableException(QList<ConfigAttempt> attempts);

    // In the order tried.
    const QList<ConfigAttempt>& attempts() const { return m_attempts; }
    // "ConfigUnavailableException(<attempt>; <attempt>)".
    QString toString() const;

private:
    QList<ConfigAttempt> m_attempts;
};

}  // namespace kx
