/*
 * Sends the screen to the root route, looking its router up on each call.
 */
#include "features/free_hd/free_hd_home_link.h"

#include "platform/router/router.h"

namespace kx {

void FreeHdHomeLink::goHome() {
    if (Router* router = screen().router())
        router->go(QStringLiteral("/"));
}

}  // namespace kx
