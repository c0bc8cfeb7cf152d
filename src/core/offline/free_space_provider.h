// A source of the free space of a download folder's volume.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class FreeSpaceProvider {
public:
    virtual ~FreeSpaceProvider() = default;
    // Free bytes of the volume that holds `folder`, or nothing when it cannot tell.
    virtual QCoro::Task<std::optional<qint64>> freeBytes(const QString& folder) const = 0;
};

// A source that never knows the free space.
class UnknownFreeSpace final : public FreeSpaceProvider {
public:
    QCoro::Task<std::optional<qint64>> freeBytes(const QString& folder) const override;
};

// The free-space source of download folders; the start-up binds the host's.
extern const Provider<std::shared_ptr<FreeSpaceProvider>> freeSpaceProvider;

}  // namespace kx
