/*
 * Turns device records into the order and texts of the devices page and checks a typed device
 * name. It keeps no state: the caller passes the row id of this sign-in and can pass the current
 * time. isCurrentDevice decides who leads in sortDevices, deviceTitle builds on deviceTypeLabel,
 * and deviceMeta on lastSeenText. validateDeviceName normalises only for its own checks, so a
 * caller must call normalizeDeviceName again for the text to send.
 */
#include "features/account/devices/device_logic.h"

#include <algorithm>

namespace kx::devices {

namespace {

const QString separator = QStringLiteral(" · ");

// The creation date stands in here for sorting only; deviceMeta looks at lastSeenAt alone and says
// the last use is unknown.
std::optional<QDateTime> dateOf(const AuthDevice& device) {
    return device.lastSeenAt ? device.lastSeenAt : device.createdAt;
}

// Control characters, invisible and direction-changing marks, and markup brackets.
bool forbiddenInName(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF || c == U'<' || c == U'>';
}

}  // namespace

bool isCurrentDevice(const AuthDevice& device, const std::optional<QString>& deviceRowId) {
    if (device.current)
        return true;
    // An empty row id counts as none, so it cannot match a record whose id is empty too.
    return deviceRowId && !deviceRowId->isEmpty() && *deviceRowId == device.id;
}

QString deviceTypeLabel(const QString& type, const QString& platform) {
    if (type == u"phone")
        return QStringLiteral("Điện thoại");
    if (type == u"tv") {
        if (platform == u"tvos")
            return QStringLiteral("Apple TV");
        if (platform == u"tizen")
            return QStringLiteral("TV Samsung");
        if (platform == u"webos")
            return QStringLiteral("TV LG");
        // Every other platform of a TV, an empty one included, ends up here.
        return QStringLiteral("Android TV");
    }
    if (type == u"desktop") {
        if (platform == u"windows")
            return QStringLiteral("Windows");
        if (platform == u"macos")
            return QStringLiteral("macOS");
        return QStringLiteral("Máy tính");
    }
    return QStringLiteral("Thiết bị");
}

QString deviceTitle(const AuthDevice& device) {
    const QString label = deviceTypeLabel(device.type, device.platform);
    const QString name = device.name.trimmed();
    return name.isEmpty() ? label : label + separator + name;
}

QString deviceMeta(const AuthDevice& device, bool isCurrent, const QDateTime& now) {
    QString meta;
    if (isCurrent)
        meta = QStringLiteral("Đang dùng");
    else if (!device.lastSeenAt)
        meta = QStringLiteral("Chưa rõ lần dùng cuối");
    else
        meta = QStringLiteral("Xem lần cuối ") + lastSeenText(*device.lastSeenAt, now);
    const QString version = device.appVersion.trimmed();
    if (!version.isEmpty())
        meta += separator + QStringLiteral("bản ") + version;
    return meta;
}

QString lastSeenText(const QDateTime& time, const QDateTime& now) {
    // Local days are compared, not spans of 24 hours: seen at 23:50 and shown at 00:10 gives 1,
    // "hôm qua".
    const QDate day = time.toLocalTime().date();
    const qint64 days = day.daysTo(now.toLocalTime().date());
    // A time ahead of now gives a negative count from tomorrow on and reads as today too.
    if (days < 1)
        return QStringLiteral("hôm nay");
    if (days == 1)
        return QStringLiteral("hôm qua");
    if (days < 7)
        return QString::number(days) + QStringLiteral(" ngày trước");
    // Day and month are padded to two digits, so 5 March 2025 gives "05/03/2025".
    return QStringLiteral("%1/%2/%3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year());
}

QList<AuthDevice> sortDevices(const QList<AuthDevice>& devices, const std::optional<QString>& deviceRowId) {
    QList<AuthDevice> sorted = devices;
    // Stable, so devices that tie, such as two without dates, stay in the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const AuthDevice& a, const AuthDevice& b) {
        const bool aCurrent = isCurrentDevice(a, deviceRowId);
        if (aCurrent != isCurrentDevice(b, deviceRowId))
            return aCurrent;
        const std::optional<QDateTime> aDate = dateOf(a);
        const std::optional<QDateTime> bDate = dateOf(b);
        // With neither dated this is false both ways round, as the sort requires of equal items;
        // with one dated, that one goes first.
        if (!aDate || !bDate)
            return aDate.has_value() && !bDate.has_value();
        return *aDate > *bDate;
    });
    return sorted;
}

QStringList deviceRules(int maxStreams) {
    return {
        QStringLiteral("Mỗi tài khoản dùng được tối đa 1 điện thoại, 1 TV và 1 máy tính. Đăng nhập máy mới cùng "
                       "loại sẽ thay máy cũ."),
        QStringLiteral("Mỗi lúc chỉ xem được trên ") + QString::number(maxStreams) +
            QStringLiteral(" thiết bị. Máy khác đang xem thì bạn có thể dừng máy kia để xem ở máy này."),
    };
}

RemoveDeviceQuestion removeDeviceConfirm(const AuthDevice& device, bool isCurrent) {
    if (isCurrent)
        return {QStringLiteral("Bạn sẽ phải đăng nhập lại trên máy này."), QStringLiteral("Đăng xuất máy này?")};
    return {QStringLiteral("Máy đó sẽ bị đăng xuất ngay."),
            QStringLiteral("Đăng xuất ") + deviceTitle(device) + QStringLiteral("?")};
}

QString normalizeDeviceName(const QString& text) {
    return text.simplified();
}

std::optional<QString> validateDeviceName(const QString& text) {
    // Counted in code points, so an emoji stored as two UTF-16 units counts once towards the
    // limit.
    const QList<uint> codePoints = normalizeDeviceName(text).toUcs4();
    if (codePoints.isEmpty())
        return QStringLiteral("Tên thiết bị không được để trống");
    if (codePoints.size() > maxDeviceNameLength)
        return QStringLiteral("Tên thiết bị tối đa 60 ký tự");
    // Tabs and line breaks typed in the name do not fail here, because normalising has already
    // made them spaces.
    if (std::any_of(codePoints.begin(), codePoints.end(), [](uint c) { return forbiddenInName(char32_t(c)); }))
        return QStringLiteral("Tên thiết bị có ký tự không hợp lệ");
    return std::nullopt;
}

}  // namespace kx::devices
