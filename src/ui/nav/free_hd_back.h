// Back from a free HD or story page, which may have been opened directly (a deep link,
// a restored window): pops when the router can, else shows the caller's fallback.
#pragma once

#include <QString>

namespace kx {

class ProviderContainer;

// Without a router nothing happens.
void freeHdBack(ProviderContainer* container, const QString& fallback);

}  // namespace kx
