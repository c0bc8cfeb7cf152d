// The toned label of the kit (KxBadge): five tones and six sizes.
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

enum class KxBadgeTone { scrim, gold, high, free, hot };
enum class KxBadgeSize { poster, posterDesktop, tag, tagDesktop, tagTv, pill };

// A tone's colours; an invalid border colour means no border.
struct BadgeToneLook {
    Q_GADGET
    QML_VALUE_TYPE(kxBadgeToneLook)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(qreal borderWidth READ borderWidth)
    Q_PROPERTY(int weight MEMBER weight)

public:
    QColor background;
    QColor text;
    QColor border;
    int weight = 700;

    qreal borderWidth() const { return border.isValid() ? 1 : 0; }
};
BadgeToneLook badgeToneLook(KxBadgeTone tone);

struct BadgeMetrics {
    Q_GADGET
    QML_VALUE_TYPE(kxBadgeMetrics)
    Q_PROPERTY(qreal fontSize MEMBER fontSize)
    Q_PROPERTY(qreal sidePadding MEMBER sidePadding)
    Q_PROPERTY(qreal verticalPadding MEMBER verticalPadding)
    Q_PROPERTY(qreal radius MEMBER radius)

public:
    qreal fontSize = 10;
    qreal sidePadding = 6;
    qreal verticalPadding = 2;
    qreal radius = 5;
};
BadgeMetrics badgeMetrics(KxBadgeSize size);

// The badge's text is one line at line height 1.25.
inline constexpr qreal badgeLineHeight = 1.25;

// QML: `KxBadgeTone.Free` and `KxBadgeTone.look(tone)`.
class BadgeToneNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxBadgeTone)
    QML_SINGLETON

public:
    enum Value {
        Scrim = int(KxBadgeTone::scrim),
        Gold = int(KxBadgeTone::gold),
        High = int(KxBadgeTone::high),
        Free = int(KxBadgeTone::free),
        Hot = int(KxBadgeTone::hot),
    };
    Q_ENUM(Value)

    using QObject::QObject;
    // An unknown tone reads as `scrim`.
    Q_INVOKABLE kx::BadgeToneLook look(int tone) const;
};

// QML: `KxBadgeSize.Pill` and `KxBadgeSize.metrics(size)`.
class BadgeSizeNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxBadgeSize)
    QML_SINGLETON

public:
    enum Value {
        Poster = int(KxBadgeSize::poster),
        PosterDesktop = int(KxBadgeSize::posterDesktop),
        Tag = int(KxBadgeSize::tag),
        TagDesktop = int(KxBadgeSize::tagDesktop),
        TagTv = int(KxBadgeSize::tagTv),
        Pill = int(KxBadgeSize::pill),
    };
    Q_ENUM(Value)

    using QObject::QObject;
    // An unknown size reads as `poster`.
    Q_INVOKABLE kx::BadgeMetrics metrics(int size) const;
};

}  // namespace kx
