// The other-device screen's texts: the device card's meta line, the body sentence and
// what a failed take-over says.
#pragma once

#include <QString>

#include <optional>

namespace kx {

struct OtherDevice;
struct PlayStartFailed;

enum class OtherDeviceMode { pending, stopped };

// "TV · Android TV · đang xem phim"; labels equal to the device's name are left out;
// "Đang xem phim" when none is left.
QString otherDeviceMeta(const OtherDevice& device);
QString takeOverErrorText(const PlayStartFailed& failure);
// The text under the heading: the service's message when given, else a sentence naming
// the device.
QString otherDeviceBody(OtherDeviceMode mode, const std::optional<OtherDevice>& device,
                        const std::optional<QString>& message);

inline const QString otherDeviceHeading = QStringLiteral("Tài khoản đang xem trên thiết bị khác");
inline const QString otherDeviceTakeOverLabel = QStringLiteral("Dừng máy kia và xem ở đây");
inline const QString otherDeviceReplayedError =
    QStringLiteral("Máy kia vừa phát lại. Bấm \"Dừng máy kia và xem ở đây\" lần nữa.");
inline const QString otherDeviceGenericError = QStringLiteral("Có lỗi xảy ra, thử lại sau.");

}  // namespace kx
