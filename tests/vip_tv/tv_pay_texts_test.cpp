// The TV purchase's status line per phase and what its QR code encodes.
#include "features/vip/tv/tv_pay_texts.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace kx;
using namespace std::chrono_literals;

// Feeds hand-built values to the two functions that give the TV purchase its status line and its
// QR text, with no controller, clock or service involved.
TEST(TvPayStatusText, OneLinePerPhase) {
    struct Case {
        TvPayState state;
        std::chrono::milliseconds remaining;
        QString text;
    };
    // The waiting rows vary the time left: 125 s reads 02:05, while zero and -4 s both switch to
    // the checking text, so a negative countdown is not shown. The closed rows vary the status
    // instead.
    const std::vector<Case> cases{
        {{.phase = TvPayPhase::idle}, 0ms, "Đang tạo mã thanh toán…"},
        {{.phase = TvPayPhase::creating, .months = 6}, 0ms, "Đang tạo mã thanh toán…"},
        {{.phase = TvPayPhase::waiting, .months = 6}, 125s, "Đang chờ thanh toán · mã hết hạn sau 02:05"},
        {{.phase = TvPayPhase::waiting, .months = 6}, 0ms, "Đang kiểm tra thanh toán…"},
        {{.phase = TvPayPhase::waiting, .months = 6}, -4s, "Đang kiểm tra thanh toán…"},
        {{.phase = TvPayPhase::paid, .months = 6}, 0ms, "Đã thanh toán, VIP đã được cập nhật"},
        {{.phase = TvPayPhase::closed, .months = 6, .status = PaymentStatus::cancelled}, 0ms, "Đơn đã bị hủy"},
        {{.phase = TvPayPhase::closed, .months = 6, .status = PaymentStatus::expired}, 0ms, "Mã QR đã hết hạn"},
        {{.phase = TvPayPhase::error, .months = 6}, 0ms, "Chưa tạo được mã thanh toán"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tvPayStatusText(c.state, c.remaining), c.text);
}

TEST(TvPayQrData, QrTextElseCheckoutAddress) {
    PaymentCreateResult order;
    EXPECT_EQ(tvPayQrData(std::nullopt), std::nullopt);
    EXPECT_EQ(tvPayQrData(order), std::nullopt);
    order.checkoutUrl = "https://pay.example/KV1";
    EXPECT_EQ(tvPayQrData(order), "https://pay.example/KV1");
    // An empty QR text counts as none, so the checkout address is still used. Once the text is
    // filled in it wins, although the address is still set.
    order.qrCode = "";
    EXPECT_EQ(tvPayQrData(order), "https://pay.example/KV1");
    order.qrCode = "000201";
    EXPECT_EQ(tvPayQrData(order), "000201");
}

}  // namespace
