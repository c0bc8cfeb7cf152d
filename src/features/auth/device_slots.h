// What the device-limit screen says about the account's three slots (one phone, one TV,
// one computer): the words for each kind, a device's display name, and the slot rows
// with the slot that would change hands first.
#pragma once

#include "services/session/auth_models.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kx {

// "TV", "máy tính", else "điện thoại".
QString deviceKindWord(const QString& kind);
// "TV", "Máy tính", else "Điện thoại".
QString deviceKindTitle(const QString& kind);

// The kind the screen speaks of: the holding device's type, or this device's own kind
// ("desktop") when the service named none.
QString deviceLimitKind(const ExistingDevice& existing);

// The kind's title, " · " and the trimmed name; without a name, the platform's label on
// TVs and computers; else the title alone (phones never show a platform).
QString deviceDisplayName(const QString& kind, const QString& name, const QString& platform);

struct DeviceSlotRow {
    QString kind;
    QString title;
    QString note;
    bool replaced = false;  // the slot that would change hands

    friend bool operator==(const DeviceSlotRow&, const DeviceSlotRow&) = default;
};

// One row per kind ("phone", "tv", "desktop"), the replaced one first, the others in
// that order. `devices` empty means the service sent no list. The last-seen note counts
// from `now`.
QList<DeviceSlotRow> deviceSlotRows(const ExistingDevice& existing, const QList<ExistingDevice>& devices,
                                    const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace kx
