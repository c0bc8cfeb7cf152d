// The kit's button sizes and colour sets, and the rules that pick a button's fill,
// foreground and border from its state.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

enum class KxButtonSize { small, medium, large };
QString toString(KxButtonSize size);  // "KxButtonSize.small"

struct ButtonMetrics {
    qreal height;
    qreal radius;
    qreal horizontalPadding;
    qreal fontSize;
    qreal iconSize;
};
ButtonMetrics metricsOf(KxButtonSize size);

enum class KxSecondaryTone { alt, high };
QString toString(KxSecondaryTone tone);  // "KxSecondaryTone.alt"

// Eight colours; an invalid colour is an absent one (no fill, no border, no change).
struct KxButtonColors {
    Q_GADGET
    QML_VALUE_TYPE(kxButtonColors)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(QColor activeBackground MEMBER activeBackground)
    Q_PROPERTY(QColor activeForeground MEMBER activeForeground)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(QColor disabledBackground MEMBER disabledBackground)
    Q_PROPERTY(QColor disabledForeground MEMBER disabledForeground)
    Q_PROPERTY(QColor disabledBorder MEMBER disabledBorder)

public:
    QColor background;
    QColor foreground;
    QColor activeBackground;
    QColor activeForeground;
    QColor border;
    QColor disabledBackground;
    QColor disabledForeground;
    QColor disabledBorder;

    static KxButtonColors primary();
    static KxButtonColors secondary(KxSecondaryTone tone);
    static KxButtonColors outline(bool strongBorder);
    static KxButtonColors text(bool destructive);

    friend bool operator==(const KxButtonColors&, const KxButtonColors&) = default;
};

// What a button draws with; invalid colours mean none.
struct ButtonPaint {
    QColor fill;
    QColor foreground;
    QColor border;  // 1 wide when present

    friend bool operator==(const ButtonPaint&, const ButtonPaint&) = default;
};

// A button looks disabled without an action; the hover and press colours apply only
// while it is enabled (it has an action and is not loading) and hovered or pressed.
ButtonPaint buttonPaint(const KxButtonColors& colors, bool looksDisabled, bool enabled, bool hoveredOrPressed);

// The QML names of the sizes and tones: `KxButtonSize.Medium`, `KxSecondaryTone.High`.
class ButtonSizeNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxButtonSize)
    QML_UNCREATABLE("KxButtonSize holds the size names")

public:
    enum Value {
        Small = int(KxButtonSize::small),
        Medium = int(KxButtonSize::medium),
        Large = int(KxButtonSize::large),
    };
    Q_ENUM(Value)
};

class SecondaryToneNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxSecondaryTone)
    QML_UNCREATABLE("KxSecondaryTone holds the tone names")

public:
    enum Value {
        Alt = int(KxSecondaryTone::alt),
        High = int(KxSecondaryTone::high),
    };
    Q_ENUM(Value)
};

// The colour sets for QML: `KxButtonColorSets.primary`, `.secondary(tone)`,
// `.outline(strong)`, `.text(destructive)`, and `.make({background: ..., ...})` for a
// set of a screen's own.
class ButtonColorSets : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxButtonColorSets)
    QML_SINGLETON
    Q_PROPERTY(kx::KxButtonColors primary READ primary CONSTANT)

public:
    using QObject::QObject;
    KxButtonColors primary() const { return KxButtonColors::primary(); }
    Q_INVOKABLE kx::KxButtonColors secondary(int tone) const;
    Q_INVOKABLE kx::KxButtonColors outline(bool strongBorder) const { return KxButtonColors::outline(strongBorder); }
    Q_INVOKABLE kx::KxButtonColors text(bool destructive) const { return KxButtonColors::text(destructive); }
    // Members not named, or not colours, are absent.
    Q_INVOKABLE kx::KxButtonColors make(const QVariantMap& colors) const;
};

}  // namespace kx
