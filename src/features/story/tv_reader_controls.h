// The small pieces the TV reader and its audio bar share: the remote's select keys, the
// step through a row's values, and the reader's text style.
#pragma once

#include "theme/text_styles.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

// Select, Return, keypad Enter and game button A; never Space (it activates the kit's
// focusables, but on the reader's text it must not play or pause).
bool isTvSelectKey(int key);

// The value after `current` in `values`, `step` (−1 or +1) places on, wrapping at both
// ends; the first value when `current` is not in the list.
template <typename T>
T cycleValue(const QList<T>& values, const T& current, int step) {
    const qsizetype count = values.size();
    const qsizetype i = values.indexOf(current);
    if (i < 0)
        return values.first();
    return values[((i + step) % count + count) % count];
}

// The app family at `size`, line height 1.25.
constexpr TextStyle tvReaderText(qreal size, QRgb color = palette::cream, int weight = 400) {
    return TextStyle{size, weight, color, 1.25};
}

// `TvReaderControls.text(18, "#0A0F0C", Font.Bold)` for QML.
class QmlTvReaderControls : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvReaderControls)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE kx::TextStyle text(qreal size, const QColor& color = QColor::fromRgba(palette::cream),
                                   int weight = 400) const {
        return tvReaderText(size, color.rgba(), weight);
    }
};

}  // namespace kx
