// The text style of the story pages: the app family at a size, light by default, with
// an optional line height and weight.
#pragma once

#include "theme/text_styles.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

constexpr TextStyle storyText(qreal size, QRgb color = palette::cream, qreal height = 0, int weight = 400) {
    return TextStyle{size, weight, color, height};
}

// The TV pages' story text: sizes below 16 are raised to 16, which a room away still reads.
constexpr TextStyle tvStoryText(qreal size, QRgb color = palette::cream, qreal height = 0, int weight = 400) {
    return storyText(size < 16 ? 16 : size, color, height, weight);
}

// `StoryText.style(14, Theme.gold, 1.4, Font.Bold)` for QML.
class QmlStoryText : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StoryText)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE kx::TextStyle style(qreal size, const QColor& color = QColor::fromRgba(palette::cream), qreal height = 0,
                                    int weight = 400) const {
        return storyText(size, color.rgba(), height, weight);
    }
    Q_INVOKABLE kx::TextStyle tv(qreal size, const QColor& color = QColor::fromRgba(palette::cream), qreal height = 0,
                                 int weight = 400) const {
        return tvStoryText(size, color.rgba(), height, weight);
    }
};

}  // namespace kx
