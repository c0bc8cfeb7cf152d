// The system's connectivity monitor: which kinds of connection are active, on request
// and whenever that changes.
#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <stdexcept>

namespace kx {

enum class ConnectionType { wifi, ethernet, mobile, bluetooth, vpn, other, none };

// Sorted, each type once; [none] for an empty list. Monitors report lists in this form,
// so that the same connections listed in another order are no change.
QList<ConnectionType> normalizedConnectionTypes(QList<ConnectionType> types);

// The active connection types could not be read.
class ConnectivityCheckError : public std::runtime_error {
public:
    explicit ConnectivityCheckError(const QString& detail) : std::runtime_error(detail.toStdString()) {}
};

class ConnectivityMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The active connection types, read now; [none] when nothing is connected. Fails
    // with ConnectivityCheckError when they cannot be read.
    virtual QCoro::Task<QList<ConnectionType>> checkConnectivity() = 0;

signals:
    // A new list, different from the one reported before.
    void connectivityChanged(const QList<kx::ConnectionType>& types);
    // Watching failed for a moment; later changes still come.
    void failed(std::exception_ptr error);
};

}  // namespace kx
