// What the TV pages that send the user to another device can do besides going back:
// open the TV sign-in by code in place of the page.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace kx {

class TvAuthInfoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The page: its router is the one navigated.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

public:
    using QObject::QObject;

    QQuickItem* view() const;
    void setView(QQuickItem* view);

    // "Đăng nhập bằng mã QR": the TV sign-in replaces this page.
    Q_INVOKABLE void openQrSignIn();

signals:
    void viewChanged();

private:
    QPointer<QQuickItem> m_view;
};

}  // namespace kx
