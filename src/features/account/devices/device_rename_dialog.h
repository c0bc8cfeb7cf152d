// The rename question of the devices page: a bottom sheet above the keyboard in the
// phone layout, a centred dialog (at most 520 wide) elsewhere. It closes with the
// normalised new name, or with none when cancelled or when the name did not change.
#pragma once

#include "core/layout/form_factor.h"
#include "ui/modal_route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

class DeviceRenameDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kx::ModalRoute* route READ route WRITE setRoute NOTIFY changed)
    Q_PROPERTY(QString initialName READ initialName WRITE setInitialName NOTIFY changed)
    // The validation error under the field; empty for none.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    using QObject::QObject;

    ModalRoute* route() const { return m_route; }
    void setRoute(ModalRoute* route);
    QString initialName() const { return m_initialName; }
    void setInitialName(const QString& name);
    QString error() const { return m_error; }

    // "Lưu" and the keyboard's done action: an invalid name stays with its error; else
    // the dialog closes with the new name, or with none when it is the same name.
    Q_INVOKABLE void save(const QString& text);
    Q_INVOKABLE void cancel();
    // Typing clears a shown error.
    Q_INVOKABLE void edited();

    // The dialog's width in a window that wide.
    Q_INVOKABLE qreal dialogWidth(int layout, qreal windowWidth) const;

signals:
    void changed();

private:
    QPointer<ModalRoute> m_route;
    QString m_initialName;
    QString m_error;
};

QCoro::Task<std::optional<QString>> showDeviceRenameDialog(QQuickItem* context, QString currentName, AppLayout layout);

}  // namespace kx
