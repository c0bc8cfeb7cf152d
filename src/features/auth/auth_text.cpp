/*
 * Builds the QML singleton that scales the sign-in styles, taking the scale from the engine's
 * text-styles singleton and passing its change signal on so that bound styles are read again.
 */
#include "features/auth/auth_text.h"

#include "theme/qml_text_styles.h"

#include <QQmlEngine>

namespace kx {

QmlAuthText* QmlAuthText::create(QQmlEngine* qmlEngine, QJSEngine*) {
    QObject* styles = nullptr;
    const int typeId = qmlTypeId("Korvanta", 1, 0, "KxTextStyles");
    if (qmlEngine && typeId >= 0)
        styles = qmlEngine->singletonInstance<QmlTextStyles*>(typeId);
    return new QmlAuthText(styles);
}

QmlAuthText::QmlAuthText(QObject* textScaleSource, QObject* parent) : QObject(parent), m_scaleSource(textScaleSource) {
    if (auto* styles = qobject_cast<QmlTextStyles*>(m_scaleSource))
        connect(styles, &QmlTextStyles::textScaleChanged, this, &QmlAuthText::textScaleChanged);
}

qreal QmlAuthText::textScale() const {
    // A source that is absent, of another type or already destroyed gives the unscaled size.
    if (auto* styles = qobject_cast<QmlTextStyles*>(m_scaleSource))
        return styles->textScale();
    return 1.0;
}

}  // namespace kx
