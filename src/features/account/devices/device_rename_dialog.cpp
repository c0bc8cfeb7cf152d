/*
 * Asks for a device's new name in a modal and returns it to the caller. showDeviceRenameDialog
 * opens the QML dialog and waits for its answer, while the state object checks the text on save
 * and closes the route, with answer for a changed name and dismiss for none. Without a route, save
 * can still show an error but nothing closes.
 */
#include "features/account/devices/device_rename_dialog.h"

#include "features/account/devices/device_logic.h"
#include "ui/modal_route.h"

#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace kx {

void DeviceRenameDialogState::setRoute(ModalRoute* route) {
    if (m_route == route)
        return;
    m_route = route;
    emit changed();
}

void DeviceRenameDialogState::setInitialName(const QString& name) {
    if (m_initialName == name)
        return;
    m_initialName = name;
    emit changed();
}

void DeviceRenameDialogState::save(const QString& text) {
    if (const std::optional<QString> error = devices::validateDeviceName(text)) {
        m_error = *error;
        emit changed();
        return;
    }
    if (!m_route)
        return;
    const QString name = devices::normalizeDeviceName(text);
    // Both sides are normalised, so a stored "Salon  TV" with two spaces and a typed "Salon TV"
    // count as the same name.
    if (name == devices::normalizeDeviceName(m_initialName))
        m_route->dismiss();
    else
        m_route->answer(name);
}

void DeviceRenameDialogState::cancel() {
    if (m_route)
        m_route->dismiss();
}

void DeviceRenameDialogState::edited() {
    if (m_error.isEmpty())
        return;
    m_error.clear();
    emit changed();
}

qreal DeviceRenameDialogState::dialogWidth(int layout, qreal windowWidth) const {
    if (AppLayout(layout) == AppLayout::phone)
        return std::max(0.0, windowWidth);
    // Keeps 32 of the window free until the limit is reached: 400 gives 368, 1000 gives 520, and
    // 20 gives 0 instead of a negative width.
    return std::clamp(windowWidth - 32, 0.0, 520.0);
}

QCoro::Task<std::optional<QString>> showDeviceRenameDialog(QQuickItem* context, QString currentName, AppLayout layout) {
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(context, QUrl(QStringLiteral("qrc:/Korvanta/features/account/devices/DeviceRenameDialog.qml")),
                    {{QStringLiteral("initialName"), currentName}, {QStringLiteral("layout"), int(layout)}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    if (!answer || answer->toString().isEmpty())
        co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace kx
