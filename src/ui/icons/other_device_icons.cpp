/*
 * Builds three device pictograms from whole-number rectangles and lines, wraps them with strokeSvg
 * at its default caps and width, and picks an icon by a device type string. Each text is composed
 * on its function's first call and kept in a static, so callers can hold the returned reference
 * without copying it.
 */
#include "ui/icons/other_device_icons.h"

#include "ui/icons/kx_icons.h"

namespace kx::OtherDeviceIcons {

namespace {

QString otherDeviceRect(int x, int y, int width, int height, int radius) {
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"/>")
        .arg(x)
        .arg(y)
        .arg(width)
        .arg(height)
        .arg(radius);
}

QString otherDeviceLine(int x1, int y1, int x2, int y2) {
    return QStringLiteral("<path d=\"M%1 %2L%3 %4\"/>").arg(x1).arg(y1).arg(x2).arg(y2);
}

}  // namespace

const QString& devices() {
    static const QString text =
        strokeSvg(otherDeviceRect(2, 4, 13, 10, 1) + otherDeviceRect(16, 7, 6, 12, 1) + otherDeviceLine(5, 18, 12, 18));
    return text;
}

const QString& desktop() {
    static const QString text =
        strokeSvg(otherDeviceRect(3, 4, 18, 12, 1) + otherDeviceLine(8, 20, 16, 20) + otherDeviceLine(12, 16, 12, 20));
    return text;
}

const QString& tv() {
    static const QString text = strokeSvg(otherDeviceRect(2, 4, 20, 13, 2) + otherDeviceLine(8, 21, 16, 21));
    return text;
}

// An unset type compares unequal to each string and so ends at devices(). The match is
// case-sensitive: "TV" gives devices() too.
const QString& forType(const std::optional<QString>& type) {
    if (type == QLatin1String("phone"))
        return KxIcons::phone();
    if (type == QLatin1String("tv"))
        return tv();
    if (type == QLatin1String("desktop"))
        return desktop();
    return devices();
}

}  // namespace kx::OtherDeviceIcons
