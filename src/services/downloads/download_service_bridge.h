// The bridge to a native download service. This build has none: the bridge is inactive,
// sends nothing and answers its defaults.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QVariant>

#include <memory>
#include <optional>

namespace kx {

struct DownloadWindow;

class DownloadServiceChannel {
public:
    virtual ~DownloadServiceChannel() = default;

    // True in this build; the window goes as {"start", "end"} minutes, none as nothing.
    virtual QCoro::Task<bool> setNightWindow(std::optional<DownloadWindow> window);
    virtual QCoro::Task<bool> exactAlarmAllowed();
    virtual QCoro::Task<bool> openExactAlarmSettings();

protected:
    // The one way out to the native side; answers nothing without sending here.
    virtual QCoro::Task<std::optional<QVariant>> call(QString method, QVariant arguments);
};

extern const Provider<std::shared_ptr<DownloadServiceChannel>> downloadServiceChannelProvider;

}  // namespace kx
