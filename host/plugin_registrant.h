// Plug-in registration: each plug-in the App needs is handed a registrar, in a fixed
// order, and sets itself up through it (registers its types, opens its connections,
// installs the implementation the App calls). What a plug-in must settle before the
// application object exists (the graphics API, say) it does in an earlier phase.
#pragma once

#include "platform/channel/binary_messenger.h"

#include <QString>
#include <QStringList>

class QQuickView;

namespace korvanta_host {

struct PluginRegistrar {
    QString key;
    kx::BinaryMessenger& messenger;
    QQuickView& window;
};

class PluginRegistry {
public:
    PluginRegistry(kx::BinaryMessenger& messenger, QQuickView& window);

    PluginRegistrar registrarFor(const QString& key);
    // The keys asked for so far, in order.
    const QStringList& keys() const { return m_keys; }

private:
    kx::BinaryMessenger& m_messenger;
    QQuickView& m_window;
    QStringList m_keys;
};

// The phase before the application object: runs, in the plug-ins' order, what each must
// settle before QGuiApplication is made. Call it first thing in main.
void preparePlugins();

// Registers every plug-in, in order: connectivity, device information, file selector,
// local notifications, secure storage, the libmpv libraries, libmpv video output, QR
// scanning, package information, screen brightness, SQLite, URL opening, wake lock,
// web view, background tasks.
void registerPlugins(PluginRegistry& registry);

}  // namespace korvanta_host
