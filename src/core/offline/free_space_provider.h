// A source of the free space of a download folder's volume.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kx {

class FreeSpaceProvider {
public:
    virtual ~FreeSpaceProvider() = default;
    // Free bytes of the volume that holds `folder`, or nothing when it cannot tell.
    virtual QCoro::Task<std::optional<qint64>> freeBytes(const QString& folder) const = 0;
};

}  // namespace kx
