/*
 * Builds one-path SVG text in a single colour, with tvFhIconSvg taking its colour text from
 * tvFhColorText.
 */
#include "features/free_hd/tv_fh_icon.h"

namespace kx {

QString tvFhColorText(const QColor& color) {
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    // Padding to six digits keeps leading zeros: red 0, green 128, blue 255 gives "#0080ff".
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

QString tvFhIconSvg(const QString& path, const QColor& color, bool filled) {
    // Escaped because a quote in the path would end the d attribute early.
    const QString d = path.toHtmlEscaped();
    const QString colour = tvFhColorText(color);
    if (filled)
        return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="%1" fill="%2"/></svg>)")
            .arg(d, colour);
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="%2" )"
                          R"(stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><path d="%1"/></svg>)")
        .arg(d, colour);
}

}  // namespace kx
