/*
 * Turns the device holding the contested slot and the list of signed-in devices into display texts
 * and one row per kind. Kinds and platforms are compared as exact lower-case strings. Rows are
 * built in a fixed order, each from the device found for its kind, and the replaced one is moved
 * to the front at the end.
 */
#include "features/auth/device_slots.h"

#include "data/format.h"

#include <algorithm>

namespace kx {

namespace {

const QString deviceSlotKindPhone = QStringLiteral("phone");
const QString deviceSlotKindTv = QStringLiteral("tv");
const QString deviceSlotKindDesktop = QStringLiteral("desktop");

QString deviceSlotPlatformLabel(const QString& platform) {
    if (platform == u"windows")
        return QStringLiteral("Windows");
    if (platform == u"macos")
        return QStringLiteral("macOS");
    if (platform == u"tvos")
        return QStringLiteral("Apple TV");
    if (platform == u"tizen")
        return QStringLiteral("Samsung");
    if (platform == u"webos")
        return QStringLiteral("LG");
    // An empty label makes the display name fall back to the title alone.
    return {};
}

}  // namespace

QString deviceKindWord(const QString& kind) {
    if (kind == deviceSlotKindTv)
        return QStringLiteral("TV");
    if (kind == deviceSlotKindDesktop)
        return QStringLiteral("máy tính");
    return QStringLiteral("điện thoại");
}

QString deviceKindTitle(const QString& kind) {
    if (kind == deviceSlotKindTv)
        return QStringLiteral("TV");
    if (kind == deviceSlotKindDesktop)
        return QStringLiteral("Máy tính");
    return QStringLiteral("Điện thoại");
}

QString deviceLimitKind(const ExistingDevice& existing) {
    return existing.type.isEmpty() ? deviceSlotKindDesktop : existing.type;
}

QString deviceDisplayName(const QString& kind, const QString& name, const QString& platform) {
    const QString title = deviceKindTitle(kind);
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        return title + QStringLiteral(" · ") + trimmed;
    const QString label = deviceSlotPlatformLabel(platform);
    // A blank name on a "macos" desktop gives "Máy tính · macOS". A TV on a platform without a
    // label gives just "TV", and a phone stays "Điện thoại" whatever its platform.
    if ((!label.isEmpty() && kind == deviceSlotKindDesktop) || kind == deviceSlotKindTv)
        return label.isEmpty() ? title : title + QStringLiteral(" · ") + label;
    return title;
}

QList<DeviceSlotRow> deviceSlotRows(const ExistingDevice& existing, const QList<ExistingDevice>& devices,
                                    const QDateTime& now) {
    // A type outside the three kinds counts as phone, so there is always exactly one replaced row.
    const QString replacedKind =
        (existing.type == deviceSlotKindPhone || existing.type == deviceSlotKindTv || existing.type == deviceSlotKindDesktop)
            ? existing.type
            : deviceSlotKindPhone;

    QList<DeviceSlotRow> rows;
    for (const QString& kind : {deviceSlotKindPhone, deviceSlotKindTv, deviceSlotKindDesktop}) {
        // This row is drawn from the existing device and not from the list, so the same device
        // appearing in the list too does not add a second row.
        if (kind == replacedKind) {
            // The relative time is lowered because it continues a sentence. Without a last-seen
            // time the note only says that the slot is taken.
            const QString note = existing.lastSeenAt
                                     ? QStringLiteral("Xem lần cuối ") + formatRelative(*existing.lastSeenAt, now).toLower()
                                     : QStringLiteral("Máy cũ đang dùng chỗ này");
            rows.append({kind, deviceDisplayName(kind, existing.name, existing.platform), note, true});
            continue;
        }
        // When the list holds several devices of one kind, the first one stands for the slot.
        const auto holder =
            std::find_if(devices.begin(), devices.end(), [&kind](const ExistingDevice& device) { return device.type == kind; });
        // A kind without a holder can mean two things. With an empty list nothing is known about
        // the slot, so the note just says it is unaffected; with a non-empty list the missing kind
        // shows the slot to be free.
        if (holder != devices.end()) {
            rows.append({kind, deviceDisplayName(kind, holder->name, holder->platform),
                         QStringLiteral("Đang đăng nhập, không bị ảnh hưởng"), false});
        } else if (devices.isEmpty()) {
            rows.append({kind, deviceKindTitle(kind),
                         QStringLiteral("Chỗ của ") + deviceKindWord(kind) + QStringLiteral(", không bị ảnh hưởng"), false});
        } else {
            rows.append({kind, deviceKindTitle(kind), QStringLiteral("Chỗ còn trống"), false});
        }
    }
    // Stable, so the other rows keep their order: with the TV replaced, phone, tv, desktop becomes
    // tv, phone, desktop.
    std::stable_partition(rows.begin(), rows.end(), [](const DeviceSlotRow& row) { return row.replaced; });
    return rows;
}

}  // namespace kx
