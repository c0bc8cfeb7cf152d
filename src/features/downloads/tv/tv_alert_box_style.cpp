/*
 * Derives the warning box's key and colours from the single flag m_full, which setFull() changes;
 * one shared signal refreshes them together, and setting the same value emits nothing.
 */
#include "features/downloads/tv/tv_alert_box_style.h"

#include "ui/icons/kx_icons.h"

namespace kx {

void TvAlertBoxStyle::setFull(bool full) {
    if (m_full == full)
        return;
    m_full = full;
    emit fullChanged();
}

QString TvAlertBoxStyle::key() const {
    return m_full ? QStringLiteral("tv-space-alert-full") : QStringLiteral("tv-space-alert-low");
}

QString TvAlertBoxStyle::iconSvg() {
    // Built on the first call and then reused, as it does not depend on m_full.
    static const QString svg = strokeSvg(u"<path d=\"M12 3l10 18H2z\"/><path d=\"M12 10v5\"/><path d=\"M12 18h.01\"/>",
                                         true, false, 2.2);
    return svg;
}

QColor TvAlertBoxStyle::iconColor() const {
    // This QColor constructor ignores alpha, so six digits give an opaque colour.
    return QColor(m_full ? 0xFF8A65 : 0xE9C04F);
}

QColor TvAlertBoxStyle::borderColor() const {
    return QColor(m_full ? 0x7A3326 : 0x6B5A1E);
}

QColor TvAlertBoxStyle::fillColor() const {
    return QColor(m_full ? 0x2A1512 : 0x2A2410);
}

QColor TvAlertBoxStyle::bodyColor() const {
    return QColor(m_full ? 0xF2B5A3 : 0xF6DA86);
}

}  // namespace kx
