// A TV payment controller over the app's payment service, VIP refresher, poll interval and
// payment clock; the one-second redraw of a view while its order waits; the phase names
// the TV views read.
#pragma once

#include "features/vip/tv/tv_payment_controller.h"

#include <QString>

#include <functional>
#include <memory>

namespace kx {

class ProviderContainer;

std::unique_ptr<TvPaymentController> makeTvPaymentController(ProviderContainer& container);

// Every second `redraw` runs while the controller's order waits (its countdown moves);
// nothing runs otherwise. Dropping the task stops it.
std::unique_ptr<TvTask> tvWaitingRedraw(std::shared_ptr<TvScheduler> scheduler, const TvPaymentController* controller,
                                        std::function<void()> redraw);

// "idle", "creating", "waiting", "paid", "closed" or "error".
QString tvPayPhaseName(TvPayPhase phase);

}  // namespace kx
