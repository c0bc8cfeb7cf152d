/*
 * Holds the TV gallery's sizing and key rules as free functions without state, and wraps them in
 * TvGalleryLayout for callers that use strings and plain numbers. box() and keyAction() translate
 * between those strings and the enums.
 */
#include "features/gallery/tv_gallery_layout.h"

#include "features/gallery/gallery_logic.h"
#include "ui/icons/kx_icons.h"
#include "ui/nav/back_keys.h"

#include <algorithm>

namespace kx {

// A poster is 2:3 at full height, a banner 16:9 at full width. A 1200x900 panel gives a 600x900
// poster and a 1200x675 banner; if the panel is too small, the computed side is cut to it and the
// ratio is lost.
QSizeF tvGalleryBox(GalleryImageKind kind, QSizeF panel) {
    const qreal w = panel.width();
    const qreal h = panel.height();
    switch (kind) {
    case GalleryImageKind::poster:
        return {std::min(h * 2 / 3, w), h};
    case GalleryImageKind::banner:
        return {w, std::min(w * 9 / 16, h)};
    case GalleryImageKind::other:
        break;
    }
    return {w, h};
}

qreal tvGalleryDotsWidth(int count) {
    if (count <= 0)
        return 0;
    // Five items take 26 + 40 + 32 = 98.
    return 26 + (count - 1) * 10 + (count - 1) * 8;
}

TvGalleryKey tvGalleryKey(int key, bool autoRepeat) {
    // Checked first; a held back key is swallowed, so only a fresh press closes. Left and Right do
    // repeat.
    if (isBackKey(key))
        return autoRepeat ? TvGalleryKey::consumed : TvGalleryKey::close;
    switch (key) {
    case Qt::Key_Left:
        return TvGalleryKey::previous;
    case Qt::Key_Right:
        return TvGalleryKey::next;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Select:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return TvGalleryKey::consumed;
    default:
        return TvGalleryKey::ignored;
    }
}

QString TvGalleryLayout::chevronLeft() const {
    return strokeSvg(u"<path d=\"M15 6l-6 6 6 6\"/>", true, true);
}

QString TvGalleryLayout::chevronRight() const {
    return strokeSvg(u"<path d=\"M9 6l6 6-6 6\"/>", true, true);
}

QSizeF TvGalleryLayout::box(const QString& kind, qreal width, qreal height) const {
    const GalleryImageKind k = kind == QLatin1String("poster")   ? GalleryImageKind::poster
                               : kind == QLatin1String("banner") ? GalleryImageKind::banner
                                                                 : GalleryImageKind::other;
    return tvGalleryBox(k, QSizeF(std::max<qreal>(0, width), std::max<qreal>(0, height)));
}

qreal TvGalleryLayout::dotsScale(int count, qreal panelWidth) const {
    const qreal width = tvGalleryDotsWidth(count);
    // Five dots in a width of 49 scale to 0.5. The width > 0 test prevents dividing by zero when
    // there are no dots.
    return width > panelWidth && width > 0 ? std::max<qreal>(0, panelWidth) / width : 1.0;
}

QString TvGalleryLayout::keyAction(int key, bool autoRepeat) const {
    switch (tvGalleryKey(key, autoRepeat)) {
    case TvGalleryKey::previous:
        return QStringLiteral("previous");
    case TvGalleryKey::next:
        return QStringLiteral("next");
    case TvGalleryKey::consumed:
        return QStringLiteral("consumed");
    case TvGalleryKey::close:
        return QStringLiteral("close");
    case TvGalleryKey::ignored:
        break;
    }
    return {};
}

}  // namespace kx
