// The named text styles of the app, all in the family "BeVietnamPro", and the limit on
// the text scale the system may ask for.
#pragma once

#include "theme/palette.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace kx {

// One text style. `lineHeight` is a multiple of the font size; 0 keeps the font's own.
struct TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(qreal size MEMBER size)
    Q_PROPERTY(int weight MEMBER weight)
    Q_PROPERTY(QColor color READ qcolor)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight)
    Q_PROPERTY(QFont font READ font)

public:
    qreal size = 14;
    int weight = 400;
    QRgb color = palette::cream;
    qreal lineHeight = 0;

    QString family() const;
    QColor qcolor() const { return palette::color(color); }
    // The font: the app family at `size` pixels and `weight` (100 to 900).
    QFont font() const;

    constexpr TextStyle withColor(QRgb c) const {
        TextStyle s = *this;
        s.color = c;
        return s;
    }
    constexpr TextStyle withSize(qreal px) const {
        TextStyle s = *this;
        s.size = px;
        return s;
    }
    constexpr TextStyle withWeight(int w) const {
        TextStyle s = *this;
        s.weight = w;
        return s;
    }
    // The style with its size multiplied by a text scale.
    constexpr TextStyle scaled(qreal textScale) const { return withSize(size * textScale); }

    // For views that need a named style with another weight or line height (a multiple
    // of the size; 0 keeps the font's own): `KxTextStyles.itemMeta.weighted(700)`.
    Q_INVOKABLE kx::TextStyle weighted(int w) const { return withWeight(w); }
    Q_INVOKABLE kx::TextStyle spaced(qreal multiple) const {
        TextStyle s = *this;
        s.lineHeight = multiple;
        return s;
    }

    friend constexpr bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The styles themselves: constants, shared by the theme and the views.
struct KxTextStyles {
    static constexpr TextStyle heroTitleTv{44, 800, palette::cream, 1.1};
    static constexpr TextStyle heroTitleDesktop{34, 800, palette::cream, 1.1};
    static constexpr TextStyle heroTitle{22, 800, palette::cream, 1.15};
    static constexpr TextStyle dialogTitleTv{28, 800, palette::cream};
    static constexpr TextStyle dialogTitleDesktop{22, 800, palette::cream};
    static constexpr TextStyle pageHeading{24, 800, palette::cream};
    static constexpr TextStyle pageTitle{20, 700, palette::cream};
    static constexpr TextStyle sectionTitle{17, 700, palette::cream};
    static constexpr TextStyle itemTitle{14, 600, palette::cream};
    static constexpr TextStyle itemMeta{12, 400, palette::textMuted};
    static constexpr TextStyle body{14, 400, palette::textMuted, 1.5};
    static constexpr TextStyle synopsis{14, 400, palette::textSynopsis, 1.55};
    static constexpr TextStyle button{15, 700, palette::cream};
    static constexpr TextStyle buttonSmall{13, 600, palette::cream};
    static constexpr TextStyle link{13, 600, palette::gold};
    static constexpr TextStyle navLabel{11, 500, palette::textMuted};
    static constexpr TextStyle input{15, 400, palette::cream};
    static constexpr TextStyle inputLabel{13, 600, palette::textLight};
    static constexpr TextStyle inputHint{15, 400, palette::textFaint};
    static constexpr TextStyle inputHelper{12, 400, palette::textFaint};
    static constexpr TextStyle inputError{13, 400, palette::coral};

    // Every style with its name, in the order above.
    static const QList<std::pair<QString, TextStyle>>& all();
};

// The system may ask for larger text, but never more than 1.3 times; no lower limit.
inline constexpr qreal maxTextScale = 1.3;
qreal clampTextScale(qreal requested);

}  // namespace kx
