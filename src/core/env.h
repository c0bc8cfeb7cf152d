// The build-time settings the configuration fetch and the service client start from: the
// built-in service origin and two lists. The lists are empty in a shipped build; a
// development or test build may set them (KORVANTA_FALLBACK_API_BASES and
// KORVANTA_STATIC_CONFIG_URLS). Elements are separated by "," (or ";", the separator
// of CMake lists).
#pragma once

#include <QString>
#include <QStringList>

namespace kx {

// The built-in service origin of this build ("https://host[:port]"; empty when unset).
QString builtInServiceOrigin();

struct AppEnv {
    // Each element trimmed; only those that begin with "https://" remain.
    static QStringList parseBootstrapFallbackApiBases(const QString& raw);
    // From this build's setting.
    static QStringList bootstrapFallbackApiBases();
};

struct ConfigSources {
    // Each element trimmed, empty ones dropped; `builtIn` when nothing is left.
    static QStringList parseStaticConfigUrls(const QString& raw, const QStringList& builtIn = builtInStaticConfigUrls());
    // The two addresses of the published signed envelope, in this order: a raw file in the
    // project's configuration repository on a public code host, and a path on the
    // service's own web host (build settings KORVANTA_CONFIG_MIRROR_URL and
    // KORVANTA_CONFIG_WEB_URL); unset ones are left out.
    static QStringList builtInStaticConfigUrls();
    // From this build's settings.
    static QStringList staticConfigUrls();
};

}  // namespace kx
