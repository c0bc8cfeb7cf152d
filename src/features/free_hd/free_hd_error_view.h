// What a free HD page shows for a failed load: the hidden state when the service says the
// section is off, a not-found state for a title or episode it does not know, else the
// error state with "Thử lại" and the network or the default icon.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace kx {

class FreeHdErrorTexts {
    Q_GADGET
    QML_VALUE_TYPE(freeHdErrorTexts)
    // "hidden", "notFound" or "error".
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(bool offline MEMBER offline)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString message MEMBER message)

public:
    QString kind = QStringLiteral("error");
    bool offline = false;  // the error state with the wifi-off icon
    QString title;
    QString message;

    friend bool operator==(const FreeHdErrorTexts&, const FreeHdErrorTexts&) = default;
};

FreeHdErrorTexts freeHdErrorView(const std::exception_ptr& error);

}  // namespace kx
