/*
 * Asks the desktop's file manager over D-Bus to show an item or a folder. Both requests go through
 * callFileManager, which differs only in the method called; opening a folder falls back to
 * xdg-open when that call fails.
 */
#include "platform/links/file_manager_reveal.h"

#include "platform/links/desktop_program.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QUuid>

namespace kx {

namespace {

QCoro::Task<bool> callFileManager(QString method, QUrl uri, QString busAddress) {
    QString privateName;
    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!busAddress.isEmpty()) {
        // Qt keeps connections by name, so a fresh name per call stops overlapping calls from
        // sharing a connection that the first to finish would drop.
        privateName = QStringLiteral("kx-file-manager-") + QUuid::createUuid().toString(QUuid::Id128);
        connection = QDBusConnection::connectToBus(busAddress, privateName);
    }
    bool shown = false;
    if (connection.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), method);
        call << QStringList{uri.toString(QUrl::FullyEncoded)} << QString();
        const QDBusMessage reply = co_await connection.asyncCall(call);
        // An error reply, such as when no file manager offers the service, gives false, as does a
        // bus that could not be reached.
        shown = reply.type() == QDBusMessage::ReplyMessage;
    }
    // Only a connection opened here is dropped; the session bus is shared by the whole process.
    if (!privateName.isEmpty())
        QDBusConnection::disconnectFromBus(privateName);
    co_return shown;
}

}  // namespace

QCoro::Task<bool> showItemInFileManager(QUrl fileUri, QString busAddress) {
    return callFileManager(QStringLiteral("ShowItems"), std::move(fileUri), std::move(busAddress));
}

QCoro::Task<bool> showFolderInFileManager(QUrl folderUri, QString busAddress) {
    return callFileManager(QStringLiteral("ShowFolders"), std::move(folderUri), std::move(busAddress));
}

QCoro::Task<bool> openFolderOnDesktop(QString folder, QString busAddress, std::chrono::milliseconds grace) {
    QCoro::Task<bool> showing = showFolderInFileManager(QUrl::fromLocalFile(folder), busAddress);
    if (co_await std::move(showing))
        co_return true;
    QCoro::Task<bool> opening = openWithXdgOpen(folder, grace);
    co_return co_await std::move(opening);
}

}  // namespace kx
