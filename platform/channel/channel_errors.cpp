/*
 * Builds the what() text of each channel failure, converted to UTF-8 for std::runtime_error.
 */
#include "platform/channel/channel_errors.h"

namespace kx {

MessageCodecError::MessageCodecError(const QString& what)
    : std::runtime_error(QStringLiteral("malformed channel message: %1").arg(what).toStdString()) {}

// The base is initialised before the members, so the text is built while `code` and `message` are
// still intact; only then are they moved.
PlatformChannelError::PlatformChannelError(QString code, QString message, QVariant details)
    : std::runtime_error(QStringLiteral("%1: %2").arg(code, message).toStdString()),
      m_code(std::move(code)),
      m_message(std::move(message)),
      m_details(std::move(details)) {}

MissingPluginError::MissingPluginError(const QString& method, const QString& channel)
    : std::runtime_error(
          QStringLiteral("no answer for method %1 on channel %2").arg(method, channel).toStdString()) {}

}  // namespace kx
