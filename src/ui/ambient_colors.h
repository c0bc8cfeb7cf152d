// Colours that items pass down to what they contain, for the icons that are not given
// a colour of their own: `KxAmbient.iconColor` (an icon theme) and `KxAmbient.textColor`
// (the default text style's colour), set on any item above the icon.
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

class AmbientColors : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxAmbient)
    QML_UNCREATABLE("KxAmbient is set as an attached property")
    QML_ATTACHED(kx::AmbientColors)
    Q_PROPERTY(QColor iconColor READ iconColor WRITE setIconColor NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY changed)

public:
    using QObject::QObject;
    static AmbientColors* qmlAttachedProperties(QObject* object) { return new AmbientColors(object); }

    QColor iconColor() const { return m_iconColor; }
    void setIconColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);

signals:
    void changed();

private:
    QColor m_iconColor;
    QColor m_textColor;
};

// The colour an icon without one of its own takes: the nearest icon colour set on an
// item above `item`, else the nearest text colour; none when neither is set anywhere.
std::optional<QColor> ambientIconColor(const QQuickItem* item);

}  // namespace kx
