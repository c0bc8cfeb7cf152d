// Whether anything still listens behind an address: a served file's address dies when
// whoever served it closes.
#pragma once

#include <QString>
#include <QTcpSocket>
#include <QUrl>

namespace kxtest {

inline bool addressAnswers(const QString& address) {
    const QUrl url(address);
    QTcpSocket socket;
    socket.connectToHost(url.host(), url.port());
    return socket.waitForConnected(2000);
}

}  // namespace kxtest
