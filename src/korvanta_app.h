// The App's one entry point: the host calls it once its window exists. This header is
// the only part of the App the host includes.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct KorvantaHostContext {
    // The host's main window (a QQuickView), into which the App loads its root view. The
    // host leaves it hidden: the App shows it once it has a view to show.
    void* window;
    // The App's end of the messenger the two deliverables exchange channel messages on:
    // a kx::BinaryMessenger* (platform/channel/binary_messenger.h); null without a host.
    void* messenger;
};

// Returns 0 once the App has started, non-zero when it could not.
__attribute__((visibility("default"))) int korvanta_app_main(const struct KorvantaHostContext* host);

#ifdef __cplusplus
}
#endif
