/*
 * Opens libmpv with dlopen, fills a table of function pointers by symbol name and checks the major
 * API version before handing the table out. Loading by default tries the known file names in order
 * and keeps the first table that passes. A failure there is not remembered, so the next call tries
 * again from the start.
 */
#include "platform/media/mpv_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>

namespace kx {

namespace {

// The cast takes its type from the slot, which is declared from libmpv's own header. A missing
// symbol throws, so a table that loadFrom returns has no null entry.
template <typename F>
void resolveMpvEntry(void* handle, const char* name, F& slot) {
    slot = reinterpret_cast<F>(::dlsym(handle, name));
    if (!slot)
        throw MpvLibraryError(std::string("libmpv has no ") + name);
}

}  // namespace

// RTLD_NOW makes unresolved symbols fail here instead of at some later call, and RTLD_LOCAL keeps
// libmpv's symbols from serving libraries opened afterwards.
MpvApi MpvLibrary::loadFrom(const char* fileName) {
    // Never closed: players may run until the process ends.
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        throw MpvLibraryError(std::string("cannot open ") + fileName + ": " + (why ? why : "unknown error"));
    }
    MpvApi api;
    resolveMpvEntry(handle, "mpv_client_api_version", api.client_api_version);
    resolveMpvEntry(handle, "mpv_create", api.create);
    resolveMpvEntry(handle, "mpv_initialize", api.initialize);
    resolveMpvEntry(handle, "mpv_terminate_destroy", api.terminate_destroy);
    resolveMpvEntry(handle, "mpv_set_option_string", api.set_option_string);
    resolveMpvEntry(handle, "mpv_set_property", api.set_property);
    resolveMpvEntry(handle, "mpv_set_property_string", api.set_property_string);
    resolveMpvEntry(handle, "mpv_set_property_async", api.set_property_async);
    resolveMpvEntry(handle, "mpv_get_property_async", api.get_property_async);
    resolveMpvEntry(handle, "mpv_command_async", api.command_async);
    resolveMpvEntry(handle, "mpv_observe_property", api.observe_property);
    resolveMpvEntry(handle, "mpv_request_log_messages", api.request_log_messages);
    resolveMpvEntry(handle, "mpv_hook_add", api.hook_add);
    resolveMpvEntry(handle, "mpv_hook_continue", api.hook_continue);
    resolveMpvEntry(handle, "mpv_wait_event", api.wait_event);
    resolveMpvEntry(handle, "mpv_wakeup", api.wakeup);
    resolveMpvEntry(handle, "mpv_error_string", api.error_string);
    resolveMpvEntry(handle, "mpv_free", api.free);
    resolveMpvEntry(handle, "mpv_free_node_contents", api.free_node_contents);
    resolveMpvEntry(handle, "mpv_render_context_create", api.render_context_create);
    resolveMpvEntry(handle, "mpv_render_context_set_update_callback", api.render_context_set_update_callback);
    resolveMpvEntry(handle, "mpv_render_context_update", api.render_context_update);
    resolveMpvEntry(handle, "mpv_render_context_render", api.render_context_render);
    resolveMpvEntry(handle, "mpv_render_context_report_swap", api.render_context_report_swap);
    resolveMpvEntry(handle, "mpv_render_context_free", api.render_context_free);
    // The major version sits above the low 16 bits: 0x20003 gives 2. A different minor version is
    // accepted.
    const unsigned long major = api.client_api_version() >> 16;
    if (major != (MPV_CLIENT_API_VERSION >> 16))
        throw MpvLibraryError(std::string(fileName) + " speaks client API " + std::to_string(major) + ", not " +
                              std::to_string(MPV_CLIENT_API_VERSION >> 16));
    return api;
}

// The lock is held for the whole load, so callers that arrive meanwhile wait and then share the
// result. The reference stays good because the table is set once and is static.
const MpvApi& MpvLibrary::load() {
    static std::mutex mutex;
    static std::optional<MpvApi> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    if (loaded)
        return *loaded;
    std::string errors;
    for (const char* name : defaultFileNames) {
        try {
            loaded = loadFrom(name);
            return *loaded;
        } catch (const MpvLibraryError& e) {
            // A library that opens but lacks a symbol or has the wrong version also lands here,
            // and the next name is tried.
            errors += errors.empty() ? e.what() : std::string("; ") + e.what();
        }
    }
    throw MpvLibraryError(errors);
}

}  // namespace kx
