// The free section's titles for the home row: the first twelve of the catalogue, those
// without a slug or a name left out; empty while the section is not offered.
#pragma once

#include "services/free_hd/free_hd_models.h"
#include "platform/provider/provider.h"

#include <QList>

namespace kx {

// Kept. The answer that says the section is off gives the empty list (the latch is closed
// by then); any other failure is the provider's error.
extern const FutureProvider<QList<FreeHdCard>> freeHdHomeRowProvider;

}  // namespace kx
