/*
 * Picks the picture address of a download record from its meta, and answers QML only when the
 * QVariant holds exactly an OfflineItem, without trying a conversion.
 */
#include "features/downloads/dl_thumbs.h"

#include "core/offline/offline_item.h"
#include "features/downloads/downloads_display.h"

namespace kx {

QString thumbUrlOf(const OfflineItem& item) {
    const QString thumb = metaString(item, QStringLiteral("thumb"));
    return thumb.isEmpty() ? metaString(item, QStringLiteral("poster")) : thumb;
}

QString DlThumbs::urlOf(const QVariant& item) const {
    if (item.metaType() != QMetaType::fromType<OfflineItem>())
        return {};
    return thumbUrlOf(item.value<OfflineItem>());
}

}  // namespace kx
