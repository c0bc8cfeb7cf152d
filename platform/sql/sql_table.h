// A table's description, from which its CREATE statement is made.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kx {

struct SqlColumn {
    QString name;
    QString type;  // "TEXT", "INTEGER", "REAL" or "BLOB"
    bool notNull = true;
};

struct SqlTable {
    QString name;
    std::vector<SqlColumn> columns;
    QStringList primaryKey;

    // "CREATE TABLE IF NOT EXISTS name (col TYPE NOT NULL, ..., PRIMARY KEY (...))"
    QString createStatement() const;
    // The column names joined by ", ", in table order.
    QString columnList() const;
};

}  // namespace kx
