// The poster card's four sizes and the height its text needs.
#pragma once

#include "ui/badge_style.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

enum class KxPosterSize { mini, phone, desktop, tv };

struct PosterMetrics {
    Q_GADGET
    QML_VALUE_TYPE(kxPosterMetrics)
    Q_PROPERTY(qreal cardWidth MEMBER cardWidth)
    Q_PROPERTY(qreal imageAspect MEMBER imageAspect)  // width / height
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(qreal titleFontSize MEMBER titleFontSize)
    Q_PROPERTY(qreal textGap MEMBER textGap)
    Q_PROPERTY(qreal badgeInset MEMBER badgeInset)
    Q_PROPERTY(qreal focusScale MEMBER focusScale)
    Q_PROPERTY(qreal extraTopGap MEMBER extraTopGap)
    Q_PROPERTY(qreal subtitleFontSize MEMBER subtitleFontSize)
    Q_PROPERTY(int titleLines MEMBER titleLines)
    Q_PROPERTY(int badgeSize MEMBER badgeSize)  // a KxBadgeSize

public:
    qreal cardWidth = 112;
    qreal imageAspect = 2.0 / 3.0;
    qreal radius = 12;
    qreal titleFontSize = 13;
    qreal textGap = 6;
    qreal badgeInset = 8;
    qreal focusScale = 1;
    qreal extraTopGap = 0;
    qreal subtitleFontSize = 11;
    int titleLines = 2;
    int badgeSize = int(KxBadgeSize::poster);
};
PosterMetrics posterMetrics(KxPosterSize size);

inline constexpr qreal posterTitleLineHeight = 1.3;
inline constexpr qreal posterSubtitleLineHeight = 1.4;

struct KxPosterCard {
    // The height of a card's text area before text scaling: the gap above the title,
    // room for two title lines and, with a subtitle, its gap and line; rounded up.
    static qreal textHeightFor(KxPosterSize size, bool subtitle = false);
};

// QML: `KxPosterSize.Phone`, `KxPosterSize.metrics(size)`, `KxPosterSize.textHeightFor(size, subtitle)`.
class PosterSizeNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxPosterSize)
    QML_SINGLETON

public:
    enum Value {
        Mini = int(KxPosterSize::mini),
        Phone = int(KxPosterSize::phone),
        Desktop = int(KxPosterSize::desktop),
        Tv = int(KxPosterSize::tv),
    };
    Q_ENUM(Value)

    using QObject::QObject;
    // An unknown size reads as `phone`.
    Q_INVOKABLE kx::PosterMetrics metrics(int size) const;
    Q_INVOKABLE qreal textHeightFor(int size, bool subtitle = false) const;
};

}  // namespace kx
