/*
 * Compares, hashes and publishes the view of the hosted watch screen. The notifier relies on the
 * view's equality to decide whether listeners are told, so a field left out of operator== can
 * change without a signal.
 */
#include "services/player/shared_playback_view.h"

#include <QHashFunctions>

namespace kx {

bool sameSharedVariants(const QList<PlayerVariantOption>& a, const QList<PlayerVariantOption>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].label != b[i].label)
            return false;
    }
    return true;
}

bool SharedPlaybackView::operator==(const SharedPlaybackView& other) const {
    // Two std::function objects cannot be compared with each other, so conversion to bool compares
    // presence only.
    return phase == other.phase && title == other.title && engine == other.engine && message == other.message &&
           canRetry == other.canRetry && bool(onBuyVip) == bool(other.onBuyVip) &&
           bool(onSwitchSource) == bool(other.onSwitchSource) && upNext == other.upNext &&
           selectedVariantId == other.selectedVariantId && sameSharedVariants(variants, other.variants);
}

// Must cover no field that operator== ignores, or equal views could hash differently. The
// has_value flags tell a missing text from an empty one.
std::size_t qHash(const SharedPlaybackView& view, std::size_t seed) {
    std::size_t hash = qHashMulti(seed, int(view.phase), view.title, quintptr(view.engine), view.message.value_or(QString()),
                                  view.message.has_value(), view.canRetry, bool(view.onBuyVip),
                                  bool(view.onSwitchSource), quintptr(view.upNext),
                                  view.selectedVariantId.value_or(QString()), view.selectedVariantId.has_value());
    for (const PlayerVariantOption& option : view.variants)
        hash = qHashMulti(hash, option.id, option.label);
    return hash;
}

void SharedPlaybackViewNotifier::setValue(std::optional<SharedPlaybackView> next) {
    if (m_value == next)
        return;
    // Stored before the signal, so a slot that reads value() sees the new view.
    m_value = std::move(next);
    emit changed();
}

}  // namespace kx
