/*
 * Builds SQL text from a table description; names and types go in unquoted, so each must already
 * be valid SQL.
 */
#include "platform/sql/sql_table.h"

namespace kx {

QString SqlTable::createStatement() const {
    QStringList parts;
    for (const SqlColumn& column : columns) {
        QString part = column.name + QLatin1Char(' ') + column.type;
        if (column.notNull)
            part += QStringLiteral(" NOT NULL");
        parts << part;
    }
    if (!primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(primaryKey.join(QStringLiteral(", ")));
    // Filling both places in one arg call keeps a %1 inside the name from being replaced.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(name, parts.join(QStringLiteral(", ")));
}

QString SqlTable::columnList() const {
    QStringList names;
    for (const SqlColumn& column : columns)
        names << column.name;
    return names.join(QStringLiteral(", "));
}

}  // namespace kx
