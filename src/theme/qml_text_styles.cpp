#include "theme/qml_text_styles.h"

#include <QtGlobal>

namespace kx {

QmlTextStyles::QmlTextStyles(QObject* parent) : QObject(parent) {}

void QmlTextStyles::setTextScale(qreal requested) {
    const qreal next = clampTextScale(requested);
    if (qFuzzyCompare(next, m_textScale))
        return;
    m_textScale = next;
    emit textScaleChanged();
}

}  // namespace kx
