// The C entry point exported by libkorvanta_app.so.
#include "korvanta_app.h"

#include "main.h"

#include <QQuickView>

extern "C" int korvanta_app_main(const KorvantaHostContext* host) {
    if (!host || !host->window)
        return 2;
    auto* window = static_cast<QQuickView*>(host->window);
    return kx::appMain(*window) ? 0 : 1;
}
