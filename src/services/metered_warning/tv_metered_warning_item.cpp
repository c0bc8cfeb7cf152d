/*
 * Supplies the parts of the TV form's state that need building: the phone icon and the two byte
 * counts, turned into text by sizeText each time they are read.
 */
#include "services/metered_warning/tv_metered_warning_item.h"

#include "services/metered_warning/metered_warning_model.h"
#include "ui/icons/kx_icons.h"

namespace kx {

TvMeteredWarningItem::TvMeteredWarningItem(TvMeteredText text, std::int64_t bytesPerMinute, bool allowDownload,
                                           QObject* parent)
    : QObject(parent), m_text(std::move(text)), m_bytesPerMinute(bytesPerMinute), m_allowDownload(allowDownload) {}

const QString& TvMeteredWarningItem::phoneIcon() {
    // Built on the first call and kept for the whole process, so the returned reference stays
    // valid.
    static const QString icon = strokeSvg(u"<path d=\"M7 2h10v20H7z\"/><path d=\"M11 18h2\"/>"
                                          u"<path d=\"M2 8a10 10 0 010 8M22 8a10 10 0 010 8\"/>");
    return icon;
}

QString TvMeteredWarningItem::statValue() const {
    return sizeText(m_text.statBytes);
}

QString TvMeteredWarningItem::perMinuteValue() const {
    return sizeText(m_bytesPerMinute);
}

}  // namespace kx
