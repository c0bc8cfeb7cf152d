// Tells when the app comes back to the foreground. The default follows the application
// turning active; tests emit `resumed` themselves.
#pragma once

#include <QObject>

namespace kx {

class AppLifecycleSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void resumed();
};

// Resumed whenever the application turns active again after being inactive.
class ApplicationActiveLifecycle : public AppLifecycleSource {
    Q_OBJECT
public:
    explicit ApplicationActiveLifecycle(QObject* parent = nullptr);
};

}  // namespace kx
