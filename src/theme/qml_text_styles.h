// The named text styles for QML: `KxTextStyles.body`, each a `textStyle` value
// (family, size, weight, color, lineHeight, font), with the text scale applied.
// `KxText` draws a text in one of them.
#pragma once

#include "theme/text_styles.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

class QmlTextStyles : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTextStyles)
    QML_SINGLETON

    // The text scale the system asks for, limited to 1.3; every style's size follows it.
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)

#define KX_STYLE_PROPERTY(name) \
    Q_PROPERTY(kx::TextStyle name READ name NOTIFY textScaleChanged) \
public: \
    TextStyle name() const { return KxTextStyles::name.scaled(m_textScale); } \
private:

    KX_STYLE_PROPERTY(heroTitleTv)
    KX_STYLE_PROPERTY(heroTitleDesktop)
    KX_STYLE_PROPERTY(heroTitle)
    KX_STYLE_PROPERTY(dialogTitleTv)
    KX_STYLE_PROPERTY(dialogTitleDesktop)
    KX_STYLE_PROPERTY(pageHeading)
    KX_STYLE_PROPERTY(pageTitle)
    KX_STYLE_PROPERTY(sectionTitle)
    KX_STYLE_PROPERTY(itemTitle)
    KX_STYLE_PROPERTY(itemMeta)
    KX_STYLE_PROPERTY(body)
    KX_STYLE_PROPERTY(synopsis)
    KX_STYLE_PROPERTY(button)
    KX_STYLE_PROPERTY(buttonSmall)
    KX_STYLE_PROPERTY(link)
    KX_STYLE_PROPERTY(navLabel)
    KX_STYLE_PROPERTY(input)
    KX_STYLE_PROPERTY(inputLabel)
    KX_STYLE_PROPERTY(inputHint)
    KX_STYLE_PROPERTY(inputHelper)
    KX_STYLE_PROPERTY(inputError)
#undef KX_STYLE_PROPERTY

public:
    explicit QmlTextStyles(QObject* parent = nullptr);

    qreal textScale() const { return m_textScale; }
    void setTextScale(qreal requested);

    // A style at another designed size, the text scale applied, where a view's size is
    // not one of the named ones: `KxTextStyles.sized(KxTextStyles.itemTitle, 18)`.
    Q_INVOKABLE kx::TextStyle sized(const kx::TextStyle& style, qreal designSize) const {
        return style.withSize(designSize * m_textScale);
    }

signals:
    void textScaleChanged();

private:
    qreal m_textScale = 1.0;
};

}  // namespace kx
