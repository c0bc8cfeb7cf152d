/*
 * Maps a poster size to a fixed row of metrics and works out from that row how tall the card's
 * text area is. The QML-facing methods take a plain int and pass it through knownSize to the same
 * functions C++ uses, so both get equal numbers.
 */
#include "ui/poster_size.h"

#include <cmath>

namespace kx {

namespace {
KxPosterSize knownSize(int size) {
    // The range check relies on mini being the first enumerator and tv the last.
    return size >= int(KxPosterSize::mini) && size <= int(KxPosterSize::tv) ? KxPosterSize(size) : KxPosterSize::phone;
}
}  // namespace

PosterMetrics posterMetrics(KxPosterSize size) {
    PosterMetrics metrics;
    switch (size) {
    case KxPosterSize::mini:
        // The values follow the declaration order of the PosterMetrics fields, so the two must
        // change together.
        metrics = {96, 0.75, 10, 12, 5, 6, 1.0, 0, 11, 1, int(KxBadgeSize::poster)};
        break;
    case KxPosterSize::phone:
        metrics = {112, 2.0 / 3.0, 12, 13, 6, 8, 1.0, 0, 11, 2, int(KxBadgeSize::poster)};
        break;
    case KxPosterSize::desktop:
        metrics = {150, 2.0 / 3.0, 12, 14, 6, 8, 1.0, 0, 11, 2, int(KxBadgeSize::posterDesktop)};
        break;
    case KxPosterSize::tv:
        metrics = {180, 2.0 / 3.0, 14, 15, 8, 8, 1.04, 8, 16, 2, int(KxBadgeSize::tag)};
        break;
    }
    return metrics;
}

qreal KxPosterCard::textHeightFor(KxPosterSize size, bool subtitle) {
    const PosterMetrics metrics = posterMetrics(size);
    qreal h = metrics.extraTopGap + metrics.textGap + metrics.titleFontSize * posterTitleLineHeight * 2;
    // Phone with a subtitle: 0 + 6 + 13 * 1.3 * 2 = 39.8, plus 6 + 11 * 1.4 = 21.4, gives 61.2 and
    // so 62.
    if (subtitle)
        h += metrics.textGap + metrics.subtitleFontSize * posterSubtitleLineHeight;
    // 1.3 and 1.4 are not exact in binary: a product that should be whole must not
    // round up to the next pixel.
    return std::ceil(h - 1e-9);
}

PosterMetrics PosterSizeNames::metrics(int size) const {
    return posterMetrics(knownSize(size));
}

qreal PosterSizeNames::textHeightFor(int size, bool subtitle) const {
    return KxPosterCard::textHeightFor(knownSize(size), subtitle);
}

}  // namespace kx
