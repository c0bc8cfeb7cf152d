// libmpv, opened at run time instead of linked. The library pulls in some two hundred
// shared libraries (codecs, filters, scripting); loading them with the app would hold
// back every start by a third of a second, while a player is needed only later.
//
// The entry points the app calls are resolved once into MpvApi; add one there (with its
// name in the resolver) when the player needs it.
#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

#include <stdexcept>

namespace kx {

struct MpvApi {
    decltype(&::mpv_client_api_version) client_api_version = nullptr;
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&::mpv_set_option_string) set_option_string = nullptr;
    decltype(&::mpv_set_property) set_property = nullptr;
    decltype(&::mpv_set_property_string) set_property_string = nullptr;
    decltype(&::mpv_set_property_async) set_property_async = nullptr;
    decltype(&::mpv_get_property_async) get_property_async = nullptr;
    decltype(&::mpv_command_async) command_async = nullptr;
    decltype(&::mpv_observe_property) observe_property = nullptr;
    decltype(&::mpv_request_log_messages) request_log_messages = nullptr;
    decltype(&::mpv_hook_add) hook_add = nullptr;
    decltype(&::mpv_hook_continue) hook_continue = nullptr;
    decltype(&::mpv_wait_event) wait_event = nullptr;
    decltype(&::mpv_wakeup) wakeup = nullptr;
    decltype(&::mpv_error_string) error_string = nullptr;
    decltype(&::mpv_free) free = nullptr;
    decltype(&::mpv_free_node_contents) free_node_contents = nullptr;
    decltype(&::mpv_render_context_create) render_context_create = nullptr;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&::mpv_render_context_update) render_context_update = nullptr;
    decltype(&::mpv_render_context_render) render_context_render = nullptr;
    decltype(&::mpv_render_context_report_swap) render_context_report_swap = nullptr;
    decltype(&::mpv_render_context_free) render_context_free = nullptr;
};

class MpvLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MpvLibrary {
public:
    static constexpr const char* defaultFileNames[] = {"libmpv.so.2", "libmpv.so"};

    // Opens the library, resolves every entry point and checks that it speaks the client
    // interface this build was made against. Thread-safe; the first success is kept for
    // the process. Throws MpvLibraryError naming what is missing.
    static const MpvApi& load();

    // The same from an explicit file, not kept (for checking a candidate library).
    static MpvApi loadFrom(const char* fileName);
};

}  // namespace kx
