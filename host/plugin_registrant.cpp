#include "plugin_registrant.h"

namespace korvanta_host {

namespace {

using Registration = void (*)(const PluginRegistrar&);

struct Plugin {
    const char* key;
    // Null while the plug-in needs nothing at start in this build (the App reaches its
    // service directly); the libmpv libraries never do: a registrar is obtained for
    // them and nothing is registered.
    Registration registerWith;
};

constexpr Plugin plugins[] = {
    {"connectivity", nullptr},
    {"device_info", nullptr},
    {"file_selector", nullptr},
    {"local_notifications", nullptr},
    {"secure_storage", nullptr},
    {"mpv_libraries", nullptr},
    {"mpv_video_output", nullptr},
    {"qr_scanner", nullptr},
    {"package_info", nullptr},
    {"screen_brightness", nullptr},
    {"sqlite", nullptr},
    {"url_opener", nullptr},
    {"wake_lock", nullptr},
    {"web_view", nullptr},
    {"background_tasks", nullptr},
};

}  // namespace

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
