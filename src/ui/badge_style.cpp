#include "ui/badge_style.h"

#include "theme/palette.h"

namespace kx {

BadgeToneLook badgeToneLook(KxBadgeTone tone) {
    using palette::color;
    switch (tone) {
    case KxBadgeTone::scrim: return {color(0xCC0A0F0C), color(palette::cream), QColor(), 700};
    case KxBadgeTone::gold: return {color(palette::gold), color(palette::inkOnGold), QColor(), 800};
    case KxBadgeTone::high: return {color(palette::line), color(palette::cream), QColor(), 600};
    case KxBadgeTone::free:
        return {color(palette::greenContainer), color(palette::onGreenContainer), color(0xFF2E6B35), 700};
    case KxBadgeTone::hot: return {color(palette::errorContainer), color(palette::coral), color(palette::coralDark), 800};
    }
    return badgeToneLook(KxBadgeTone::scrim);
}

BadgeMetrics badgeMetrics(KxBadgeSize size) {
    switch (size) {
    case KxBadgeSize::poster: return {10, 6, 2, 5};
    case KxBadgeSize::posterDesktop: return {11, 7, 2, 5};
    case KxBadgeSize::tag: return {11, 7, 3, 6};
    case KxBadgeSize::tagDesktop: return {12, 8, 3, 6};
    case KxBadgeSize::tagTv: return {13, 9, 4, 7};
    case KxBadgeSize::pill: return {11, 8, 2, 10};
    }
    return badgeMetrics(KxBadgeSize::poster);
}

BadgeToneLook BadgeToneNames::look(int tone) const {
    if (tone < int(KxBadgeTone::scrim) || tone > int(KxBadgeTone::hot))
        tone = int(KxBadgeTone::scrim);
    return badgeToneLook(KxBadgeTone(tone));
}

BadgeMetrics BadgeSizeNames::metrics(int size) const {
    if (size < int(KxBadgeSize::poster) || size > int(KxBadgeSize::pill))
        size = int(KxBadgeSize::poster);
    return badgeMetrics(KxBadgeSize(size));
}

}  // namespace kx
