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

// What the QR box says in place of a code: "Đã lên VIP" (with the new expiry) once paid,
// why the order ended, or why none was made; empty while creating or waiting.
QString tvPayAreaMessage(const TvPayState& state);
// The QR box's button: "Tạo mã mới" for an ended order, "Thử lại" after an error.
QString tvPayAreaButton(const TvPayState& state);

}  // namespace kx
