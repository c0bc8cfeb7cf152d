// A call refused before anything is sent because an argument is out of range. Names the
// argument and carries the value given.
#pragma once

#include "platform/async/user_facing_error.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace kx {

class InvalidArgumentError : public std::invalid_argument, public UserFacingError {
public:
    InvalidArgumentError(QString name, QVariant value, QString message)
        : std::invalid_argument(QStringLiteral("Invalid argument %1 (%2): %3")
                                    .arg(name, value.toString(), message)
                                    .toStdString()),
          m_name(std::move(name)), m_value(std::move(value)), m_message(std::move(message)) {}

    const QString& name() const { return m_name; }
    const QVariant& value() const { return m_value; }
    const QString& message() const { return m_message; }
    QString userMessage() const override { return m_message; }

private:
    QString m_name;
    QVariant m_value;
    QString m_message;
};

}  // namespace kx
