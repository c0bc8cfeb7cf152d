// The text styles of the sign-in screens, in the app font. The grey styles take another
// colour where a screen gives one (`color:` on the text in QML).
#pragma once

#include "theme/text_styles.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kx {

struct AuthText {
    static constexpr TextStyle heading{24, 700, palette::cream, 1.25};
    static constexpr TextStyle headingBold{24, 800, palette::cream, 1.2};
    static constexpr TextStyle headingDesktop{28, 800, palette::cream, 1.2};
    static constexpr TextStyle dialogHeading{20, 800, palette::cream, 1.25};
    static constexpr TextStyle body155{14, 400, palette::textMuted, 1.55};
    static constexpr TextStyle small{13, 400, palette::textMuted, 1.5};
    static constexpr TextStyle note{12, 400, palette::textMuted, 1.5};
    static constexpr TextStyle error{13, 400, palette::coral, 1.45};
    static constexpr TextStyle label = KxTextStyles::inputLabel;
    static constexpr TextStyle body = KxTextStyles::body;
};

// `AuthText.heading` and the others for QML, following the app's text scale as the
// kit's named styles do.
class QmlAuthText : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AuthText)
    QML_SINGLETON

#define KX_AUTH_STYLE_PROPERTY(name) \
    Q_PROPERTY(kx::TextStyle name READ name NOTIFY textScaleChanged) \
public: \
    TextStyle name() const { return AuthText::name.scaled(textScale()); } \
private:

    KX_AUTH_STYLE_PROPERTY(heading)
    KX_AUTH_STYLE_PROPERTY(headingBold)
    KX_AUTH_STYLE_PROPERTY(headingDesktop)
    KX_AUTH_STYLE_PROPERTY(dialogHeading)
    KX_AUTH_STYLE_PROPERTY(body155)
    KX_AUTH_STYLE_PROPERTY(small)
    KX_AUTH_STYLE_PROPERTY(note)
    KX_AUTH_STYLE_PROPERTY(error)
    KX_AUTH_STYLE_PROPERTY(label)
    KX_AUTH_STYLE_PROPERTY(body)
#undef KX_AUTH_STYLE_PROPERTY

public:
    // Follows the engine's KxTextStyles singleton (its text scale), when it has one. There
    // is no default constructor: the engine would prefer it to this factory.
    static QmlAuthText* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
    explicit QmlAuthText(QObject* textScaleSource, QObject* parent = nullptr);

    qreal textScale() const;

signals:
    void textScaleChanged();

private:
    QPointer<QObject> m_scaleSource;  // the engine owns both singletons
};

}  // namespace kx
