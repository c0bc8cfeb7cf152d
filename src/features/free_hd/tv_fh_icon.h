// The TV free HD views' icon: one SVG path on a 24 × 24 grid in one colour, either
// filled or stroked with round ends, written as SVG text for the kit's icon painter.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

// "#" and six lower-case hexadecimal digits of red, green and blue; alpha is dropped.
QString tvFhColorText(const QColor& color);
// An "svg" element of the SVG namespace with view box "0 0 24 24" holding one "path"
// whose d attribute is `path`: filled, the path carries the colour as its fill;
// stroked, the svg element has fill "none", the colour as stroke, stroke-width "2" and
// round caps and joins.
QString tvFhIconSvg(const QString& path, const QColor& color, bool filled);

class TvFhIconText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString svg(const QString& path, const QColor& color, bool filled) const {
        return tvFhIconSvg(path, color, filled);
    }
};

}  // namespace kx
