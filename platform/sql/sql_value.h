// Values that travel between the app and SQLite: bound parameters, result rows and the
// error every failing statement raises.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace kx {

// One SQL value: NULL, integer, real, text or blob.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, QString, QByteArray>;
using SqlParams = std::vector<SqlValue>;

// One result row, columns in the order the statement selected them.
class SqlRow {
public:
    SqlRow() = default;
    explicit SqlRow(std::vector<SqlValue> columns) : m_columns(std::move(columns)) {}

    int size() const { return static_cast<int>(m_columns.size()); }
    const SqlValue& at(int column) const { return m_columns.at(static_cast<std::size_t>(column)); }
    bool isNull(int column) const { return std::holds_alternative<std::nullptr_t>(at(column)); }
    // Typed reads; a column of another type throws SqlError.
    QString text(int column) const;
    std::int64_t integer(int column) const;

    bool operator==(const SqlRow&) const = default;

private:
    std::vector<SqlValue> m_columns;
};

class SqlError : public std::runtime_error {
public:
    // `code` is SQLite's (extended) result code, or 0 for errors of this layer.
    SqlError(int code, const QString& message);
    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_code;
};

}  // namespace kx
