// Who this installation is to the service: the device id kept in the secure store, the
// computer's name, the app's version and the system's, and the User-Agent built from them.
#pragma once

#include "core/layout/form_factor.h"
#include "core/storage/secure_store.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace kx {

class DeviceIdentity {
public:
    static constexpr char deviceIdKey[] = "device_id_v1";
    static constexpr int generatedIdLength = 32;
    static constexpr int maxNameLength = 60;  // UTF-16 code units

    DeviceIdentity() = default;
    DeviceIdentity(QString deviceId, DeviceKind kind, QString platform, QString name, QString appVersion,
                   int buildNumber, QString osVersion);

    // The stored id (or a new one), then the build's version and the machine's name and
    // system version. Failures of the store reach the caller.
    static QCoro::Task<DeviceIdentity> load(std::shared_ptr<SecureStore> store);
    // The stored id when it is valid; otherwise a new one, written over whatever was there.
    static QCoro::Task<QString> loadOrCreateDeviceId(std::shared_ptr<SecureStore> store);
    // 32 characters from A-Z, a-z and 0-9, each drawn from the system's secure random source.
    static QString generateDeviceId();
    // Whether a stored id may be used as it is: 16 to 64 of A-Z, a-z, 0-9, "_" and "-".
    static bool isValidDeviceId(const QString& id);
    // Control characters removed, surrounding white space trimmed, at most 60 code units.
    static QString cleanName(const QString& name);
    // The build-number text as a decimal integer; 0 when it does not parse.
    static int parseBuildNumber(const QString& text);

    QString deviceId() const { return m_deviceId; }
    DeviceKind kind() const { return m_kind; }
    QString platform() const { return m_platform; }
    QString name() const { return m_name; }
    QString appVersion() const { return m_appVersion; }
    int buildNumber() const { return m_buildNumber; }
    QString osVersion() const { return m_osVersion; }

    // "KORVANTA/<version> (<platform>; <OS version>)" in printable ASCII.
    QString userAgent() const;
    // The device record sent at sign-in and registration.
    QJsonObject toApiJson() const;

    bool operator==(const DeviceIdentity&) const = default;

private:
    QString m_deviceId;
    DeviceKind m_kind = DeviceKind::desktop;
    QString m_platform;
    QString m_name;
    QString m_appVersion;
    int m_buildNumber = 0;
    QString m_osVersion;
};

// A form of any text that is safe in a request header: Vietnamese letters lose their
// marks, tab and line breaks become spaces, other characters outside printable ASCII
// become one "?" each (per code point), space runs shrink to one, the ends are trimmed.
QString asciiHeaderValue(const QString& text);

// The one identity of the app; start-up supplies it.
extern const Provider<DeviceIdentity> deviceIdentityProvider;

}  // namespace kx
