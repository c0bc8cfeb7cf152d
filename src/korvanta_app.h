// The App's one entry point: the host calls it once its window exists. This header is
// the only part of the App the host includes.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct KorvantaHostContext {
    // The host's main window (a QQuickView), into which the App loads its root view.
    void* window;
    // The messenger the two deliverables exchange channel messages on (null until
    // the host opens its channels).
    void* messenger;
};

// Returns 0 when the App's root view was loaded, non-zero otherwise.
__attribute__((visibility("default"))) int korvanta_app_main(const struct KorvantaHostContext* host);

#ifdef __cplusplus
}
#endif
