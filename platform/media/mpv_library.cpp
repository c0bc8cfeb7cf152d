#include "platform/media/mpv_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>

namespace kx {

namespace {

template <typename F>
void resolve(void* handle, const char* name, F& slot) {
    slot = reinterpret_cast<F>(::dlsym(handle, name));
    if (!slot)
        throw MpvLibraryError(std::string("libmpv has no ") + name);
}

}  // namespace

MpvApi MpvLibrary::loadFrom(const char* fileName) {
    // Never closed: players may run until the process ends.
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        throw MpvLibraryError(std::string("cannot open ") + fileName + ": " + (why ? why : "unknown error"));
    }
    MpvApi api;
    resolve(handle, "mpv_client_api_version", api.client_api_version);
    const unsigned long major = api.client_api_version() >> 16;
    if (major != (MPV_CLIENT_API_VERSION >> 16))
        throw MpvLibraryError(std::string(fileName) + " speaks client API " + std::to_string(major) + ", not " +
                              std::to_string(MPV_CLIENT_API_VERSION >> 16));
    return api;
}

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
            errors += errors.empty() ? e.what() : std::string("; ") + e.what();
        }
    }
    throw MpvLibraryError(errors);
}

}  // namespace kx
