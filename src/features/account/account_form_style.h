// The sizes and text styles the account forms share, in a phone and a desktop variant:
// `AccountFormStyle.phone`, `AccountFormStyle.desktopStyle`, `AccountFormStyle.of(desktop)`.
#pragma once

#include "theme/text_styles.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

struct AccountFormLook {
    Q_GADGET
    QML_VALUE_TYPE(accountFormLook)
    // Cards get a thin border, submit buttons sit at the right, error states use the
    // desktop layout.
    Q_PROPERTY(bool desktop MEMBER desktop)
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius)
    Q_PROPERTY(qreal cardPaddingH MEMBER cardPaddingH)
    Q_PROPERTY(qreal cardPaddingV MEMBER cardPaddingV)
    Q_PROPERTY(qreal gap MEMBER gap)
    Q_PROPERTY(kx::TextStyle titleStyle MEMBER titleStyle)
    Q_PROPERTY(kx::TextStyle labelStyle MEMBER labelStyle)
    Q_PROPERTY(qreal fieldHeight MEMBER fieldHeight)
    Q_PROPERTY(qreal fieldRadius MEMBER fieldRadius)

public:
    bool desktop = false;
    qreal cardRadius = 16;
    qreal cardPaddingH = 16;  // left and right
    qreal cardPaddingV = 16;  // top and bottom
    qreal gap = 12;
    TextStyle titleStyle;
    TextStyle labelStyle;
    qreal fieldHeight = 44;
    qreal fieldRadius = 10;

    friend bool operator==(const AccountFormLook&, const AccountFormLook&) = default;
};

struct AccountFormStyles {
    static const AccountFormLook& phone();
    static const AccountFormLook& desktopStyle();
    static const AccountFormLook& of(bool desktop) { return desktop ? desktopStyle() : phone(); }
};

class QmlAccountFormStyle : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountFormStyle)
    QML_SINGLETON
    Q_PROPERTY(kx::AccountFormLook phone READ phone CONSTANT)
    Q_PROPERTY(kx::AccountFormLook desktopStyle READ desktopStyle CONSTANT)

public:
    using QObject::QObject;
    AccountFormLook phone() const { return AccountFormStyles::phone(); }
    AccountFormLook desktopStyle() const { return AccountFormStyles::desktopStyle(); }
    Q_INVOKABLE kx::AccountFormLook of(bool desktop) const { return AccountFormStyles::of(desktop); }
};

}  // namespace kx
