#include "platform/links/file_manager_reveal.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QUuid>

namespace kx {

QCoro::Task<bool> showItemInFileManager(QUrl fileUri, QString busAddress) {
    QString privateName;
    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!busAddress.isEmpty()) {
        privateName = QStringLiteral("kx-file-manager-") + QUuid::createUuid().toString(QUuid::Id128);
        connection = QDBusConnection::connectToBus(busAddress, privateName);
    }
    bool shown = false;
    if (connection.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{fileUri.toString(QUrl::FullyEncoded)} << QString();
        const QDBusMessage reply = co_await connection.asyncCall(call);
        shown = reply.type() == QDBusMessage::ReplyMessage;
    }
    if (!privateName.isEmpty())
        QDBusConnection::disconnectFromBus(privateName);
    co_return shown;
}

}  // namespace kx
