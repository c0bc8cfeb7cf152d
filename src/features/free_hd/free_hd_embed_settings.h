// The embed rules' settings as this build gives them: the allowed hosts from the build
// setting KORVANTA_FREE_HD_EMBED_HOSTS (empty in a release build, so no embed page is
// shown) and the service's web root.
#pragma once

#include "features/free_hd/free_hd_rules.h"
#include "platform/provider/provider.h"

namespace kx {

// The hosts of a ";"-separated list, each trimmed, empty ones dropped.
QStringList parseFreeHdEmbedHosts(const QString& raw);

// The build's hosts, and the built-in service origin with "/" (empty without an origin).
FreeHdEmbedSettings builtInFreeHdEmbedSettings();

extern const Provider<FreeHdEmbedSettings> freeHdEmbedSettingsProvider;

}  // namespace kx
