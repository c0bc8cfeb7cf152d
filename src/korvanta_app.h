// The App's one entry point: the host calls it once its window exists. This header is
// the only part of the App the host includes.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct KorvantaHostContext {
    // The host's main window (a QQuickView), into which the App loads its root view.
    void* window;
    // The App's end of the messenger the two deliverables exchange channel messages on:
    // a kx::BinaryMessenger* (platform/channel/binary_messenger.h); null without a host.
    void* messenger;
};

// Returns 0 when the App's root view was loaded, non-zero otherwise.
__attribute__((visibility("default"))) int korvanta_app_main(const struct KorvantaHostContext* host);

// Optional for the host: readies, on the thread that calls it, what the App's start needs
// and no window does (its fonts, its views' plug-in libraries). The host calls it once,
// after the application object exists, on a worker while it makes its window; the entry
// point then finds that work done, or does what is left itself.
__attribute__((visibility("default"))) void korvanta_app_prepare(void);

#ifdef __cplusplus
}
#endif
