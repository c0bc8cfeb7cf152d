#include "ui/poster_size.h"

#include <cmath>

namespace kx {

namespace {
KxPosterSize knownSize(int size) {
    return size >= int(KxPosterSize::mini) && size <= int(KxPosterSize::tv) ? KxPosterSize(size) : KxPosterSize::phone;
}
}  // namespace

PosterSizeSpec posterSizeSpec(KxPosterSize size) {
    PosterSizeSpec spec;
    switch (size) {
    case KxPosterSize::mini:
        spec = {96, 0.75, 10, 12, 5, 6, 1.0, 0, 11, 1, int(KxBadgeSize::poster)};
        break;
    case KxPosterSize::phone:
        spec = {112, 2.0 / 3.0, 12, 13, 6, 8, 1.0, 0, 11, 2, int(KxBadgeSize::poster)};
        break;
    case KxPosterSize::desktop:
        spec = {150, 2.0 / 3.0, 12, 14, 6, 8, 1.0, 0, 11, 2, int(KxBadgeSize::posterDesktop)};
        break;
    case KxPosterSize::tv:
        spec = {180, 2.0 / 3.0, 14, 15, 8, 8, 1.04, 8, 16, 2, int(KxBadgeSize::tag)};
        break;
    }
    return spec;
}

qreal KxPosterCard::textHeightFor(KxPosterSize size, bool subtitle) {
    const PosterSizeSpec spec = posterSizeSpec(size);
    qreal h = spec.extraTopGap + spec.textGap + spec.titleFontSize * posterTitleLineHeight * 2;
    if (subtitle)
        h += spec.textGap + spec.subtitleFontSize * posterSubtitleLineHeight;
    // 1.3 and 1.4 are not exact in binary: a product that should be whole must not
    // round up to the next pixel.
    return std::ceil(h - 1e-9);
}

PosterSizeSpec PosterSizeNames::spec(int size) const {
    return posterSizeSpec(knownSize(size));
}

qreal PosterSizeNames::textHeightFor(int size, bool subtitle) const {
    return KxPosterCard::textHeightFor(knownSize(size), subtitle);
}

}  // namespace kx
