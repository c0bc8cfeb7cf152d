// The continue-watching card in its phone and TV forms: its size, the width its image is
// decoded for, how it reacts to focus and what a screen reader hears.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

struct ContinueCardLayout {
    Q_GADGET
    QML_VALUE_TYPE(kxContinueCardLayout)
    Q_PROPERTY(qreal width MEMBER width)
    Q_PROPERTY(qreal imageHeight MEMBER imageHeight)
    Q_PROPERTY(qreal decodeForWidth MEMBER decodeForWidth)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(qreal focusScale MEMBER focusScale)
    Q_PROPERTY(qreal ringGap MEMBER ringGap)
    Q_PROPERTY(bool showRing MEMBER showRing)

public:
    qreal width = 220;
    qreal imageHeight = 124;     // the image area (phone) or the whole card (TV)
    qreal decodeForWidth = 220;  // the drawn width the image is decoded for
    qreal radius = 12;           // of the image area (phone) or the card (TV)
    qreal focusScale = 1;
    qreal ringGap = 3;
    bool showRing = false;       // the phone card draws its own gold border instead

    friend bool operator==(const ContinueCardLayout&, const ContinueCardLayout&) = default;
};

// `width` absent (or not a positive number): 220 on phone, 260 on TV.
ContinueCardLayout continueCardLayout(bool tv, std::optional<qreal> width);

// The title, ", " and the subtitle.
QString continueCardLabel(const QString& title, const QString& subtitle);

// QML: `KxContinueCardRules.layout(tv, width)` (width NaN: the default) and `.label(...)`.
class ContinueCardRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxContinueCardRules)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE kx::ContinueCardLayout layout(bool tv, qreal width) const;
    Q_INVOKABLE QString label(const QString& title, const QString& subtitle) const {
        return continueCardLabel(title, subtitle);
    }
};

}  // namespace kx
