/*
 * Sends a device's new name to the service, loads the device list, and judges from a failed rename
 * whether the service knows the operation at all. That judgement changes nothing by itself: the
 * caller passes the error to isDeviceRenameUnsupported and, on true, turns
 * deviceRenameSupportedProvider off.
 */
#include "features/account/devices/device_rename_repository.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "data/repositories/service_requests.h"
#include "services/session/auth_providers.h"
#include "services/session/auth_repository.h"

#include <QJsonObject>

namespace kx {

DeviceRenameRepository::DeviceRenameRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QString> DeviceRenameRepository::rename(QString deviceId, QString name) {
    const QString path = QStringLiteral("/auth/devices/") + pathSegment(deviceId);
    QCoro::Task<QJsonObject> patching = m_client->patch(path, QJsonObject{{QStringLiteral("name"), name}});
    const QJsonObject answer = co_await std::move(patching);
    // A missing or mistyped "device" becomes an empty object and its name an undefined value, so
    // the chain needs no checks and the sent name is returned.
    const QJsonValue renamed = answer.value(QLatin1String("device")).toObject().value(QLatin1String("name"));
    co_return renamed.isString() ? renamed.toString() : name;
}

const Provider<std::shared_ptr<DeviceRenameRepository>> deviceRenameRepositoryProvider(
    "deviceRenameRepositoryProvider",
    [](Ref& ref) { return std::make_shared<DeviceRenameRepository>(ref.watch(apiClientProvider)); });

namespace devices {

const FutureProvider<QList<AuthDevice>> accountDevicesProvider(
    "devices.accountDevicesProvider", [](Ref& ref) { return ref.watch(authRepositoryProvider)->devices(); },
    ProviderLifetime::autoDispose);

}  // namespace devices

const NotifierProvider<DeviceRenameSupported> deviceRenameSupportedProvider(
    QStringLiteral("deviceRenameSupportedProvider"));

bool isDeviceRenameUnsupported(const ApiException& error) {
    const std::optional<int> status = error.statusCode();
    // A 404 with the code "NOT_FOUND" is about the device, so renaming stays available. An error
    // without a status equals neither number and gives false.
    return status == 405 || (status == 404 && error.code() != u"NOT_FOUND");
}

}  // namespace kx
