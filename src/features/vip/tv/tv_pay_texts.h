// What the TV purchase shows of a TV order: the one status line and what its QR code
// encodes.
#pragma once

#include "features/vip/tv/tv_payment_controller.h"

#include <QString>

#include <chrono>
#include <optional>

namespace kx {

// The status line of a state, given the controller's time left.
QString tvPayStatusText(const TvPayState& state, std::chrono::milliseconds remaining);

// The order's QR text when not empty, else its checkout address; none without an order.
std::optional<QString> tvPayQrData(const std::optional<PaymentCreateResult>& order);

}  // namespace kx
