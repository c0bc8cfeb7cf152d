#include "plugin_registrant.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <string_view>

namespace korvanta_host {

namespace {

using Preparation = void (*)();
using Registration = void (*)(const PluginRegistrar&);

// libmpv draws into the scene graph through OpenGL: the scene graph must use it too,
// and that is settled before the first window, best before the application object.
void prepareVideoOutput() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

// libmpv's render context lives in the window's OpenGL context: keep that context and the
// scene graph when the window is hidden (minimised), or the picture would be lost.
void registerVideoOutput(const PluginRegistrar& registrar) {
    registrar.window.setPersistentGraphics(true);
    registrar.window.setPersistentSceneGraph(true);
}

// The screen is kept awake over the session bus (org.freedesktop.ScreenSaver): connect
// to it now rather than when the first video plays. Without a bus nothing is kept awake.
void registerWakeLock(const PluginRegistrar&) {
    QDBusConnection::sessionBus();
}

// The embed web view loads the web engine only when it first shows an embed, and the
// engine needs OpenGL contexts shared from before the application object. Only a build
// forced to the phone or TV layout shows embeds in the app; elsewhere the device is a
// desktop, whose embeds open in the browser, and it keeps its start-up as it is.
void prepareWebView() {
    constexpr std::string_view forced = KORVANTA_HOST_FORCED_LAYOUT;
    if (forced == "phone" || forced == "tv")
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

struct Plugin {
    const char* key;
    // Null while the plug-in has nothing to settle before the application object.
    Preparation prepare;
    // Null while the plug-in needs nothing at start in this build (the App reaches its
    // service directly); the libmpv libraries never do: a registrar is obtained for
    // them and nothing is registered.
    Registration registerWith;
};

constexpr Plugin plugins[] = {
    {"connectivity", nullptr, nullptr},
    {"device_info", nullptr, nullptr},
    {"file_selector", nullptr, nullptr},
    {"local_notifications", nullptr, nullptr},
    {"secure_storage", nullptr, nullptr},
    {"mpv_libraries", nullptr, nullptr},
    {"mpv_video_output", prepareVideoOutput, registerVideoOutput},
    {"qr_scanner", nullptr, nullptr},
    {"package_info", nullptr, nullptr},
    {"screen_brightness", nullptr, nullptr},
    {"sqlite", nullptr, nullptr},
    {"url_opener", nullptr, nullptr},
    {"wake_lock", nullptr, registerWakeLock},
    {"web_view", prepareWebView, nullptr},
    {"background_tasks", nullptr, nullptr},
};

}  // namespace

void preparePlugins() {
    for (const Plugin& plugin : plugins) {
        if (plugin.prepare)
            plugin.prepare();
    }
}

PluginRegistry::PluginRegistry(kx::BinaryMessenger& messenger, QQuickView& window)
    : m_messenger(messenger), m_window(window) {}

PluginRegistrar PluginRegistry::registrarFor(const QString& key) {
    m_keys.append(key);
    return {key, m_messenger, m_window};
}

void registerPlugins(PluginRegistry& registry) {
    for (const Plugin& plugin : plugins) {
        const PluginRegistrar registrar = registry.registrarFor(QString::fromLatin1(plugin.key));
        if (plugin.registerWith)
            plugin.registerWith(registrar);
    }
}

}  // namespace korvanta_host
