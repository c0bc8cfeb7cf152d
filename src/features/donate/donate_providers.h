// The donation fund's progress as screens watch it.
#pragma once

#include "data/models/donate.h"
#include "platform/provider/provider.h"

namespace kx {

// GET "/donate" through the donation repository; dropped when nobody watches it. A failed
// load stays failed until the provider is invalidated.
extern const FutureProvider<DonateProgress> donateProgressProvider;

}  // namespace kx
