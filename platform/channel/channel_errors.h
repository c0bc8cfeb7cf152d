// The failures a channel call can end in. None carries a message for the user: the
// callers decide what a failure means for them.
#pragma once

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace kx {

// A message that is not in the standard format: truncated, an unknown tag, a size
// beyond the end, bytes after the value, invalid UTF-8, nesting too deep, or a value
// of a type the format cannot carry.
class MessageCodecError : public std::runtime_error {
public:
    explicit MessageCodecError(const QString& what);
};

// The other side answered with an error: a code, an optional message and details.
class PlatformChannelError : public std::runtime_error {
public:
    PlatformChannelError(QString code, QString message = {}, QVariant details = {});

    const QString& code() const { return m_code; }
    // Null when the other side sent no message.
    const QString& message() const { return m_message; }
    const QVariant& details() const { return m_details; }

private:
    QString m_code;
    QString m_message;
    QVariant m_details;
};

// Nobody answered: no handler is set on the channel, the handler did not know the
// method, or there is no messenger at all.
class MissingPluginError : public std::runtime_error {
public:
    MissingPluginError(const QString& method, const QString& channel);
};

}  // namespace kx
