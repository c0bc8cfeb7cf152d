// Why a remote configuration was refused.
#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace kx {

// In the order the checks run.
enum class ConfigRejectReason {
    malformed,
    unsupportedAlg,
    unknownKey,
    badSignature,
    badPayload,
    insecureUrl,
    expired,
    rolledBack,
};

QString reasonName(ConfigRejectReason reason);  // "malformed"

class ConfigRejectedException : public std::runtime_error {
public:
    explicit ConfigRejectedException(ConfigRejectReason reason, std::optional<QString> detail = std::nullopt);

    ConfigRejectReason reason() const { return m_reason; }
    const std::optional<QString>& detail() const { return m_detail; }

    // "ConfigRejectedException(malformed: quá lớn)"; without a detail
    // "ConfigRejectedException(malformed)".
    QString toString() const;

private:
    ConfigRejectReason m_reason;
    std::optional<QString> m_detail;
};

}  // namespace kx
