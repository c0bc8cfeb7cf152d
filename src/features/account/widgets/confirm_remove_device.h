// Signing another device out from the account hub, after asking.
#pragma once

#include "services/session/auth_models.h"

#include <QCoro/QCoroTask>

namespace kx {

class ScreenContext;

// Asks; on yes signs the device out, tells a failure in a snack bar, and reloads the
// hub's device list whatever the outcome. A cancelled question changes nothing.
QCoro::Task<> confirmRemoveDevice(ScreenContext context, AuthDevice device);

}  // namespace kx
