// Renaming a device on the service, the devices page's own list of the account's devices,
// and whether this service can rename at all (off for the rest of the run once it showed
// it cannot).
#pragma once

#include "services/session/auth_models.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace kx {

class ApiClient;
class ApiException;

class DeviceRenameRepository {
public:
    explicit DeviceRenameRepository(std::shared_ptr<ApiClient> client);

    // The name the device has now: the service's, else the one sent. Service failures
    // come through as ApiException unchanged.
    QCoro::Task<QString> rename(QString deviceId, QString name);

private:
    std::shared_ptr<ApiClient> m_client;
};

extern const Provider<std::shared_ptr<DeviceRenameRepository>> deviceRenameRepositoryProvider;

namespace devices {

// The account's devices for the devices page; a failed load stays failed until the page
// reloads it. Apart from the account hub's list of the same name.
extern const FutureProvider<QList<AuthDevice>> accountDevicesProvider;

}  // namespace devices

class DeviceRenameSupported : public Notifier<bool> {
public:
    bool build(Ref&) override { return true; }
    bool disable() {
        setState(false);
        return false;
    }
};

// Kept for the whole run: once off, renaming stays hidden until the app starts again.
extern const NotifierProvider<DeviceRenameSupported> deviceRenameSupportedProvider;

// The service has no rename operation: 405, or a 404 without its own "NOT_FOUND".
bool isDeviceRenameUnsupported(const ApiException& error);

}  // namespace kx
