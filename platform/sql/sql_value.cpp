/*
 * Gives typed access to result columns without converting: a stored integer read as text throws
 * SqlError, and so does NULL read as either type.
 */
#include "platform/sql/sql_value.h"

namespace kx {

QString SqlRow::text(int column) const {
    if (const auto* value = std::get_if<QString>(&at(column)))
        return *value;
    throw SqlError(0, QStringLiteral("column %1 is not text").arg(column));
}

std::int64_t SqlRow::integer(int column) const {
    if (const auto* value = std::get_if<std::int64_t>(&at(column)))
        return *value;
    throw SqlError(0, QStringLiteral("column %1 is not an integer").arg(column));
}

SqlError::SqlError(int code, const QString& message) : std::runtime_error(message.toStdString()), m_code(code) {}

}  // namespace kx
