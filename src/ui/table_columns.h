// Column widths of a table that fills a width: every column gets at least what its
// heading needs, the room left over is shared equally. When even the headings do not
// fit, every column shrinks in proportion to what it needs.
#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

QList<qreal> fitTableColumns(const QList<qreal>& needed, qreal width);

// QML: `KxTableColumns.fit([needed widths], width)`.
class TableColumns : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTableColumns)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QVariantList fit(const QVariantList& needed, qreal width) const;
};

}  // namespace kx
