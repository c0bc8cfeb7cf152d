// The text styles of the free HD pages and their TV views: "BeVietnamPro" at a size,
// light by default, with an optional line height and weight.
#pragma once

#include "theme/text_styles.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

constexpr TextStyle freeHdText(qreal size, QRgb color = 0xFFF4F2ED, qreal height = 0, int weight = 400) {
    return TextStyle{size, weight, color, height};
}

// The same kind of style for the TV views, taken in the order weight, colour, size.
constexpr TextStyle tvFhText(int weight, QRgb color, qreal size, qreal height = 0) {
    return TextStyle{size, weight, color, height};
}

// `FreeHdText.style(14, "#FFA4AEA7", 1.3, Font.DemiBold)` for QML.
class QmlFreeHdText : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FreeHdText)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE kx::TextStyle style(qreal size, const QColor& color = QColor::fromRgba(0xFFF4F2ED), qreal height = 0,
                                    int weight = 400) const {
        return freeHdText(size, color.rgba(), height, weight);
    }
    // `FreeHdText.tv(Font.Bold, "#FFF4F2ED", 16, 1.3)`.
    Q_INVOKABLE kx::TextStyle tv(int weight, const QColor& color, qreal size, qreal height = 0) const {
        return tvFhText(weight, color.rgba(), size, height);
    }
};

}  // namespace kx
