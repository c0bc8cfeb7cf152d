#include "core/player/media_engine.h"

#include <mpv/client.h>

#include <clocale>
#include <string>

namespace kx {

void initMediaEngine() {
    // The toolkit adopts the user's locale at start-up; number parsing inside the media
    // library must not see decimal commas.
    std::setlocale(LC_NUMERIC, "C");
    const unsigned long loaded = mpv_client_api_version();
    if ((loaded >> 16) != (MPV_CLIENT_API_VERSION >> 16))
        throw MediaEngineError("libmpv client API " + std::to_string(loaded >> 16) + " does not match " +
                               std::to_string(MPV_CLIENT_API_VERSION >> 16));
}

}  // namespace kx
