/*
 * Turns a refusal reason and its optional detail into readable text. One helper composes the
 * string for both the exception's what() and toString(), so the two carry the same wording.
 */
#include "core/config/config_rejected_exception.h"

namespace kx {

namespace {

QString textOf(ConfigRejectReason reason, const std::optional<QString>& detail) {
    QString text = QStringLiteral("ConfigRejectedException(") + reasonName(reason);
    if (detail)
        text += QStringLiteral(": ") + *detail;
    return text + QLatin1Char(')');
}

}  // namespace

QString reasonName(ConfigRejectReason reason) {
    switch (reason) {
    case ConfigRejectReason::malformed: return QStringLiteral("malformed");
    case ConfigRejectReason::unsupportedAlg: return QStringLiteral("unsupportedAlg");
    case ConfigRejectReason::unknownKey: return QStringLiteral("unknownKey");
    case ConfigRejectReason::badSignature: return QStringLiteral("badSignature");
    case ConfigRejectReason::badPayload: return QStringLiteral("badPayload");
    case ConfigRejectReason::insecureUrl: return QStringLiteral("insecureUrl");
    case ConfigRejectReason::expired: return QStringLiteral("expired");
    case ConfigRejectReason::rolledBack: return QStringLiteral("rolledBack");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new reason lacks a name.
    return {};
}

// The base class is initialised before the members, so textOf reads detail before it is moved into
// m_detail.
ConfigRejectedException::ConfigRejectedException(ConfigRejectReason reason, std::optional<QString> detail)
    : std::runtime_error(textOf(reason, detail).toStdString()), m_reason(reason), m_detail(std::move(detail)) {}

QString ConfigRejectedException::toString() const {
    return textOf(m_reason, m_detail);
}

}  // namespace kx
