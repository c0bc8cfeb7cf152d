// The C entry point exported by libkorvanta_app.so.
#include "korvanta_app.h"

#include "main.h"
#include "platform/channel/binary_messenger.h"

#include <QQuickView>

extern "C" int korvanta_app_main(const KorvantaHostContext* host) {
    if (!host || !host->window)
        return 2;
    auto* window = static_cast<QQuickView*>(host->window);
    // The channels to the host: from here on every channel without a messenger of its
    // own talks to the host through this one.
    kx::setDefaultBinaryMessenger(static_cast<kx::BinaryMessenger*>(host->messenger));
    return kx::appMain(*window) ? 0 : 1;
}

extern "C" void korvanta_app_prepare(void) {
    kx::prepareOffUiThread();
}
