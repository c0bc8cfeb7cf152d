/*
 * Builds the pictograms by passing SVG path fragments to strokeSvg; each method keeps its text in
 * a function-local static, made on the first call, so the returned reference stays valid for later
 * callers.
 */
#include "features/downloads/phone_downloads_icons.h"

#include "ui/icons/kx_icons.h"

namespace kx {

const QString& PhoneDownloadsIcons::pause() {
    static const QString text = strokeSvg(u"<path d=\"M9 5v14\"/><path d=\"M15 5v14\"/>");
    return text;
}

const QString& PhoneDownloadsIcons::trash() {
    static const QString text = strokeSvg(
        u"<path d=\"M4 7h16\"/><path d=\"M9 7V4h6v3\"/><path d=\"M6 7l1 13h10l1-13\"/>"
        u"<path d=\"M10 11v6\"/><path d=\"M14 11v6\"/>",
        true, true);
    return text;
}

const QString& PhoneDownloadsIcons::toTop() {
    static const QString text =
        strokeSvg(u"<path d=\"M5 4h14\"/><path d=\"M12 20V9\"/><path d=\"M7 13l5-5 5 5\"/>", true, true);
    return text;
}

}  // namespace kx
