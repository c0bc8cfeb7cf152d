/*
 * Turns a device conflict into Vietnamese text: the meta line of the device card from type and
 * platform codes, the error text from a failed take-over's code, and the body paragraph from mode,
 * device and service message. Two private lookups map codes to labels and answer nullopt for a
 * code they do not list, so an unknown device loses a label rather than showing a raw code.
 * Nothing is kept between calls.
 */
#include "features/player/other_device_texts.h"

#include "core/player/play_start_result.h"
#include "services/player/play_source_rules.h"

#include <QStringList>

namespace kx {

namespace {

// An empty optional compares unequal to every literal, so a missing type ends at nullopt just as
// an unlisted one does.
std::optional<QString> otherDeviceTypeLabel(const std::optional<QString>& type) {
    if (type == QLatin1String("phone"))
        return QStringLiteral("Điện thoại");
    if (type == QLatin1String("tv"))
        return QStringLiteral("TV");
    if (type == QLatin1String("desktop"))
        return QStringLiteral("Máy tính");
    return std::nullopt;
}

std::optional<QString> otherDevicePlatformLabel(const std::optional<QString>& platform,
                                                const std::optional<QString>& type) {
    // The type matters for this platform alone: "android" with "tv" gives "Android TV", with
    // "phone" or no type it gives "Android".
    if (platform == QLatin1String("android"))
        return type == QLatin1String("tv") ? QStringLiteral("Android TV") : QStringLiteral("Android");
    if (platform == QLatin1String("tvos"))
        return QStringLiteral("Apple TV");
    if (platform == QLatin1String("tizen"))
        return QStringLiteral("TV Samsung");
    if (platform == QLatin1String("webos"))
        return QStringLiteral("TV LG");
    if (platform == QLatin1String("windows"))
        return QStringLiteral("Windows");
    if (platform == QLatin1String("macos"))
        return QStringLiteral("macOS");
    return std::nullopt;
}

}  // namespace

QString otherDeviceMeta(const OtherDevice& device) {
    QStringList parts;
    // The type's label stands before the platform's. A device named "TV" with type "tv" and
    // platform "tizen" loses the first label and gives "TV Samsung · đang xem phim". The
    // comparison is exact, so a name differing only in case keeps the label.
    for (const std::optional<QString>& label :
         {otherDeviceTypeLabel(device.type), otherDevicePlatformLabel(device.platform, device.type)}) {
        if (label && *label != device.name)
            parts << *label;
    }
    // Joining an empty list would leave a line that starts with the separator.
    if (parts.isEmpty())
        return QStringLiteral("Đang xem phim");
    return parts.join(QStringLiteral(" · ")) + QStringLiteral(" · đang xem phim");
}

QString takeOverErrorText(const PlayStartFailed& failure) {
    if (failure.code == QLatin1String("DEVICE_NOT_FOUND"))
        return QStringLiteral("Không tìm thấy máy đó trong tài khoản (có thể vừa bị gỡ). Bấm lại để dừng mọi máy khác.");
    if (failure.code == QLatin1String("SAME_DEVICE"))
        return QStringLiteral("Máy đang xem chính là máy này. Bấm lại để phát.");
    if (isNetworkCode(failure.code))
        return QStringLiteral("Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại.");
    // Any other code passes the failure's own message through unchanged.
    return failure.message;
}

QString otherDeviceBody(OtherDeviceMode mode, const std::optional<OtherDevice>& device,
                        const std::optional<QString>& message) {
    // Decided first: once stopped, neither the device nor the message has any influence on the
    // text.
    if (mode == OtherDeviceMode::stopped)
        return QStringLiteral(
            "Một thiết bị khác của tài khoản vừa bấm \"Dừng máy kia và xem ở đây\" nên phim trên máy này đã dừng. "
            "Vị trí đang xem đã được lưu. Mỗi tài khoản xem được trên một thiết bị cùng lúc.");
    // A message made only of spaces counts as none and falls through to the built sentence.
    const QString trimmed = message.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    // The button's label comes from the shared constant, so the sentence quotes exactly what the
    // button says.
    return QStringLiteral("Tài khoản đang xem trên ") + (device ? device->name : QStringLiteral("thiết bị khác")) +
           QStringLiteral(". Dừng phim ở thiết bị đó hoặc bấm \"") + otherDeviceTakeOverLabel + QStringLiteral("\".");
}

}  // namespace kx
