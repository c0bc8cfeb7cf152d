// The donation fund's progress and its donor ranking as screens watch them.
#pragma once

#include "data/models/donate.h"
#include "platform/provider/provider.h"

namespace kx {

// GET "/donate" through the donation repository; dropped when nobody watches it. A failed
// load stays failed until the provider is invalidated.
extern const FutureProvider<DonateProgress> donateProgressProvider;
// GET "/donate/donors" in the service's order; watched only by the ranking dialog, so
// each opening loads it afresh. A failed load stays failed until invalidated.
extern const FutureProvider<QList<DonorEntry>> donateDonorsProvider;

}  // namespace kx
