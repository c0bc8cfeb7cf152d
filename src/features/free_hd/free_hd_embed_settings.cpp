#include "features/free_hd/free_hd_embed_settings.h"

#include "build_settings.h"
#include "core/env.h"

namespace kx {

QStringList parseFreeHdEmbedHosts(const QString& raw) {
    QStringList hosts;
    for (const QString& part : raw.split(u';')) {
        const QString host = part.trimmed();
        if (!host.isEmpty())
            hosts.append(host);
    }
    return hosts;
}

FreeHdEmbedSettings builtInFreeHdEmbedSettings() {
    const QString origin = builtInServiceOrigin();
    return {parseFreeHdEmbedHosts(QString::fromUtf8(build::freeHdEmbedHosts)),
            origin.isEmpty() ? QString() : origin + u'/'};
}

const Provider<FreeHdEmbedSettings> freeHdEmbedSettingsProvider(
    "freeHdEmbedSettingsProvider", [](Ref&) { return builtInFreeHdEmbedSettings(); });

}  // namespace kx
