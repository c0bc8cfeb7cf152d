// libmpv, opened at run time instead of linked. The library pulls in some two hundred
// shared libraries (codecs, filters, scripting); loading them with the app would hold
// back every start by a third of a second, while a player is needed only later.
//
// The entry points the app calls are resolved once into MpvApi; add one there (with its
// name in the resolver) when the player needs it.
#pragma once

#include <mpv/client.h>

#include <stdexcept>

namespace kx {

struct MpvApi {
    decltype(&::mpv_client_api_version) client_api_version = nullptr;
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
